#include "programs/common/PracticeData.h"

#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/os/NetworkIdentity.h"
#include "platform/ui/OpenWindows.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "programs/common/WindowProcs.h"

#include <QLoggingCategory>

namespace tt {

namespace {

Q_LOGGING_CATEGORY(lcPractice, "tt.programs.practice")

const QString kPractice = QStringLiteral("Practice");
const QString kPracticeConfig = QStringLiteral("PracticeConfig");
const QString kConfigKey = QStringLiteral("cConfig_Key");
const QString kConfigValue = QStringLiteral("cValue");

data::OpenOptions sharedExisting()
{
    return data::OpenOptions{data::ContainerKind::Database, data::OpenAccess::Shared,
                             data::MissingFile::Refuse};
}

Result<data::WorkArea*> openOrFind(data::DataSession& session, data::Database& db, const QString& table)
{
    if (data::WorkArea* open = session.workArea(table))
        return open;
    return session.openTable(db, table);
}

bool productIs(const char* code)
{
    const ApplicationObject* app = goApp();
    return app && app->icAppName() == QLatin1String(code);
}

bool specialtyIs(data::DataSession& session, const char* code)
{
    const data::WorkArea* practice = session.workArea(kPractice);
    if (!practice || practice->isCursor() || practice->Eof())
        return false;
    return beginsWith(practice->Field(QStringLiteral("Specialty")).text(), QLatin1String(code));
}

// The key's PracticeConfig row, or Eof. Keys are stored upper-cased and read exactly.
Result<bool> seekKey(data::WorkArea& config, const QString& key)
{
    if (auto s = config.SetOrder(QStringLiteral("Key")); !s)
        return tl::unexpected(s.error());
    return config.Seek(Value(key), data::SeekMode::Exact);
}

Result<data::WorkArea*> practiceConfigTable(data::DataSession& session)
{
    if (!practiceDatabase(session)) {
        if (auto opened = OpenPractice(session); !opened)
            return tl::unexpected(opened.error());
    }
    return practiceTable(session, kPracticeConfig);
}

// Writes the key's value (inserting the key when missing, when asked) in one write step, so
// that two workstations adding one key store it once. Nothing is written for a key that
// cannot be stored whole.
Status storeConfiguration(data::WorkArea& config, const QString& key, const std::optional<QString>& value)
{
    const data::FieldDef* field = config.schema().field(kConfigKey);
    if (key.trimmed().isEmpty() || !field || key.size() > field->width)
        return data::dataFail(data::kFieldNotFound, QStringLiteral("No configuration key \"%1\"").arg(key));
    data::WriteStep step(config.session());
    if (auto s = step.begin(); !s)
        return s;
    auto found = seekKey(config, key);
    if (!found)
        return tl::unexpected(found.error());
    if (*found) {
        if (value) {
            if (auto s = config.Replace(kConfigValue, Value(*value)); !s)
                return s;
        }
    } else if (auto added = config.insertRow(
                   {{kConfigKey, Value(key)}, {kConfigValue, Value(value.value_or(QString()))}});
               !added) {
        return tl::unexpected(added.error());
    }
    return step.commit();
}

} // namespace

KeepSelection::KeepSelection(data::DataSession& session) : m_session(session)
{
    if (const data::WorkArea* selected = session.selected())
        m_alias = selected->alias();
}

KeepSelection::~KeepSelection()
{
    m_session.select(m_alias.isEmpty() ? nullptr : m_session.workArea(m_alias));
}

int activePracticeId()
{
    const ApplicationObject* app = goApp();
    return app ? app->inActivePracticeId() : 1;
}

Result<data::Database*> practiceDatabase(data::DataSession& session)
{
    for (data::Database* db : session.databases()) {
        if (db->schema().name.compare(kPractice, Qt::CaseInsensitive) == 0)
            return db;
    }
    return data::dataFail(data::kFileNotFound, QStringLiteral("No practice database is open"));
}

Result<data::WorkArea*> practiceTable(data::DataSession& session, const QString& table)
{
    if (data::WorkArea* open = session.workArea(table))
        return open;
    auto db = practiceDatabase(session);
    if (!db)
        return tl::unexpected(db.error());
    return session.openTable(**db, table);
}

Result<data::WorkArea*> commonTable(data::DataSession& session, const QString& table)
{
    if (data::WorkArea* open = session.workArea(table))
        return open;
    auto db = OpenCommon(session);
    if (!db)
        return tl::unexpected(db.error());
    return session.openTable(**db, table);
}

Result<QString> practiceTableSql(data::DataSession& session, const QString& table)
{
    auto db = practiceDatabase(session);
    if (!db)
        return tl::unexpected(db.error());
    if (!(*db)->table(table))
        return data::dataFail(data::kFileNotFound,
                              QStringLiteral("Table %1 is not in the practice database").arg(table));
    auto quoted = [](QString name) -> QString {
        return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    return QString(quoted((*db)->name()) + u'.' + quoted(table));
}

Result<std::vector<std::vector<Value>>> practiceQuery(data::DataSession& session, const QString& sql,
                                                      const QStringList& tables,
                                                      const std::vector<Value>& values)
{
    QString text = sql;
    for (const QString& table : tables) {
        auto name = practiceTableSql(session, table);
        if (!name)
            return tl::unexpected(name.error());
        text = text.arg(*name);
    }
    return data::SelectValues(session, text, values);
}

Result<bool> seekOnTag(data::WorkArea& area, const QString& tag, const Value& value)
{
    const QString order = area.Order();
    if (auto s = area.SetOrder(tag); !s)
        return tl::unexpected(s.error());
    auto found = area.Seek(value, data::SeekMode::Exact);
    if (auto s = area.SetOrder(order); !s)
        return tl::unexpected(s.error());
    return found;
}

// ---- databases

Result<data::Database*> OpenCommon(data::DataSession& session)
{
    const QString path = commonDatabasePath();
    if (data::Database* open = session.databaseAt(path))
        return open;
    return session.openDatabase(path, commonSchema(), sharedExisting());
}

Result<data::Database*> OpenDentalCommon(data::DataSession& session)
{
    const QString path = dentalCommonDatabasePath();
    if (data::Database* open = session.databaseAt(path))
        return open;
    return session.openDatabase(path, dentalCommonSchema(), sharedExisting());
}

Result<data::Database*> OpenPractice(data::DataSession& session, std::optional<int> practiceId)
{
    const int id = practiceId.value_or(activePracticeId());
    auto path = practiceDatabasePath(id);
    if (!path)
        return tl::unexpected(path.error());
    auto common = OpenCommon(session);
    if (!common)
        return common;
    auto practice = openOrFind(session, **common, kPractice);
    if (!practice)
        return tl::unexpected(practice.error());
    session.select(*practice);
    auto found = (*practice)->Locate(
        [id](const data::RecordView& row) { return row.field(QStringLiteral("PracticeId")) == Value(id); });
    if (!found)
        return tl::unexpected(found.error());
    return session.openDatabase(*path, practiceSchema(), sharedExisting());
}

// ---- configuration

QString GetPracticeConfiguration(data::DataSession& session, const QString& key)
{
    KeepSelection keep(session);
    auto config = practiceConfigTable(session);
    if (!config) {
        qCWarning(lcPractice) << "no practice configuration:" << config.error().message;
        return {};
    }
    const QString upper = key.toUpper();
    auto found = seekKey(**config, upper);
    if (!found) {
        qCWarning(lcPractice) << "cannot read the practice configuration:" << found.error().message;
        return {};
    }
    if (*found)
        return trimBlanks((*config)->Field(kConfigValue).text());
    if (auto s = storeConfiguration(**config, upper, std::nullopt); !s)
        qCWarning(lcPractice) << "cannot list the configuration key" << upper << ":" << s.error().message;
    return {};
}

bool SetPracticeConfiguration(data::DataSession& session, const QString& key, const QString& value)
{
    KeepSelection keep(session);
    auto config = practiceConfigTable(session);
    Status written =
        config ? storeConfiguration(**config, key.toUpper(), value) : Status(tl::unexpected(config.error()));
    if (!written)
        qCWarning(lcPractice) << "cannot write the configuration key" << key << ":"
                              << written.error().message;
    return bool(written);
}

// ---- the current user

QString CurrentUserId()
{
    const ApplicationObject* app = goApp();
    return app ? app->currentUserId() : os::networkIdentity();
}

QString CurrentUserName()
{
    const ApplicationObject* app = goApp();
    if (!app)
        return os::networkIdentity();
    const UserObject* user = app->oUser();
    return user ? trimBlanks(user->UserName()) : QString();
}

Value CurrentUserData(const QString& propertyName)
{
    const ApplicationObject* app = goApp();
    const UserObject* user = app ? app->oUser() : nullptr;
    if (!user)
        return Value(QString());
    const QString name = propertyName.trimmed();
    if (name.compare(QStringLiteral("UserId"), Qt::CaseInsensitive) == 0)
        return Value(user->UserId());
    if (name.compare(QStringLiteral("UserName"), Qt::CaseInsensitive) == 0)
        return Value(user->UserName());
    if (name.compare(QStringLiteral("Supervisor"), Qt::CaseInsensitive) == 0)
        return Value(user->Supervisor());
    return user->property(name).value_or(Value(QString()));
}

// ---- products and specialties

bool IsTavrelDent()
{
    return productIs("TDD");
}
bool IsTavrelLedger()
{
    return productIs("TLD");
}
bool IsTavrelLedgerCMS()
{
    return productIs("TLCMS");
}
bool IsTavrelLedgerDP()
{
    return productIs("TLDP");
}

bool IsGeneralDentist(data::DataSession& session)
{
    return specialtyIs(session, "301");
}
bool IsIndependentHygienist(data::DataSession& session)
{
    return specialtyIs(session, "302");
}
bool IsPedodontist(data::DataSession& session)
{
    return specialtyIs(session, "304");
}
bool IsPeriodontist(data::DataSession& session)
{
    return specialtyIs(session, "305");
}
bool IsProsthedontist(data::DataSession& session)
{
    return specialtyIs(session, "306");
}
bool IsOrthodontist(data::DataSession& session)
{
    return specialtyIs(session, "307");
}
bool IsDenturist(data::DataSession& session)
{
    return specialtyIs(session, "308");
}
bool IsOralSurgeon(data::DataSession& session)
{
    return specialtyIs(session, "019");
}

// ---- tables and windows

bool IsMultiLocation(data::DataSession& session)
{
    KeepSelection keep(session);
    auto locations = practiceTable(session, QStringLiteral("Locations"));
    if (!locations) {
        qCWarning(lcPractice) << "no locations:" << locations.error().message;
        return false;
    }
    // Counted in the table itself, whatever filter the caller has set: the pointer stays.
    auto rows = (*locations)->store().count(false);
    return rows && *rows > 0;
}

bool Field_Exists(data::DataSession& session, const QString& alias, const QString& fieldName)
{
    const data::WorkArea* area = session.workArea(trimBlanks(alias));
    return area && area->hasField(trimBlanks(fieldName));
}

bool IsAlreadyOpen(const QString& windowName, bool bringToFront)
{
    const QString wanted = windowName.toUpper();
    if (wanted.trimmed().isEmpty())
        return false;
    for (QObject* window : ui::openWindows()) {
        if (!beginsWith(window->objectName().toUpper(), wanted))
            continue;
        if (bringToFront)
            BringWindowToTop(ui::windowHandle(window));
        return true;
    }
    return false;
}

bool DocumentPrinted()
{
    suiteGlobals().glDocumentPrinted = ui::isPrintingToPrinter();
    return true;
}

} // namespace tt
