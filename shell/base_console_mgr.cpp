/*
 * Keeps the registry of open consoles and starts the programs behind them. A console enters
 * through RegisterConsole, which gives it its id, and leaves through CloseConsole, which drops the
 * registry's shared reference; the bulk closers go through that same call. Launching is separate:
 * LaunchApp and LoadConsole ask the systems manager whether a console is available and hand a file
 * name to runApplicationProgram, which prefers a registered in-process program to a file on disk.
 */
#include "shell/base_console_mgr.h"

#include "platform/os/ChildPath.h"
#include "platform/os/PathIgnoringCase.h"
#include "platform/os/Process.h"
#include "platform/os/SoundPlayer.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteGlobals.h"
#include "shell/ShellActions.h"
#include "shell/base_app.h"
#include "shell/base_console.h"
#include "shell/base_system_mgr.h"
#include "shell/base_utility.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcConsoles, "tt.shell.console")

QString appFolder()
{
    const QString folder = folders().gcAppPath;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

// A launch parameter is the program's one argument; an empty one is none.
std::vector<Value> parameterList(const QString& parameter)
{
    return parameter.isEmpty() ? std::vector<Value>{} : std::vector<Value>{Value(parameter)};
}

} // namespace

base_console_mgr::base_console_mgr(base_app& owner, QObject* parent) : base_mgr(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("oConsoleMgr"));
}

// Closes the consoles while iaConsoles is still whole; left to member destruction, they would go
// while the vector itself was being torn down.
base_console_mgr::~base_console_mgr()
{
    (void)closeAll();
}

int base_console_mgr::GetConsoleId()
{
    // Counts up from 1 and takes no id back, so a stale id cannot reach a newer console, and 0
    // stays free to mark closed rows.
    return inConsoleId++;
}

bool base_console_mgr::RegisterConsole(const std::shared_ptr<base_console>& toNewConsole)
{
    if (!toNewConsole)
        return false;
    toNewConsole->inConsoleId = GetConsoleId();
    Row row{toNewConsole->inConsoleId, toNewConsole->icType, toNewConsole};
    // Only a lone row that is empty or closed is reused. After two consoles have opened and
    // closed, two rows with id 0 remain and the next console becomes the third row.
    if (iaConsoles.size() == 1 && (!iaConsoles[0].id || *iaConsoles[0].id == 0))
        iaConsoles[0] = std::move(row);
    else
        iaConsoles.push_back(std::move(row));
    return true;
}

std::shared_ptr<base_console> base_console_mgr::console(int tnConsoleID) const
{
    for (const Row& row : iaConsoles) {
        // The test against 0 keeps a lookup of id 0 from matching a closed row, which would hand
        // back a null console as if found.
        if (row.id && *row.id == tnConsoleID && tnConsoleID != 0)
            return row.console;
    }
    return nullptr;
}

ConsoleObject* base_console_mgr::ReturnConsole(int tnConsoleID)
{
    // The raw pointer carries no ownership: it is good only while the registry or another holder
    // keeps the console.
    return console(tnConsoleID).get();
}

bool base_console_mgr::CloseConsole(int tnConsoleID)
{
    for (Row& row : iaConsoles) {
        if (row.id && *row.id == tnConsoleID && tnConsoleID != 0) {
            // The row is free before the console goes, so its own close finds nothing to close.
            std::shared_ptr<base_console> closing = std::move(row.console);
            row = Row{0, {}, nullptr};
            // Destroying the console closes its windows, which can call back into this registry,
            // so neither the row nor the loop is used after this step.
            closing.reset();
            return true;
        }
    }
    return false;
}

bool base_console_mgr::closeAll()
{
    bool all = true;
    // Ids are gathered first because each close rewrites a row and may run code that changes
    // iaConsoles during the walk.
    std::vector<int> ids;
    for (const Row& row : iaConsoles) {
        if (row.id && *row.id != 0)
            ids.push_back(*row.id);
    }
    for (int id : ids)
        all = CloseConsole(id) && all;
    return all;
}

bool base_console_mgr::IsTypeOpen(const QString& tcType) const
{
    // An empty type is refused here, so consoles registered without a type are not found by it.
    // The comparison below is exact, case included.
    if (tcType.isEmpty())
        return false;
    for (const Row& row : iaConsoles) {
        if (row.id && *row.id != 0 && row.type == tcType)
            return true;
    }
    return false;
}

bool base_console_mgr::CloseConsoleType(const QString& tcType)
{
    if (tcType.isEmpty())
        return false;
    // Works on gathered ids like closeAll; a type with no open console gives true, as there was
    // nothing to fail.
    std::vector<int> ids;
    for (const Row& row : iaConsoles) {
        if (row.id && *row.id != 0 && row.type == tcType)
            ids.push_back(*row.id);
    }
    bool all = true;
    for (int id : ids)
        all = CloseConsole(id) && all;
    return all;
}

