#include "shell/base_app.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/os/PathIgnoringCase.h"
#include "platform/os/Process.h"
#include "platform/os/ProcessControl.h"
#include "platform/os/SoundPlayer.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/FormsByName.h"
#include "programs/common/GlobalVariables.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteGlobals.h"
#include "shell/ShellTables.h"
#include "shell/StartupPointer.h"
#include "shell/base_environment.h"
#include "shell/base_system_mgr.h"
#include "shell/base_user.h"
#include "shell/base_utility.h"
#include "shell/errors/base_error_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcApp, "tt.shell.app")

using namespace std::chrono_literals;

const QString kAppInfo = QStringLiteral("AppInfo");
int g_edition = 0;

// A temporary command that only notes the failure of a step.
class ClearsTheFlag
{
public:
    explicit ClearsTheFlag(bool& flag)
        : m_command([&flag](const fw::ErrorCall&) {
              flag = false;
              return fw::ErrorAnswer::Ignore;
          })
    {}

private:
    fw::ScopedErrorCommand m_command;
};

} // namespace

int runtimeEdition()
{
    return g_edition;
}

void setRuntimeEdition(int edition)
{
    g_edition = edition;
}

base_app::base_app(QObject* parent) : fw::base_custom(parent)
{
    setObjectName(QStringLiteral("goApp"));
    registerGlobalVariables(QStringLiteral("shell"), [this] {
        return std::vector<GlobalVariable>{
            {QStringLiteral("oSplash"), m_splash ? Value::object({}) : Value()},
        };
    });
}

base_app::~base_app()
{
    registerGlobalVariables(QStringLiteral("shell"), {});
    if (goApp() == this)
        setApplicationObject(nullptr);
    releaseMembers();
}

void base_app::setIdentity(QString appName, QString systemName)
{
    m_appName = std::move(appName);
    m_systemName = std::move(systemName);
}

void base_app::setLegalTexts(QString copyright, QString trademark)
{
    m_copyright = std::move(copyright);
    m_trademark = std::move(trademark);
}

UserObject* base_app::oUser() const
{
    return m_user.get();
}

MainWindowObject* base_app::mainWindow() const
{
    return dynamic_cast<MainWindowObject*>(m_mainForm.data());
}

MainFormObject* base_app::ioMainForm() const
{
    return mainWindow();
}

SplashObject* base_app::oSplash() const
{
    return dynamic_cast<SplashObject*>(m_splash.data());
}

// ---- start-up

bool base_app::Init(const std::vector<Value>& arguments)
{
    if (arguments.size() < 2) {
        (void)ui::current().messageBox(
            QStringLiteral("You must create the Base_App object with at least 2 "
                           "parameters!\rSyntax:  loObj = CREATEOBJECT('Dental_App',"
                           "lcVersion)"),
            ui::kButtonsOk + ui::kIconStop);
        return false;
    }
    if (!SetupEnvironment())
        return refuse();
    m_dataDir = arguments[0].text();
    if (!m_dataDir.endsWith(u'/') && !m_dataDir.endsWith(u'\\'))
        m_dataDir += u'/';
    m_version = arguments[1].text();
    MousePointer::busy();
    SaveInitialSettings();
    if (!OpenAppData())
        return refuse();
    icLocalPath = GetAppInfo(QStringLiteral("APPLOCPATH"));
    icNetPath = GetAppInfo(QStringLiteral("APPNETPATH"));
    if (icSplash.isEmpty())
        icSplash = GetAppInfo(QStringLiteral("SPLASH"));
    if (!icSplash.isEmpty())
        DisplaySplash(icSplash, true);
    ilDevelopmentMode = CheckDevMode();
    if (!SetPath() || !SetProcedure() || !SetClasslib() || !SetLibrary())
        return refuse();
    if (!SetupManagers() || !SetupUtility() || !SetupUser() || !SetupKeyboard())
        return refuse();
    if (!icSplash.isEmpty())
        DisplaySplash(icSplash, false);

    QObject* made = nullptr;
    (void)runStep(QStringLiteral("Init"), [&]() -> Status {
        auto window = CreateFormByName(icMain, this, {Value(0)});
        if (!window)
            return tl::unexpected(window.error());
        made = *window;
        return {};
    });
    m_mainForm = made;
    MainWindowObject* main = mainWindow();
    if (!main)
        return refuse();
    inMainId = 9999;
    main->setCaption(icSystemName() + QStringLiteral(" (v") + icVersion() + u')');
    main->showMainWindow();
    MousePointer::restore();
    return true;
}

