#include "communications/RegistrationResponse.h"

#include "communications/ReceivedReports.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/RowScan.h"
#include "platform/data/WorkArea.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"
#include "platform/xml/XmlAdapter.h"
#include "programs/common/DisplayFormat.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <map>
#include <optional>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcResponse, "tt.transport.registration")

const QString kAlertTitle = QStringLiteral("Communications Manager Alert!");
const QString kSupport = QStringLiteral("Please contact Technical Support A.S.A.P.");
const QString kCrLf = QStringLiteral("\r\n");
const QString kTable = QStringLiteral("crsEnrollmentRS");
const QString kKey = QStringLiteral("isubprovid");
const QString kId = QStringLiteral("cchproviderid");
constexpr int kIdWidth = 6;

void stop(const QString& text)
{
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, kAlertTitle);
}

// A text of the document as a report line may show it: control characters as "?", cut short.
QString shown(const QString& text)
{
    QString s = text.left(20);
    for (QChar& c : s) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return s.size() < text.size() ? s + QStringLiteral("...") : s;
}

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

struct ResponseRow
{
    Value key;
    Value id;
};

// The rows of the response's table, read into a cursor of our own and closed again.
std::optional<std::vector<ResponseRow>> responseRows(data::DataSession& session,
                                                     const xml::XmlAdapter& adapter)
{
    auto cursor = adapter.toCursor(
        session, kTable,
        {data::FieldDef::character(kKey, 0).orNull(), data::FieldDef::character(kId, 0).orNull()});
    if (!cursor) {
        qCWarning(lcResponse).noquote() << cursor.error().message;
        return std::nullopt;
    }
    std::vector<ResponseRow> rows;
    data::WorkArea& c = **cursor;
    const Status read = data::forEachRow(c, [&rows](const data::RowSnapshot& row) {
        rows.push_back({row.values[0], row.values[1]});
        return true;
    });
    session.close(&c);
    if (!read) {
        qCWarning(lcResponse).noquote() << read.error().message;
        return std::nullopt;
    }
    return rows;
}

// What the document held beside the ids, for the session log.
void noteTheRest(const xml::XmlDocument& doc, ResponseImport& import)
{
    for (const xml::XmlTable& t : doc.tables) {
        if (t.name.compare(kTable, Qt::CaseInsensitive) != 0) {
            import.logNotes << QStringLiteral("The registration response's table %1 (%2 rows) was not read.")
                                   .arg(t.name)
                                   .arg(t.rows.size());
            continue;
        }
        for (const QString& column : t.columnNames()) {
            if (column.compare(kKey, Qt::CaseInsensitive) != 0 &&
                column.compare(kId, Qt::CaseInsensitive) != 0)
                import.logNotes << QStringLiteral("The registration response's column %1 of %2 was not read.")
                                       .arg(column, t.name);
        }
    }
}

// The ids to store by provider, in the order the response gives them first; the refused
// rows' reasons in `refused`.
std::vector<std::pair<qint64, QString>> acceptedIds(const std::vector<ResponseRow>& rows,
                                                    const QSet<qint64>& requested, QStringList& refused)
{
    std::vector<std::pair<qint64, QString>> accepted;
    QSet<qint64> disagreeing;
    for (const ResponseRow& row : rows) {
        const QString keyText = trimBlanks(row.key.text());
        if (row.key.isNull() || keyText.isEmpty()) {
            refused << QStringLiteral("a row without isubprovid");
            continue;
        }
        bool whole = false;
        const qint64 key = keyText.toLongLong(&whole);
        if (!whole) {
            refused << QStringLiteral("isubprovid \"%1\" is not a whole number").arg(shown(keyText));
            continue;
        }
        if (!requested.contains(key)) {
            refused << QStringLiteral("provider %1 was not in this request").arg(key);
            continue;
        }
        if (row.id.isNull()) {
            refused << QStringLiteral("provider %1 came without cchproviderid").arg(key);
            continue;
        }
        const QString id = row.id.text();
        if (holdsControlCharacter(id)) {
            refused << QStringLiteral("provider %1: its id holds a control character").arg(key);
            continue;
        }
        if (id.size() > kIdWidth) {
            refused << QStringLiteral("provider %1: the id \"%2\" is longer than %3 characters")
                           .arg(key)
                           .arg(shown(id))
                           .arg(kIdWidth);
            continue;
        }
        const auto same =
            std::find_if(accepted.begin(), accepted.end(), [&](const auto& a) { return a.first == key; });
        if (same == accepted.end())
            accepted.emplace_back(key, id);
        else if (same->second != id)
            disagreeing.insert(key);
    }
    for (qint64 key : disagreeing) {
        refused << QStringLiteral("provider %1 came with different ids").arg(key);
        accepted.erase(
            std::find_if(accepted.begin(), accepted.end(), [&](const auto& a) { return a.first == key; }));
    }
    return accepted;
}

data::WorkArea* providersTable(data::DataSession& session)
{
    if (data::WorkArea* open = session.workArea(u"Providers"))
        return open;
    for (data::Database* db : session.databases()) {
        if (db->table(u"Providers")) {
            auto opened = session.openTable(*db, QStringLiteral("Providers"));
            return opened.value_or(nullptr);
        }
    }
    return nullptr;
}