Value base_console_mgr::GetConsoleProp(int tnConsoleID, const QString& tcPropName) const
{
    const std::shared_ptr<base_console> c = console(tnConsoleID);
    if (!c)
        return {};
    // Property names match without regard to case or outer blanks, so " icMain " finds ICMAIN. An
    // unknown name gives the same empty Value as an unknown console.
    const QString name = tcPropName.trimmed().toUpper();
    if (name == QLatin1String("ICTYPE"))
        return Value(c->icType);
    if (name == QLatin1String("ICDEFAULTDIR"))
        return Value(c->icDefaultDir);
    if (name == QLatin1String("ICMAIN"))
        return Value(c->icMain);
    if (name == QLatin1String("INCONSOLEID"))
        return Value(c->inConsoleId);
    if (name == QLatin1String("ICMENUID"))
        return Value(c->icMenuId);
    if (name == QLatin1String("INOBJECTCOUNT"))
        return Value(c->inObjectCount);
    return {};
}

namespace {

void missingProgram(const QString& fullName)
{
    const QString sounds = suiteGlobals().gcSoundPath;
    const QString bell =
        os::pathIgnoringCase(sounds.isEmpty() ? QDir::currentPath() : sounds, QStringLiteral("becare.wav"));
    // The sound is optional: when it is not found or does not play, that is only logged and the
    // message box still appears.
    if (bell.isEmpty() || !os::soundPlayer().play(bell))
        qCInfo(lcConsoles) << "no warning sound";
    (void)ui::current().messageBox(
        QStringLiteral("Sorry, ") + fullName + QStringLiteral(" does not exist.\r") +
            QStringLiteral("Please call Systems Support A.S.A.P.!"),
        ui::kButtonsOk + ui::kIconStop, QStringLiteral(">>> APPLICATION MISSING! <<<"));
}

QString argumentText(const Value& v)
{
    // Fifteen significant digits keep binary rounding out of the argument: 42 becomes "42" and 0.1
    // stays "0.1", not 0.10000000000000001.
    if (v.isNumber())
        return QString::number(v.number(), 'g', 15);
    return v.text();
}

} // namespace

bool runApplicationProgram(const QString& fileName, const std::vector<Value>& arguments)
{
    const QString folder = appFolder();
    const QString name = fileName.trimmed();
    // The name check comes before both lookups, so a name that is not plain reaches neither the
    // registered programs nor the disk. The result serves only as this test; the path to start is
    // found below, ignoring case.
    auto plain = os::childPath(folder, name);
    const QString display = QDir(folder).filePath(name);
    if (!plain) {
        qCWarning(lcConsoles) << "not a plain program name:" << name;
        missingProgram(display);
        return false;
    }
    // A registered program wins over a file of the same name. It runs to its end before this
    // returns, and true says only that it was called.
    if (const ConsoleProgram* program = consoleProgram(name)) {
        (*program)(arguments);
        return true;
    }
    const QString found = os::pathIgnoringCase(folder, name);
    // The isFile test turns away a folder that happens to bear the program's name.
    if (found.isEmpty() || !QFileInfo(found).isFile()) {
        missingProgram(display);
        return false;
    }
    QStringList args;
    for (const Value& v : arguments)
        args << argumentText(v);
    // A process id of 0 means the start failed. The file does exist, so this is logged without the
    // missing-program message.
    if (os::startDetachedProcess(found, args, folder) == 0) {
        qCWarning(lcConsoles) << "cannot start" << found;
        return false;
    }
    return true;
}

void base_console_mgr::LaunchApp(const QString& tcAppId, const QString& tuParameter)
{
    if (!m_owner.oUtil() || !m_owner.oSystemsMgr())
        return;
    // The answer is the program's file name when it is a non-blank text; any other kind of value
    // means the console is not available.
    const Value program = m_owner.oSystemsMgr()->IsConsoleAvailable(tcAppId);
    if (!program.isText() || program.text().trimmed().isEmpty())
        return;
    (void)runApplicationProgram(program.text(), parameterList(tuParameter));
}

bool base_console_mgr::LoadConsole(const QString& tcConsoleName)
{
    if (tcConsoleName.trimmed().isEmpty() || !m_owner.oSystemsMgr())
        return false;
    // Here the answer only decides availability; the file run is the console's own name plus
    // ".app", so "SCHOOLS" runs SCHOOLS.app. The result true means available, not that the program
    // started.
    const Value available = m_owner.oSystemsMgr()->IsConsoleAvailable(tcConsoleName);
    if (!available.isText() || available.text().trimmed().isEmpty())
        return false;
    (void)runApplicationProgram(tcConsoleName.trimmed() + QStringLiteral(".app"), {});
    return true;
}

} // namespace tt::shell