bool base_app::refuse()
{
    releaseMembers();
    MousePointer::restore();
    return false;
}

void base_app::releaseMembers()
{
    if (m_splash)
        DisplaySplash(icSplash, false);
    if (m_errorHandler) {
        m_errorHandler.reset();
        fw::setErrorCommand({});
    }
    m_consoleMgr.reset();
    m_securityMgr.reset();
    m_toolBarMgr.reset();
    m_menuMgr.reset();
    m_formsMgr.reset();
    m_systemsMgr.reset();
    m_user.reset();
    m_util.reset();
    m_environment.reset();
}

void base_app::SaveInitialSettings()
{
    if (lVerbose)
        ui::current().waitWindow(QStringLiteral("Saving Initial Settings..."));
    // This runtime has no main screen of its own: the application's name stands for its
    // caption, the rest has no counterpart.
    aEnvironmentSettings = {};
    const char* names[13] = {"Caption",    "WindowState", "FontName", "FontSize", "FontBold",
                             "FontItalic", "Top",         "Left",     "Height",   "Width",
                             "BackColor",  "Icon",        "Path"};
    for (size_t i = 0; i < aEnvironmentSettings.size(); ++i)
        aEnvironmentSettings[i][0] = QString::fromLatin1(names[i]);
    aEnvironmentSettings[0][1] = QCoreApplication::applicationName();
}

void base_app::RestoreInitialSettings()
{
    if (aEnvironmentSettings[0][1].isValid())
        QCoreApplication::setApplicationName(aEnvironmentSettings[0][1].toString());
    if (ilDevelopmentMode.value_or(false) && !cResetProgram.isEmpty() &&
        os::startDetachedProcess(cResetProgram, {}) == 0)
        qCWarning(lcApp) << "cannot start" << cResetProgram;
}

bool base_app::SetupEnvironment()
{
    bool made = true;
    {
        ClearsTheFlag trap(made);
        auto environment = std::make_unique<base_environment>();
        if (environment->Init())
            m_environment = std::move(environment);
    }
    return made && m_environment != nullptr;
}

bool base_app::SetupUtility()
{
    bool made = true;
    {
        ClearsTheFlag trap(made);
        m_util = std::make_unique<base_utility>();
    }
    return made && m_util != nullptr;
}

bool base_app::SetupUser()
{
    m_user = std::make_unique<base_user>();
    return m_user != nullptr;
}

void base_app::splashMessage(const QString& text)
{
    if (!icSplash.isEmpty())
        DisplaySplash(icSplash, true, text);
}

bool base_app::SetPath()
{
    splashMessage(QStringLiteral("Setting Application Paths..."));
    return true;
}

bool base_app::SetProcedure()
{
    splashMessage(QStringLiteral("Setting Application Procedures..."));
    return true;
}

bool base_app::SetClasslib()
{
    splashMessage(QStringLiteral("Setting Application Class Libraries..."));
    return true;
}

bool base_app::SetLibrary()
{
    splashMessage(QStringLiteral("Setting Application Standard Libraries..."));
    return true;
}

bool base_app::CheckDevMode()
{
    splashMessage(QStringLiteral("Checking development mode..."));
    return runtimeEdition() != 0;
}

template <class Manager>
bool base_app::setupManager(const ManagerSlot<Manager>& slot, std::unique_ptr<Manager>& member,
                            const QString& failure)
{
    if (!slot)
        return true; // no such manager in this product
    member = slot(*this);
    if (member)
        return true;
    ui::current().waitWindow(failure, ui::WaitOptions::forUpTo(5s));
    return false;
}

