#pragma once

#include "platform/core/Value.h"
#include "programs/common/AppObject.h"
#include "shell/base_mgr.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tt::shell {

class base_app;
class base_console;

// Runs a program of the application's folder (gcAppPath, else the current folder) as the
// console manager runs a console's: the console program registered under the file name runs
// in-process with the arguments; otherwise the file of that plain name, found ignoring case,
// is started with the arguments as its argument list (numbers as digits), no shell, not
// waited for. A name that is not plain or names no file gets the "APPLICATION MISSING!"
// message. False when nothing ran.
bool runApplicationProgram(const QString& fileName, const std::vector<Value>& arguments);

// The console manager (oConsoleMgr): console ids, the registry of open consoles, and the
// launch of an application id's program. A program is a console program registered under
// its file name (run in-process, synchronously) or an executable in gcAppPath (started with
// an argument list, no shell, not waited for).
class base_console_mgr : public base_mgr, public ConsoleManager
{
    Q_OBJECT
public:
    explicit base_console_mgr(base_app& owner, QObject* parent = nullptr);
    ~base_console_mgr() override;

    struct Row
    {
        std::optional<int> id; // 0 in a closed row; none in the empty start row
        QString type;
        std::shared_ptr<base_console> console;
    };

    int inConsoleId = 1;
    std::vector<Row> iaConsoles{Row{}};

    int GetConsoleId();
    bool RegisterConsole(const std::shared_ptr<base_console>& toNewConsole);
    ConsoleObject* ReturnConsole(int tnConsoleID) override;
    std::shared_ptr<base_console> console(int tnConsoleID) const;
    bool CloseConsole(int tnConsoleID) override;
    void CloseAllConsoles() override { (void)closeAll(); }
    bool closeAll();
    bool IsTypeOpen(const QString& tcType) const;
    bool CloseConsoleType(const QString& tcType);
    Value GetConsoleProp(int tnConsoleID, const QString& tcPropName) const;
    bool LoadConsole(const QString& tcConsoleName);
    void LaunchApp(const QString& tcAppId, const QString& tuParameter = {});

private:
    base_app& m_owner;
};

} // namespace tt::shell
