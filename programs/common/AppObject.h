#pragma once

#include "platform/core/Value.h"

#include <QIcon>
#include <QString>

#include <optional>

class QObject;

namespace tt {

class ToolBarObject;

// A framework window as the forms manager drives it without knowing its class.
class ManagedWindow
{
public:
    virtual ~ManagedWindow() = default;
    virtual int managedFormId() const = 0;
    virtual int managedConsoleId() const = 0;
    // The window's unload and destruction steps; it then deletes itself (later).
    virtual void releaseManaged() = 0;
    virtual void moveManaged(int left, int top) = 0;
    // A data-entry window keeps the data-entry toolbar the manager gives it.
    virtual bool isDataEntryWindow() const { return false; }
    virtual void setDataToolBar(ToolBarObject* toolbar) { (void)toolbar; }
};

// The forms manager of a suite product: the open windows and the parking places of
// minimised ones. A window may end at any time, so the manager holds windows weakly.
class FormsManager
{
public:
    virtual ~FormsManager() = default;
    // Hands the window its form id (the first is 1); the window is among the open windows
    // once its initialisation accepted it (acceptForm).
    virtual int RegisterForm(QObject* window) = 0;
    // The window's initialisation accepted it, or refused it after it had its form id.
    virtual void acceptForm(QObject* window, int formId)
    {
        (void)window;
        (void)formId;
    }
    virtual void refuseForm(int formId) { (void)formId; }
    // Releases the first registered window with that id; true also when none has it.
    virtual bool CloseForm(int formId) = 0;
    // Parks a minimised window and records the place under its form id.
    virtual void PlaceMin(QObject* window, int formId) = 0;
    // Frees the parking place recorded for the form id, if any.
    virtual void UnPlaceMin(int formId) = 0;
};

// An open console (a sub-application of a suite product).
class ConsoleObject
{
public:
    virtual ~ConsoleObject() = default;
    // Adds 1 to the console's count of open windows.
    virtual void CountMeIn() = 0;
};

class ConsoleManager
{
public:
    virtual ~ConsoleManager() = default;
    // The open console registered under that id, or null.
    virtual ConsoleObject* ReturnConsole(int consoleId) = 0;
    // Removes the registry entry of that console; false when no entry has it.
    virtual bool CloseConsole(int consoleId)
    {
        (void)consoleId;
        return false;
    }
    // Closes every open console (the application's shut-down).
    virtual void CloseAllConsoles() {}
};

// The current user's rights as the security manager of a suite product keeps them.
class SecurityManager
{
public:
    virtual ~SecurityManager() = default;
    // True for a supervisor; otherwise when the user's rights hold the item (upper case, on
    // its first 40 characters) with the right ("ACCESS", "READ", "WRITE", "CREATE",
    // "DELETE", "PRINT").
    virtual bool Granted(const QString& item, const QString& right) const = 0;
    // True when the item, trimmed and ignoring case, is one of the secured items loaded.
    virtual bool IsSecure(const QString& item) const = 0;
    // Rebuilds the current user's rights list.
    virtual void LoadRights() = 0;
    // Loads the list of secured items that IsSecure consults.
    virtual void LoadSecure() = 0;
    // Logs the current user out (the application's shut-down).
    virtual void LogOut() {}
    // Keeps whether the current user wants the tips window after each log-in.
    virtual void SetUserTips(bool showTips) { (void)showTips; }
};

// A toolbar the toolbar manager built; its users only refresh it.
class ToolBarObject
{
public:
    virtual ~ToolBarObject() = default;
    virtual void Refresh() = 0;
};

class ToolBarManager
{
public:
    virtual ~ToolBarManager() = default;
    // The toolbar of that id for the window of that form id, or null when none is defined.
    virtual ToolBarObject* LoadToolBar(const QString& toolBarId, int formId) = 0;
    // Drops the window's registrations; a toolbar nothing holds any more goes.
    virtual void CloseToolBars(int formId) { (void)formId; }
};

// The logged-in user of a suite product (oUser).
class UserObject
{
public:
    virtual ~UserObject() = default;
    virtual QString UserId() const = 0;
    virtual QString UserName() const = 0;
    virtual bool Supervisor() const = 0;
    // Any other property of the user by name, ignoring case; none when it has no such one.
    virtual std::optional<Value> property(const QString& name) const
    {
        (void)name;
        return std::nullopt;
    }
};

// The main window of a suite product (ioMainForm), as far as the lower layers use it.
class MainFormObject
{
public:
    virtual ~MainFormObject() = default;
    // Shows a text in the main window's message line (both of its labels).
    virtual void SetMessage(const QString& text) = 0;
    // The caption of the message line's first label, and a change of that label alone.
    virtual QString lblMessageText() const = 0;
    virtual void setLblMessageText(const QString& text) = 0;
    // The window's height; none when it cannot tell.
    virtual std::optional<int> Height() const { return std::nullopt; }
    // The window's icon, which the framework's dialogs take over.
    virtual QIcon Icon() const { return {}; }
};

// What the lower layers may ask of a suite product's application object. The transporter
// runs without one: goApp() is then null and every caller takes its stand-alone path.
class ApplicationObject
{
public:
    virtual ~ApplicationObject() = default;
    virtual QString icAppName() const = 0;
    virtual QString icSystemName() const = 0;
    virtual QString icVersion() const { return {}; }
    // The trimmed value of the key in the product's configuration table; "" when none.
    virtual QString GetAppInfo(const QString& key) const
    {
        (void)key;
        return {};
    }
    // Shuts the application down in order.
    virtual void KillApp() {}
    // The logged-in user; null when nobody is logged in.
    virtual UserObject* oUser() const { return nullptr; }
    // The product's main window; null before it has one.
    virtual MainFormObject* ioMainForm() const { return nullptr; }
    // The practice the user works in; 0 when none is chosen.
    virtual int inActivePracticeId() const { return 0; }
    // The patient the user works on; 0 or below when none is chosen.
    virtual int inCurrentPatientId() const { return 0; }
    // The current user's id (oUser.UserId); empty when nobody is logged in.
    virtual QString currentUserId() const
    {
        const UserObject* user = oUser();
        return user ? user->UserId() : QString();
    }
    // The managers; null when the application has none (yet).
    virtual FormsManager* oFormsMgr() const { return nullptr; }
    virtual ConsoleManager* oConsoleMgr() const { return nullptr; }
    virtual SecurityManager* oSecurityMgr() const { return nullptr; }
    virtual ToolBarManager* oToolBarMgr() const { return nullptr; }
    // Puts the main toolbar (the toolbar manager's first) and the main menu bar out of use
    // while a report runs (true), and back in use (false); nothing without them.
    virtual void suspendMainBars(bool suspended) { (void)suspended; }
    // The height of the product's main window (ioMainForm.Height); none without one.
    virtual std::optional<int> mainFormHeight() const
    {
        const MainFormObject* form = ioMainForm();
        return form ? form->Height() : std::nullopt;
    }
};

// The global error handler of a suite product, when one is installed.
class ErrorHandlerObject
{
public:
    virtual ~ErrorHandlerObject() = default;
    // Names the framework object whose error is being handed to the error command
    // (oErrorObject). A handler without that member ignores it.
    virtual void setErrorObject(QObject* object) { (void)object; }
    // A step that failed and was run again has now succeeded.
    virtual void retrySucceeded() {}
};

ApplicationObject* goApp();
void setApplicationObject(ApplicationObject* app);

ErrorHandlerObject* goErrorHandler();
void setErrorHandlerObject(ErrorHandlerObject* handler);

} // namespace tt