bool base_app::SetupManagers()
{
    splashMessage(QStringLiteral("Setting Application Managers..."));
    auto systems = std::make_unique<base_system_mgr>(*this);
    if (!systems->Init())
        return false;
    m_systemsMgr = std::move(systems);
    if (!setupManager(formsManagerSlot, m_formsMgr, QStringLiteral("Unable to Setup Forms Manager!")) ||
        !setupManager(menuManagerSlot, m_menuMgr, QStringLiteral("Unable to Setup Menu Manager!")) ||
        !setupManager(toolBarManagerSlot, m_toolBarMgr, QStringLiteral("Unable to Setup Toolbar Manager!")) ||
        !setupManager(securityManagerSlot, m_securityMgr,
                      QStringLiteral("Unable to Setup Security Manager!")) ||
        !setupManager(consoleManagerSlot, m_consoleMgr, QStringLiteral("Unable to Setup Console Manager!")))
        return false;
    auto handler = std::make_unique<base_error_handler>();
    handler->ilDevelopmentMode = ilDevelopmentMode.value_or(false);
    if (!handler->Init() || goErrorHandler() != handler.get()) {
        ui::current().waitWindow(QStringLiteral("Unable to Setup Error Handler!"),
                                 ui::WaitOptions::untilKeyOrClick());
        return false;
    }
    m_errorHandler = std::move(handler);
    return true;
}

void base_app::ReleaseManagers()
{
    m_menuMgr.reset();
    m_toolBarMgr.reset();
    m_formsMgr.reset();
    m_environment.reset();
    m_user.reset();
    m_securityMgr.reset();
    m_systemsMgr.reset();
    m_consoleMgr.reset();
    if (m_errorHandler) {
        m_errorHandler.reset();
        fw::setErrorCommand({});
    }
}

// ---- events and the end

void base_app::ReadEvents()
{
    if (!Runtime())
        return;
    m_loop.exec();
}

void base_app::ClearEvents()
{
    m_loop.quit();
}

void base_app::KillApp()
{
    // No quit command of the runtime's to clear: the program's own end is this.
    if (m_errorHandler) {
        fw::setErrorCommand({});
        m_errorHandler.reset();
    }
    if (m_securityMgr)
        m_securityMgr->LogOut();
    if (m_consoleMgr)
        m_consoleMgr->CloseAllConsoles();
    if (runtimeEdition() == 2)
        RestoreInitialSettings();
    MousePointer::restore();
    if (goErrorHandler())
        setErrorHandlerObject(nullptr);
    if (goApp() == this)
        setApplicationObject(nullptr);
    if (runtimeEdition() == 2) {
        FolderGlobals g = folders();
        g.gcDefaultDataPath.clear();
        g.gcReportPath.clear();
        g.gcAppPath.clear();
        setFolders(g);
        suiteGlobals().gcPracPath.clear();
        suiteGlobals().gcSoundPath.clear();
    }
    ClearEvents();
    if (Runtime())
        os::processControl().terminate(0);
}

// ---- the configuration table

bool base_app::OpenAppData()
{
    bool opened = true;
    ClearsTheFlag trap(opened);
    auto session = data::defaultDataSession();
    if (!session)
        return false;
    if ((*session)->workArea(kAppInfo))
        return true;
    const QString path = appInfoPath(m_dataDir);
    if (!QFileInfo(path).isFile())
        return false;
    (void)runStep(QStringLiteral("OpenAppData"), [&]() -> Status {
        auto area = data::openFreeTable(**session, path, appInfoSchema(), kAppInfo, data::MissingFile::Never);
        if (!area)
            return tl::unexpected(area.error());
        return (*area)->SetOrder(appInfoSchema().tags.front().name);
    });
    return opened && (*session)->workArea(kAppInfo) != nullptr;
}

