#pragma once

#include "libs/common/base_custom.h"
#include "programs/common/AppObject.h"

#include <QString>

#include <memory>

namespace tt::shell {

class base_app;

// A console: a sub-application with a type, a main window opened with its console id, the
// windows counted into it and, optionally, a menu of its own. Made by its program as a
// shared object; the console manager's registry holds it while it is open, and when the
// last holder lets it go its windows and its menu close.
class base_console : public fw::base_custom,
                     public ConsoleObject,
                     public std::enable_shared_from_this<base_console>
{
    Q_OBJECT
public:
    explicit base_console(base_app& owner, QObject* parent = nullptr);
    ~base_console() override;

    QString icType;
    QString icDefaultDir;
    QString icMain;
    int inConsoleId = 0;
    QString icMenuId;
    int inObjectCount = 0;

    // The start: registered, default folder, main window, menu. False refuses the console,
    // and a console refused after registering gives its registry row up.
    bool Init() override;
    bool RegisterMe();
    bool GetDefaultDir();
    bool doMain();
    void CountMeIn() override { ++inObjectCount; }
    void CountMeOut();
    // Closes the console's windows; the tables of the default session stay open.
    void CloseConsole();

private:
    void cleanUp();

    base_app& m_owner;
    bool m_cleanedUp = false;
};

class console : public base_console
{
    Q_OBJECT
public:
    using base_console::base_console;
};

class td_practice : public console
{
    Q_OBJECT
public:
    explicit td_practice(base_app& owner, QObject* parent = nullptr) : console(owner, parent)
    {
        icType = QStringLiteral("PRACTICE");
        icMain = QStringLiteral("PRACTICE");
    }
};

class td_school : public console
{
    Q_OBJECT
public:
    explicit td_school(base_app& owner, QObject* parent = nullptr) : console(owner, parent)
    {
        icType = QStringLiteral("SCHOOLS");
        icMain = QStringLiteral("SCHOOLS");
    }
};

} // namespace tt::shell
