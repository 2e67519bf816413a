#include "shell/base_system_mgr.h"

#include "platform/core/Text.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/PathIgnoringCase.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/FormsByName.h"
#include "programs/common/Globals.h"
#include "shell/ShellApplication.h"
#include "shell/ShellTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcSystems, "tt.shell.systems")

using namespace std::chrono_literals;

const QString kQlsApps = QStringLiteral("QLSApps");
constexpr int kCheckInterval = 60000;

QString currentFolder()
{
    const QString folder = folders().gcStartupFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

} // namespace

SystemTimer::SystemTimer(base_system_mgr* manager) : fw::base_timer(manager), m_manager(manager)
{
    setObjectName(QStringLiteral("tmrSystem"));
}

void SystemTimer::Timer()
{
    m_manager->tick();
}

base_system_mgr::base_system_mgr(ShellApplication& owner, QObject* parent)
    : fw::base_custom(parent), tmrSystem(new SystemTimer(this)), m_owner(owner)
{
    setObjectName(QStringLiteral("oSystemsMgr"));
    tmrSystem->SetEnabled(false);
    tmrSystem->SetInterval(kCheckInterval);
}

bool base_system_mgr::Init()
{
    (void)OpenData();
    return IsSystemAvailable();
}

bool base_system_mgr::EnableSystemCheck(const std::vector<Value>& arguments)
{
    if (arguments.size() != 1 || !arguments[0].isLogical())
        return false;
    tmrSystem->SetEnabled(arguments[0].logical());
    return true;
}

data::WorkArea* base_system_mgr::qlsApps()
{
    auto session = data::defaultDataSession();
    if (!session)
        return nullptr;
    if (data::WorkArea* open = (*session)->workArea(kQlsApps))
        return open;
    const QString path = securityPath(m_owner.icDefaultDataDir());
    if (!QFileInfo(path).isFile())
        return nullptr;
    data::WorkArea* apps = nullptr;
    (void)runStep(QStringLiteral("OpenData"), [&]() -> Status {
        auto db = openSecurityDatabase(**session, m_owner.icDefaultDataDir());
        // A database without the table counts as no table: nothing to say.
        if (!db && db.error().number == data::kFileNotFound)
            return {};
        if (!db)
            return tl::unexpected(db.error());
        auto opened = (*session)->openTable(**db, kQlsApps);
        if (!opened)
            return tl::unexpected(opened.error());
        apps = *opened;
        return apps->SetOrder(QStringLiteral("AppId"));
    });
    return apps;
}

std::optional<QString> base_system_mgr::systemDownMessage(data::WorkArea& apps)
{
    std::optional<QString> down;
    (void)runStep(QStringLiteral("ScanSystemTable"), [&]() -> Status {
        if (auto s = apps.SetOrder(QStringLiteral("AppId")); !s)
            return s;
        for (auto s = apps.GoTop(); !apps.Eof(); s = apps.Skip()) {
            if (!s)
                return s;
            if (trimBlanks(apps.Field(u"AppId").text()).toUpper() == QLatin1String("SYSTEM") &&
                !apps.Field(u"Available").logical()) {
                down = apps.Field(u"DownMesg").text();
                break;
            }
        }
        return {};
    });
    return down;
}

std::optional<QString> base_system_mgr::updatePending() const
{
    const QString marker = os::pathIgnoringCase(currentFolder(), QStringLiteral("UPDATE.TXT"));
    if (marker.isEmpty())
        return std::nullopt;
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    // The suite's files are Windows-1252; one written as UTF-8 reads as such.
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes ? utf8 : fromCp1252(bytes);
}

void base_system_mgr::downMessageBox(const QString& message)
{
    (void)ui::current().timedMessageBox(message, ui::kButtonsOk + ui::kIconStop,
                                        m_owner.icSystemName() + QStringLiteral(" Alert!"), 30000ms);
}

bool base_system_mgr::IsSystemAvailable()
{
    data::WorkArea* apps = qlsApps();
    if (!apps)
        return false;
    if (const auto down = systemDownMessage(*apps)) {
        downMessageBox(*down);
        return false;
    }
    if (const auto update = updatePending()) {
        downMessageBox(*update);
        return false;
    }
    return true;
}

void base_system_mgr::ScanSystemTable()
{
    MainWindowObject* main = m_owner.mainWindow();
    QString caption;
    QString icon;
    if (main) {
        caption = main->Caption();
        icon = main->iconFile();
        main->setCaption(QStringLiteral("*** Checking System Access ***"));
        main->setIconFile(QStringLiteral("GRAPHICS\\ICONS\\Face03.ico"));
    }
    const auto putBack = [&] {
        if (main) {
            main->setCaption(caption);
            main->setIconFile(icon);
        }
    };
    data::WorkArea* apps = qlsApps();
    if (!apps) {
        putBack();
        return;
    }
    if (const auto down = systemDownMessage(*apps)) {
        downMessageBox(*down);
        lKillApp = true;
        return;
    }
    if (const auto update = updatePending()) {
        downMessageBox(*update);
        lKillApp = true;
        return;
    }
    putBack();
}

void base_system_mgr::tick()
{
    if (m_inTick)
        return;
    m_inTick = true;
    // No tick comes while this one runs, however long its boxes stay open.
    tmrSystem->stop();
    ScanSystemTable();
    if (lKillApp) {
        m_inTick = false;
        m_owner.KillApp();
        return;
    }
    m_owner.SystemTasks();
    m_inTick = false;
    if (tmrSystem->Enabled() && tmrSystem->Interval() > 0)
        tmrSystem->start(tmrSystem->Interval());
}

Value base_system_mgr::IsConsoleAvailable(const QString& lcAppId)
{
    Value result(false);
    QString message;
    // Opening QLSApps selects it; the caller's selection comes back afterwards.
    auto session = data::defaultDataSession();
    data::WorkArea* selected = session ? (*session)->selected() : nullptr;
    data::WorkArea* apps = qlsApps();
    if (selected)
        (*session)->select(selected);
    if (apps) {
        (void)runStep(QStringLiteral("IsConsoleAvailable"), [&]() -> Status {
            const QString order = apps->Order();
            (void)apps->SetOrder(QStringLiteral("AppId"));
            auto found = apps->Seek(Value(lcAppId));
            if (found && *found) {
                if (apps->Field(u"Available").logical())
                    result = Value(apps->Field(u"File2Run").text());
                else
                    message = apps->Field(u"DownMesg").text();
            }
            (void)apps->SetOrder(order);
            if (!found)
                return tl::unexpected(found.error());
            if (!*found)
                message = QStringLiteral("Sorry, but this application does not exist in the QLSApps table!\r"
                                         "Application ID:  ") +
                          lcAppId + u'\r' +
                          QFileInfo(securityPath(m_owner.icDefaultDataDir())).absoluteFilePath();
            return {};
        });
    } else {
        message = QStringLiteral("Sorry, but this application does not exist in the QLSApps table!\r"
                                 "Application ID:  ") +
                  lcAppId + u'\r' + QFileInfo(securityPath(m_owner.icDefaultDataDir())).absoluteFilePath();
    }
    if (!message.isEmpty()) {
        auto shown = DoFormByName(QStringLiteral("MessageOnly"), nullptr, {Value(message), Value(60)});
        if (!shown)
            qCWarning(lcSystems) << "cannot show the timed message:" << shown.error().message;
    }
    return result;
}

} // namespace tt::shell