QString base_app::GetAppInfo(const QString& tcConfigKey)
{
    if (tcConfigKey.isEmpty())
        return {};
    bool read = true;
    ClearsTheFlag trap(read);
    auto session = data::defaultDataSession();
    data::WorkArea* info = session ? (*session)->workArea(kAppInfo) : nullptr;
    if (!info)
        return {};
    QString value;
    (void)runStep(QStringLiteral("GetAppInfo"), [&]() -> Status {
        const QString order = info->Order();
        const qint64 recno = info->RecNo();
        auto found = info->SetOrder(QStringLiteral("Key")).and_then([&] {
            return info->Seek(Value(tcConfigKey.toUpper()));
        });
        if (found && *found)
            value = trimBlanks(info->Field(u"Value").text());
        (void)info->SetOrder(order);
        if (recno > 0)
            (void)info->Go(recno);
        if (!found)
            return tl::unexpected(found.error());
        return {};
    });
    return read ? value : QString();
}

void base_app::SetAppInfo(const QString& tcConfigKey, const QString& tcValue)
{
    const QString key = trimBlanks(tcConfigKey).toUpper();
    if (key.isEmpty())
        return;
    bool written = true;
    ClearsTheFlag trap(written);
    auto session = data::defaultDataSession();
    data::WorkArea* info = session ? (*session)->workArea(kAppInfo) : nullptr;
    if (!info)
        return;
    (void)runStep(QStringLiteral("SetAppInfo"), [&]() -> Status {
        const qint64 recno = info->RecNo();
        auto found = info->Locate([&](const data::RecordView& row) {
            return trimBlanks(row.field(u"ConfigKey").text()).compare(key, Qt::CaseInsensitive) == 0;
        });
        Status done;
        if (!found)
            done = tl::unexpected(found.error());
        else if (*found)
            done = info->Replace(u"Value", Value(tcValue));
        else if (auto added = info->insertRow(
                     {{QStringLiteral("ConfigKey"), Value(key)}, {QStringLiteral("Value"), Value(tcValue)}});
                 !added)
            done = tl::unexpected(added.error());
        if (recno > 0)
            (void)info->Go(recno);
        return done;
    });
}

// ---- the splash

void base_app::DisplaySplash(const QString& lcSplash, bool llShow, const std::optional<QString>& lcMessage)
{
    if (!llShow) {
        if (SplashObject* splash = oSplash())
            splash->releaseSplash();
        m_splash = nullptr;
        return;
    }
    // A failure here ends the operation without a word.
    bool quiet = true;
    ClearsTheFlag trap(quiet);
    if (!m_splash) {
        (void)runStep(QStringLiteral("DisplaySplash"), [&]() -> Status {
            auto made = CreateFormByName(lcSplash, this, {});
            if (!made)
                return tl::unexpected(made.error());
            m_splash = *made;
            return {};
        });
        if (!m_splash)
            return;
        if (Runtime()) {
            playStartSound();
            if (inInitialSplashWait > 0)
                pauseWithoutInput(std::chrono::seconds(inInitialSplashWait));
        }
    }
    SplashObject* splash = oSplash();
    if (splash && splash->hasMessageLabel() && lcMessage) {
        splash->showMessage(*lcMessage);
        if (Runtime())
            pauseWithoutInput(500ms);
    }
}

void base_app::playStartSound()
{
    if (cStartwave.isEmpty())
        return;
    const QString sounds = suiteGlobals().gcSoundPath;
    const QString folder = sounds.isEmpty() ? QDir::currentPath() : sounds;
    const QString file = os::pathIgnoringCase(folder, cStartwave);
    if (file.isEmpty() || !os::soundPlayer().play(file))
        qCInfo(lcApp) << "no start sound" << cStartwave;
}

void base_app::pauseWithoutInput(std::chrono::milliseconds duration)
{
    InputBlocker noInput;
    os::clock().pause(duration);
}

bool base_app::HandleError(int nError, const QString& cMethod, int nLine)
{
    (void)nError;
    (void)cMethod;
    (void)nLine;
    return false;
}

} // namespace tt::shell
