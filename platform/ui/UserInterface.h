#pragma once

#include "platform/core/Error.h"
#include "platform/ui/MessageStyle.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

namespace tt::ui {

class PrintJob;

// How long a transient status text holds up the caller.
enum class WaitMode {
    NoWait,          // shown, the caller goes on; it stays until the next text or a clear
    UntilKeyOrClick, // the caller waits until the user presses a key or clicks
    Timeout,         // the caller waits up to the time-out; a key or click ends it sooner
};

struct WaitOptions
{
    WaitMode mode = WaitMode::NoWait;
    std::chrono::milliseconds timeout{0};

    static WaitOptions noWait() { return {}; }
    static WaitOptions untilKeyOrClick() { return {WaitMode::UntilKeyOrClick, {}}; }
    static WaitOptions forUpTo(std::chrono::milliseconds t) { return {WaitMode::Timeout, t}; }
};

enum class PrintMode {
    Preview,       // a preview first; printing from it asks for the printer
    PrinterDialog, // straight to the printer-selection dialog
};

// What a file-open picker shows: its title, the label of the file-name box and of the accept
// button, the folder it starts in, and the name filters it offers ("Pictures (*.jpg *.png)";
// the first is chosen; names match them ignoring case).
struct FileOpenRequest
{
    QString title;
    QString fileNameLabel;
    QString acceptLabel;
    QString startFolder;
    QStringList filters;
};

// Every modal and transient thing the program shows goes through here, so that the
// program shows real dialogs and tests script the answers.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // A modal message box; style is a sum of the kButtons, kIcon and kDefault values. An
    // empty title shows the application's name. Returns the answer code of the button.
    virtual int messageBox(const QString& text, int style = kButtonsOk, const QString& title = {}) = 0;

    // As messageBox, but the box closes itself after the time-out (checked every 100 ms; a
    // time-out of 0 or less closes it at the first check) and then returns kAnswerTimedOut.
    virtual int timedMessageBox(const QString& text, int style, const QString& title,
                                std::chrono::milliseconds timeout) = 0;

    // Shows a transient status text in place of the one shown before. A waiting mode
    // removes the text when its wait ends, and consumes the key or click that ended it.
    virtual void waitWindow(const QString& text, const WaitOptions& options = {}) = 0;
    // Removes the transient status text, if any.
    virtual void clearWaitWindow() = 0;

    // A folder picker; the chosen folder's path, empty when the user cancelled.
    virtual QString pickFolder(const QString& caption, const QString& startFolder) = 0;
    // A file-open picker; the chosen file's path, empty when the user cancelled.
    virtual QString pickOpenFile(const FileOpenRequest& request) = 0;

    // A modal editor window on a text file (a missing file opens empty and is created when
    // saved). The file keeps its encoding and line ends and is replaced whole on saving.
    // True when the user saved a change; an error when the file cannot be read.
    [[nodiscard]] virtual Result<bool> editTextFile(const QString& path, const QString& caption,
                                                    bool readOnly) = 0;

    // Opens a file with the program registered for its type; false when the file does not
    // exist or nothing could open it.
    [[nodiscard]] virtual bool shellOpen(const QString& path) = 0;

    // Prints a document. True when it went to a printer, false when the user closed the
    // preview or cancelled the printer dialog; an error when the job failed.
    [[nodiscard]] virtual Result<bool> printDocument(const PrintJob& job,
                                                     PrintMode mode = PrintMode::Preview) = 0;

    // Opens a web address with the program registered for it; false when nothing could.
    [[nodiscard]] virtual bool openWebAddress(const QUrl& address) = 0;
    // Puts the text on the clipboard.
    virtual void setClipboardText(const QString& text) = 0;
    // Sounds the bell once.
    virtual void ringBell() = 0;
    // Brings the open window with the handle to the front (OpenWindows.h); false when no
    // open window has it.
    virtual bool bringWindowToFront(quintptr handle) = 0;
};

// True while a document is being rendered for a printer (not for a preview on screen).
bool isPrintingToPrinter();

// Marks a rendering for a printer for the life of a scope.
class PrintingToPrinter
{
public:
    explicit PrintingToPrinter(bool toPrinter = true);
    ~PrintingToPrinter();
    PrintingToPrinter(const PrintingToPrinter&) = delete;
    PrintingToPrinter& operator=(const PrintingToPrinter&) = delete;

private:
    bool m_previous;
};

// The installed user interface. Until one is installed, a stand-in serves that shows
// transient texts nowhere, opens no files and stops the program on any modal prompt, since
// a prompt nobody can answer is a fault of the program.
UserInterface& current();
// Installs an implementation (nullptr restores the stand-in) and returns the one before.
// The caller keeps ownership.
UserInterface* setCurrent(UserInterface* ui);

// Installs an implementation for the life of a scope and restores the one before.
class ScopedUserInterface
{
public:
    explicit ScopedUserInterface(UserInterface& ui) : m_previous(setCurrent(&ui)) {}
    ~ScopedUserInterface() { setCurrent(m_previous); }
    ScopedUserInterface(const ScopedUserInterface&) = delete;
    ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

private:
    UserInterface* m_previous;
};

} // namespace tt::ui