QString listLine(const data::WorkArea& p, const QString& id, const QString& word)
{
    QString line =
        QStringLiteral("   ") +
        trimBlanks(DisplayName(p.Field(u"cFirstName").text(), p.Field(u"cMI").text(),
                               p.Field(u"cLastName").text(), p.Field(u"cGeneration").text(), QString()));
    const QString degree = trimBlanks(p.Field(u"cDegree").text());
    if (!degree.isEmpty())
        line += QStringLiteral(", ") + degree;
    return line + QStringLiteral(" - ") + id + QStringLiteral(" - ") + word + kCrLf;
}

// Stores the ids in one transaction; the list's lines, or nothing when nothing was stored.
std::optional<QString> storeIds(data::DataSession& session,
                                const std::vector<std::pair<qint64, QString>>& ids, QStringList& refused)
{
    data::WorkArea* p = providersTable(session);
    if (!p)
        return std::nullopt;
    const QString order = p->Order();
    const qint64 recno = p->RecNo();
    const auto putBack = [&] {
        (void)p->SetOrder(order);
        if (recno == 0 || !p->Go(recno))
            (void)p->GoTop();
    };
    QString lines;
    const auto failed = [&](const Error& e) -> std::optional<QString> {
        qCWarning(lcResponse).noquote() << "The provider ids were not stored:" << e.message;
        if (session.inTransaction())
            (void)session.rollbackTransaction();
        (void)p->refresh();
        putBack();
        return std::nullopt;
    };
    if (auto s = p->SetOrder(QStringLiteral("ProviderId")); !s)
        return failed(s.error());
    if (auto s = session.beginTransaction(); !s)
        return failed(s.error());
    for (const auto& [key, id] : ids) {
        auto found = p->Seek(Value(key), data::SeekMode::Exact);
        if (!found)
            return failed(found.error());
        if (!*found) {
            refused << QStringLiteral("provider %1 is no longer in the table").arg(key);
            continue;
        }
        const QString stored = p->Field(u"cCHProvId").text();
        lines += listLine(*p, id,
                          isBlank(stored) && !isBlank(id) ? QStringLiteral("REGISTERED.")
                                                          : QStringLiteral("UPDATED"));
        if (stored != id) {
            if (auto s = p->Replace(QStringLiteral("cCHProvId"), Value(id)); !s)
                return failed(s.error());
        }
    }
    if (p->Buffering() != data::BufferMode::None) {
        if (auto s = p->TableUpdate(true, true); !s)
            return failed(s.error());
    }
    if (auto s = session.endTransaction(); !s)
        return failed(s.error());
    putBack();
    return lines;
}

} // namespace

void ImportRegistrationResponseFile(data::DataSession& session, const QString& tcInboxFolder,
                                    const QString& tcErsFile, QString& tcReportMessage,
                                    ResponseImport& import)
{
    const Value ini(folders().gcIniFileName);
    if (!beginsWith(readSetting(keys::Crypt, ini), QStringLiteral("Y"))) {
        stop(QStringLiteral("This terminal is not setup for Encrypt/Decrypt.") + kCrLf +
             QStringLiteral("Please make sure that CRYPT=Y is found in the DLL_SETTINGS section of ") +
             appIniPath(ini).value_or(folders().gcIniFileName + QStringLiteral(".INI")));
        return;
    }
    const QString cannotDecrypt = QStringLiteral("Unable to Decrypt ") + tcErsFile + kCrLf + kSupport;
    const std::unique_ptr<KRTCrypt> crypt = KRTCrypt::Create();
    const auto source = os::childPath(tcInboxFolder, tcErsFile);
    if (!crypt || !source) {
        stop(cannotDecrypt);
        return;
    }
    const QString decryptedName = uniqueDecryptedName(tcInboxFolder, tcErsFile, os::clock().now(), {});
    const QString decrypted = QDir(tcInboxFolder).filePath(decryptedName);
    crypt->SetSecretKey(receivedPassPhrase(tcErsFile));
    if (!crypt->DecryptFile(*source, decrypted, true)) {
        qCWarning(lcResponse).noquote() << tcErsFile << "stays encrypted:" << crypt->lastError();
        stop(cannotDecrypt);
        return;
    }

    const QString cannotRead = QStringLiteral("Unable to read ") + decryptedName + kCrLf + kSupport;
    xml::XmlAdapter adapter;
    if (auto loaded = adapter.loadFile(decrypted); !loaded) {
        qCWarning(lcResponse).noquote() << loaded.error().message;
        stop(cannotRead);
        return;
    }
    const std::optional<std::vector<ResponseRow>> rows = responseRows(session, adapter);
    if (!rows) {
        stop(cannotRead);
        return;
    }
    noteTheRest(adapter.document(), import);

    QStringList refused;
    const auto ids = acceptedIds(*rows, import.requested, refused);
    const std::optional<QString> lines = storeIds(session, ids, refused);
    if (!lines) {
        tcReportMessage +=
            kCrLf + QStringLiteral("The provider ids could not be stored; nothing was imported.") + kCrLf;
        return;
    }
    QString list = QStringLiteral("The Following Providers are now registered/updated") + kCrLf +
                   QStringLiteral("with Vidora Divuvur:") + kCrLf + *lines;
    for (const QString& why : refused)
        list += QStringLiteral("   Not imported: ") + why + kCrLf;
    tcReportMessage += kCrLf + list;
    if (!QFile::remove(decrypted))
        qCWarning(lcResponse).noquote() << "Cannot delete" << decrypted;
}

} // namespace tt::comm
