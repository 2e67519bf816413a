#include "communications/Startup.h"

#include "communications/CrashLeftovers.h"
#include "communications/MainWindowState.h"
#include "communications/TransporterDatabase.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/SeedSettings.h"
#include "programs/common/SettingsKeys.h"
#include "programs/common/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <optional>
#include <tuple>

namespace tt::comm {

Q_LOGGING_CATEGORY(lcStartup, "tt.comm.startup")

namespace {

const QString kIniName = QStringLiteral("TT");
const QString kErrorTitle = QStringLiteral("TavrelTran Error");

struct StartupValues
{
    SiteRecord site;
    bool trojan = false;
    std::unique_ptr<data::DataSession> session; // for the main window
};

StartupValues& values()
{
    static StartupValues v;
    return v;
}

void dropStartupSession()
{
    values().session.reset();
}

// A session must end while the application, and with it the database driver, is there.
void keepStartupSession(std::unique_ptr<data::DataSession> session)
{
    if (!QCoreApplication::instance())
        return;
    qRemovePostRoutine(dropStartupSession);
    qAddPostRoutine(dropStartupSession);
    values().session = std::move(session);
}

// The command line's value when it gave one; else the INI default when that is not blank
// and differs from the stored value; nothing when there is nothing to store.
std::optional<QString> newValue(const QString& fromCommandLine, const keys::SettingKey& key,
                                const QString& stored)
{
    if (!fromCommandLine.isEmpty())
        return fromCommandLine;
    const QString fromIni = readSetting(key, Value(folders().gcIniFileName));
    if (!isBlank(fromIni) && fromIni != stored)
        return fromIni;
    return std::nullopt;
}

// The site steps, in the session's own connection; an error is shown by the caller.
Status updateSiteRow(const CommandLine& line, QString& what)
{
    what = QStringLiteral("Unable to open the site table: ");
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto db = openTransporter(**session);
    if (!db)
        return tl::unexpected(db.error());
    auto opened = (*session)->openTable(**db, QStringLiteral("SiteInfo"));
    if (!opened)
        return tl::unexpected(opened.error());
    data::WorkArea& site = **opened;
    if (auto top = site.GoTop(); !top)
        return top;

    what = QStringLiteral("Unable to update the site table: ");
    if (!site.Eof()) {
        for (auto [commandLine, key, field] :
             {std::tuple{&line.customerId, &keys::CustomerId, u"cCustomerId"},
              std::tuple{&line.claimPath, &keys::ExternalClaimPath, u"cExternal_Claim_Path"}}) {
            const auto value = newValue(*commandLine, *key, site.Field(field).text());
            if (!value)
                continue;
            if (auto stored = site.Replace(field, Value(*value)); !stored)
                return stored;
        }
    }

    StartupValues& v = values();
    for (const data::FieldDef& f : site.schema().fields)
        v.site.setField(f.name, site.Field(f.name));
    if (!line.customerId.isEmpty())
        v.site.setField(QStringLiteral("cCustomerId"), Value(line.customerId));
    // An empty path names no folder (a bare separator would name the root).
    const QString trojan = trimBlanks(site.Field(u"cTrojanPath").text());
    v.trojan = !trojan.isEmpty() && QFileInfo(trojan).isDir();

    (*session)->closeAll();
    keepStartupSession(std::move(*session));
    return {};
}

} // namespace

CommandLine parseCommandLine(const QStringList& parameters)
{
    if (parameters.size() > 1) {
        qCWarning(lcStartup)
            << "the command line holds" << parameters.size()
            << "parameters; only one \"<customer id>,<claim path>\" is read, so none is used";
        return {};
    }
    if (parameters.isEmpty())
        return {};
    const QStringList words = parameters.first().split(u',', Qt::SkipEmptyParts);
    return {words.value(0), words.value(1)};
}

Value SiteRecord::field(QStringView name) const
{
    for (const auto& [n, v] : m_fields)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return Value();
}

void SiteRecord::setField(const QString& name, const Value& value)
{
    for (auto& [n, v] : m_fields) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    m_fields.emplace_back(name, value);
}

Status startTransporter(const QString& programFolder, const QStringList& parameters)
{
    values() = StartupValues();
    const CommandLine line = parseCommandLine(parameters);

    setFolders(FolderGlobals::forProgramFolder(programFolder, kIniName));
    // The mailer finds the practice's mail server in the transporter's site row.
    FolderGlobals globals = folders();
    globals.siteDatabase = transporterDatabasePath();
    setFolders(globals);
    if (!QDir::setCurrent(folders().gcStartupFolder)) {
        const QString text =
            QStringLiteral("Unable to use the program folder %1.").arg(folders().gcStartupFolder);
        ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, kErrorTitle);
        return fail(text);
    }

    SeedSettings(MainWindowState::startSettings());

    QString what;
    if (auto site = updateSiteRow(line, what); !site) {
        ui::current().messageBox(what + site.error().message, ui::kButtonsOk + ui::kIconStop, kErrorTitle);
        return site;
    }
    settleCrashLeftovers();
    return {};
}

std::unique_ptr<data::DataSession> takeStartupSession()
{
    std::unique_ptr<data::DataSession> session = std::move(values().session);
    if (session && !session->databaseAt(transporterDatabasePath()))
        session.reset();
    return session;
}

const SiteRecord& goSiteInfo()
{
    return values().site;
}

bool glTrojan()
{
    return values().trojan;
}

} // namespace tt::comm
