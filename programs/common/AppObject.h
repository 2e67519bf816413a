#pragma once

#include <QString>

#include <optional>

class QObject;

namespace tt {

// The forms manager of a suite product: the open windows and the parking places of
// minimised ones. A window may end at any time, so the manager holds windows weakly.
class FormsManager
{
public:
    virtual ~FormsManager() = default;
    // Adds the window to the open windows and returns its form id (the first is 1).
    virtual int RegisterForm(QObject* window) = 0;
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
};

// What the lower layers may ask of a suite product's application object. The transporter
// runs without one: goApp() is then null and every caller takes its stand-alone path.
class ApplicationObject
{
public:
    virtual ~ApplicationObject() = default;
    virtual QString icAppName() const = 0;
    virtual QString icSystemName() const = 0;
    // The current user's id (oUser.UserId); empty when nobody is logged in.
    virtual QString currentUserId() const = 0;
    // The managers; null when the application has none (yet).
    virtual FormsManager* oFormsMgr() const { return nullptr; }
    virtual ConsoleManager* oConsoleMgr() const { return nullptr; }
    // The height of the product's main window (ioMainForm.Height); none without one.
    virtual std::optional<int> mainFormHeight() const { return std::nullopt; }
};

// The global error handler of a suite product, when one is installed.
class ErrorHandlerObject
{
public:
    virtual ~ErrorHandlerObject() = default;
    // Names the framework object whose error is being handed to the error command
    // (oErrorObject). A handler without that member ignores it.
    virtual void setErrorObject(QObject* object) { (void)object; }
};

ApplicationObject* goApp();
void setApplicationObject(ApplicationObject* app);

ErrorHandlerObject* goErrorHandler();
void setErrorHandlerObject(ErrorHandlerObject* handler);

} // namespace tt
