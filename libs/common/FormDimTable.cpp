#include "libs/common/FormDimTable.h"

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/FreeTable.h"
#include "platform/data/Schema.h"
#include "platform/data/WorkArea.h"

#include <QDir>
#include <QHash>
#include <QMutex>

#include <algorithm>

namespace tt::fw {

namespace {
const QString kTable = QStringLiteral("FormDim");
const QString kTag = QStringLiteral("FormName");

// The table open in a session of its own, on the row of the key when there is one.
struct OpenTable
{
    std::unique_ptr<data::DataSession> session;
    data::WorkArea* area = nullptr;
    bool found = false;
};

Result<OpenTable> openAt(const QString& path, const FormDimKey& key, bool inTransaction)
{
    OpenTable t;
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    t.session = std::move(*session);
    auto area = data::openFreeTable(*t.session, path, FormDimTable::schema(), {}, data::MissingFile::Create,
                                    data::OpenAccess::Shared, kTag);
    if (!area)
        return tl::unexpected(area.error());
    if (inTransaction) {
        if (auto s = t.session->beginTransaction(); !s)
            return tl::unexpected(s.error());
    }
    t.area = *area;
    auto found =
        t.area->Seek(std::vector<Value>{Value(key.UserId), Value(key.FormName)}, data::SeekMode::Exact);
    if (!found)
        return tl::unexpected(found.error());
    t.found = *found;
    return t;
}

int intField(const data::WorkArea& area, QStringView name)
{
    return int(area.Field(name).number());
}

// The rows this process found, each with the file's header read before the row was: a file
// whose header has not changed since saw no write, so saving a row as it was found needs
// not open the file (a window closed where it opened). Any save drops the row's entry.
class FoundRows
{
public:
    bool unchanged(const QString& path, const FormDimRow& row)
    {
        const QMutexLocker locked(&m_mutex);
        const auto it = m_rows.constFind(keyOf(path, row.key));
        return it != m_rows.cend() && it->second.SVersion == row.SVersion &&
               it->second.geometry == row.geometry && !it->first.isEmpty() &&
               it->first == data::databaseHeader(path);
    }
    void insert(const QString& path, const QByteArray& header, const FormDimRow& row)
    {
        const QMutexLocker locked(&m_mutex);
        if (!header.isEmpty())
            m_rows.insert(keyOf(path, row.key), {header, row});
    }
    void remove(const QString& path, const FormDimKey& key)
    {
        const QMutexLocker locked(&m_mutex);
        m_rows.remove(keyOf(path, key));
    }

private:
    static QString keyOf(const QString& path, const FormDimKey& key)
    {
        return path + u'\n' + key.UserId + u'\n' + key.FormName;
    }
    QMutex m_mutex;
    QHash<QString, std::pair<QByteArray, FormDimRow>> m_rows;
};

FoundRows& foundRows()
{
    static FoundRows rows;
    return rows;
}
} // namespace

FormDimTable::FormDimTable(QString folder) : m_folder(std::move(folder)) {}

QString FormDimTable::path() const
{
    return QDir(m_folder).filePath(fileName());
}

const data::TableSchema& FormDimTable::schema()
{
    static const data::TableSchema s{
        kTable,
        {
            data::FieldDef::character(QStringLiteral("UserId"), kFormDimUserIdWidth),
            data::FieldDef::character(QStringLiteral("FormName"), kFormDimFormNameWidth),
            data::FieldDef::character(QStringLiteral("SVersion"), kFormDimSVersionWidth),
            data::FieldDef::integer(QStringLiteral("Height")),
            data::FieldDef::integer(QStringLiteral("Width")),
            data::FieldDef::integer(QStringLiteral("Top")),
            data::FieldDef::integer(QStringLiteral("Left")),
        },
        {data::IndexTag{
            kTag, {data::KeyPart{QStringLiteral("UserId")}, data::KeyPart{QStringLiteral("FormName")}}}},
    };
    return s;
}

Result<std::optional<FormDimRow>> FormDimTable::find(const FormDimKey& key)
{
    const QByteArray header = data::databaseHeader(path());
    auto t = openAt(path(), key, false);
    if (!t)
        return tl::unexpected(t.error());
    if (!t->found)
        return std::optional<FormDimRow>();
    const data::WorkArea& a = *t->area;
    FormDimRow row;
    row.key = FormDimKey{a.Field(u"UserId").text(), a.Field(u"FormName").text()};
    row.SVersion = a.Field(u"SVersion").text();
    row.geometry = FormGeometry{intField(a, u"Height"), intField(a, u"Width"), intField(a, u"Top"),
                                intField(a, u"Left")};
    if (row.key == key)
        foundRows().insert(path(), header, row);
    return std::optional<FormDimRow>(std::move(row));
}

Status FormDimTable::save(const FormDimRow& row)
{
    if (foundRows().unchanged(path(), row))
        return {};
    foundRows().remove(path(), row.key);
    auto t = openAt(path(), row.key, true);
    if (!t)
        return tl::unexpected(t.error());
    data::WorkArea& a = *t->area;
    const data::FieldValues values{
        {QStringLiteral("UserId"), Value(row.key.UserId)},
        {QStringLiteral("FormName"), Value(row.key.FormName)},
        {QStringLiteral("SVersion"), Value(row.SVersion)},
        {QStringLiteral("Height"), Value(row.geometry.height)},
        {QStringLiteral("Width"), Value(row.geometry.width)},
        {QStringLiteral("Top"), Value(row.geometry.top)},
        {QStringLiteral("Left"), Value(row.geometry.left)},
    };
    if (t->found) {
        // The row as it stands needs no write (and no sync): a window closed where it opened.
        const bool same = std::all_of(values.cbegin(), values.cend(), [&](const auto& field) {
            return a.Field(field.first) == field.second;
        });
        if (auto s = same ? Status() : a.Replace(values); !s)
            return s;
    } else if (auto added = a.insertRow(values); !added) {
        return tl::unexpected(added.error());
    }
    return t->session->endTransaction();
}

} // namespace tt::fw
