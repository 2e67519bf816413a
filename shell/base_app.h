#pragma once

#include "libs/common/base_custom.h"
#include "shell/ShellApplication.h"

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tt::shell {

class base_environment;
class base_error_handler;
class base_system_mgr;
class base_user;
class base_utility;
class SplashObject;

// The menu manager of a suite product, as far as the application object holds it.
class MenuManager
{
public:
    virtual ~MenuManager() = default;
    // The main menu bar for whoever is logged in now; false when the menu rows are wrong.
    virtual bool BuildSystemMenu() { return true; }
    // A console's one-pad menu, counted by console.
    virtual void OpenMenu(const QString& cMenuId, int nConsoleId)
    {
        (void)cMenuId;
        (void)nConsoleId;
    }
    virtual void CloseMenu(const QString& cMenuId, int nConsoleId)
    {
        (void)cMenuId;
        (void)nConsoleId;
    }
};

// The run mode the runtime reports: 0 when the program runs as built (run time), 1 or 2
// inside the development environment (2: its full edition). Tests set it.
int runtimeEdition();
void setRuntimeEdition(int edition);

// The application object of a suite product (goApp), always made from a product class.
// Its Init is the product's start-up: the environment, AppInfo, the splash, the managers
// (systems, forms, menu, toolbar, security, console), the global error handler, the utility
// and user objects, and the main window named by icMain with console id 0. A refused
// start-up releases what it made (splash, handler, members) and restores the mouse pointer.
//
// The managers of the shell's managers issue come through factory slots: an empty slot
// leaves the member null and the start-up goes on; a slot that yields nothing refuses the
// start-up with its status text. KillApp passes over null managers; at run time it ends the
// process.
class base_app : public fw::base_custom, public ShellApplication
{
    Q_OBJECT
public:
    template <class Manager> using ManagerSlot = std::function<std::unique_ptr<Manager>(base_app& owner)>;

    explicit base_app(QObject* parent = nullptr);
    ~base_app() override;

    // ---- properties
    QString icMain;   // the main window's name (the windows-by-name registry)
    QString icSplash; // the splash window's name; AppInfo "SPLASH" when empty at start-up
    std::optional<bool> ilDevelopmentMode;
    QString icMenuProgram = QStringLiteral("DEFAULT");
    int inInitialSplashWait = 1; // seconds, run time only
    QString cResetProgram;       // run (no shell) after the screen settings, development only
    QString icAdditionalMenuProc;
    QString icLocalPath;
    QString icNetPath;
    QString icMenuId;
    QString icToolBarId;
    QString cStartwave; // the start sound's file
    int inMainId = 0;   // 9999 once the main window exists
    bool lVerbose = false;
    // The saved screen settings: caption, window state, font name, font size, bold, italic,
    // top, left, height, width, back colour, icon, search path.
    std::array<std::array<QVariant, 2>, 13> aEnvironmentSettings;

    // ---- identity (a product class sets them)
    QString icAppName() const override { return m_appName; }
    QString icSystemName() const override { return m_systemName; }
    QString icVersion() const override { return m_version; }
    QString icDefaultDataDir() const override { return m_dataDir; }
    QString icCopyright() const override { return m_copyright; }
    QString icTrademark() const override { return m_trademark; }
    void setIdentity(QString appName, QString systemName);
    void setLegalTexts(QString copyright, QString trademark);

    // ---- members
    base_environment* oEnvironment() const { return m_environment.get(); }
    base_system_mgr* oSystemsMgr() const { return m_systemsMgr.get(); }
    FormsManager* oFormsMgr() const override { return m_formsMgr.get(); }
    MenuManager* oMenuMgr() const { return m_menuMgr.get(); }
    ToolBarManager* oToolBarMgr() const override { return m_toolBarMgr.get(); }
    SecurityManager* oSecurityMgr() const override { return m_securityMgr.get(); }
    ConsoleManager* oConsoleMgr() const override { return m_consoleMgr.get(); }
    base_utility* oUtil() const { return m_util.get(); }
    UserObject* oUser() const override;
    base_user* user() const { return m_user.get(); }
    MainFormObject* ioMainForm() const override;
    MainWindowObject* mainWindow() const override;
    QObject* mainWindowObject() const { return m_mainForm.data(); }
    SplashObject* oSplash() const;

    ManagerSlot<FormsManager> formsManagerSlot;
    ManagerSlot<MenuManager> menuManagerSlot;
    ManagerSlot<ToolBarManager> toolBarManagerSlot;
    ManagerSlot<SecurityManager> securityManagerSlot;
    ManagerSlot<ConsoleManager> consoleManagerSlot;

    // ---- operations
    // The start-up with the data folder and the version (both text; more may follow).
    bool Init(const std::vector<Value>& arguments);
    void SaveInitialSettings();
    bool Runtime() const { return runtimeEdition() == 0; }
    bool SetupEnvironment();
    virtual bool SetPath();
    virtual bool SetProcedure();
    virtual bool SetClasslib();
    virtual bool SetLibrary();
    virtual bool SetupKeyboard() { return true; }
    bool SetupManagers();
    void ReleaseManagers();
    // Run time: the event loop, until ClearEvents; development: returns at once.
    void ReadEvents();
    void ClearEvents();
    void KillApp() override;
    QString GetAppInfo(const QString& tcConfigKey);
    // The same for the lower layers, which hold the application object as const.
    QString GetAppInfo(const QString& tcConfigKey) const override
    {
        return const_cast<base_app*>(this)->GetAppInfo(tcConfigKey);
    }
    bool SetupUser();
    virtual void DisplaySplash(const QString& lcSplash, bool llShow,
                               const std::optional<QString>& lcMessage = {});
    bool CheckDevMode();
    bool OpenAppData();
    bool SetupUtility();
    void RestoreInitialSettings();
    void SystemTasks() override {}
    void SetAppInfo(const QString& tcConfigKey, const QString& tcValue);
    // Errors of the application object itself are never handled here.
    bool HandleError(int nError, const QString& cMethod, int nLine) override;

    // Whether ReadEvents' loop is running.
    bool readingEvents() const { return m_loop.isRunning(); }

private:
    bool refuse();
    void releaseMembers();
    void splashMessage(const QString& text);
    void pauseWithoutInput(std::chrono::milliseconds duration);
    void playStartSound();
    template <class Manager>
    bool setupManager(const ManagerSlot<Manager>& slot, std::unique_ptr<Manager>& member,
                      const QString& failure);

    QString m_appName;
    QString m_systemName;
    QString m_version;
    QString m_dataDir;
    QString m_copyright;
    QString m_trademark;

    std::unique_ptr<base_environment> m_environment;
    std::unique_ptr<base_system_mgr> m_systemsMgr;
    std::unique_ptr<FormsManager> m_formsMgr;
    std::unique_ptr<MenuManager> m_menuMgr;
    std::unique_ptr<ToolBarManager> m_toolBarMgr;
    std::unique_ptr<SecurityManager> m_securityMgr;
    std::unique_ptr<ConsoleManager> m_consoleMgr;
    std::unique_ptr<base_utility> m_util;
    std::unique_ptr<base_user> m_user;
    std::unique_ptr<base_error_handler> m_errorHandler;
    QPointer<QObject> m_mainForm;
    QPointer<QObject> m_splash;
    QEventLoop m_loop;
};

} // namespace tt::shell
