#pragma once

#include "platform/ui/UserInterface.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tt::ui {

// The user interface of tests. Modal prompts are answered from a queue of expectations in
// order; every call is recorded. A prompt with no expectation left, a prompt unlike the
// expectation at the head of the queue, an answer the prompt does not offer and an
// expectation left unused are failures, reported to the failure handler with the prompt's
// text (tests/support/ScriptedUi.h turns them into test failures).
//
// A prompt that matched no expectation answers as Enter would (the default button), a
// picker as cancelled, an editor as closed unchanged, a print as not printed.
//
// Transient texts, clears, shell opens, web addresses, the clipboard, the bell and bringing
// a window to the front need no expectation; they are recorded only.
// A waiting transient text returns at once, as if a key had been pressed.
// Print jobs are rendered for real, into a PDF file per job in a temporary folder (that
// needs a QGuiApplication: register such tests with GUI).
class ScriptedUserInterface : public UserInterface
{
public:
    using FailureHandler = std::function<void(const QString& message)>;

    enum class Kind {
        MessageBox,
        TimedMessageBox,
        WaitWindow,
        ClearWaitWindow,
        PickFolder,
        PickOpenFile,
        EditTextFile,
        ShellOpen,
        Print,
        OpenWebAddress,
        Clipboard,
        Bell,
        BringToFront
    };

    // One call as it was made.
    struct Interaction
    {
        Kind kind = Kind::MessageBox;
        QString text;  // message, transient text, caption, or the print job's document name
        QString title; // message box title
        int style = 0;
        std::chrono::milliseconds timeout{0}; // timed box, or a transient text's time-out
        WaitMode waitMode = WaitMode::NoWait;
        QString path;                       // picker start folder, edited or opened file, PDF of a print
        QString fileNameLabel, acceptLabel; // a file picker's labels
        QStringList filters;                // a file picker's name filters
        bool readOnly = false;
        PrintMode printMode = PrintMode::Preview;
        bool expected = true; // false when it matched no expectation
    };

    // One expected prompt and its answer. Each check set must hold; unset ones are not
    // checked. text() means the message, the caption, or the print job's document name.
    class Expectation
    {
    public:
        Expectation& text(const QString& t);
        Expectation& textContains(const QString& part);
        Expectation& title(const QString& t);
        Expectation& style(int s);
        Expectation& timeout(std::chrono::milliseconds t);
        Expectation& path(const QString& p);
        Expectation& readOnly(bool r);
        Expectation& printMode(PrintMode m);

        // "message box \"Delete?\"", for failure messages.
        QString description() const;

    private:
        friend class ScriptedUserInterface;
        Kind m_kind = Kind::MessageBox;
        int m_answer = kAnswerOk;
        QString m_folder;                 // pickFolder's and pickOpenFile's answer
        std::optional<QString> m_newText; // editTextFile: what the user leaves in the file
        bool m_printed = true;
        std::optional<QString> m_text, m_textPart, m_title, m_path;
        std::optional<int> m_style;
        std::optional<std::chrono::milliseconds> m_timeout;
        std::optional<bool> m_readOnly;
        std::optional<PrintMode> m_printMode;
    };

    // Without a handler a failure stops the program with its message.
    explicit ScriptedUserInterface(FailureHandler onFailure = {});
    // Reports the expectations left unused.
    ~ScriptedUserInterface() override;
    ScriptedUserInterface(const ScriptedUserInterface&) = delete;
    ScriptedUserInterface& operator=(const ScriptedUserInterface&) = delete;

    Expectation& expectMessageBox(int answer);
    // answer may be kAnswerTimedOut.
    Expectation& expectTimedMessageBox(int answer);
    // An empty folder answers as a cancelled picker.
    Expectation& expectPickFolder(const QString& folder);
    // The user chooses the file (an empty path answers as a cancelled picker). text() checks
    // the title, path() the start folder.
    Expectation& expectPickOpenFile(const QString& file);
    // With a text, the user replaces the file's text with it and saves; without, the user
    // closes the window unchanged.
    Expectation& expectEditTextFile(std::optional<QString> newText = std::nullopt);
    // printed false: the user closes the preview or cancels the printer dialog.
    Expectation& expectPrint(bool printed = true);

    // What shellOpen returns for an existing file (true unless set).
    void setShellOpenResult(bool opened) { m_shellOpenResult = opened; }
    // What openWebAddress returns (true unless set).
    void setWebAddressResult(bool opened) { m_webAddressResult = opened; }

    // Reports every expectation not used and forgets them; true when there was none.
    bool verifyAllUsed();
    int failureCount() const { return m_failures; }

    const QList<Interaction>& interactions() const { return m_log; }
    QList<Interaction> prompts() const;                    // the modal ones
    QStringList transientTexts() const;                    // every transient text in order
    QString shownTransientText() const { return m_shown; } // the one showing now, if any
    QStringList openedFiles() const;                       // the files given to shellOpen
    QStringList printedPdfs() const;                       // one PDF per print job
    QStringList openedWebAddresses() const;                // in order
    QString clipboardText() const { return m_clipboard; }
    int bellCount() const { return int(calls(Kind::Bell).size()); }
    QList<Interaction> calls(Kind kind) const;

    int messageBox(const QString& text, int style = kButtonsOk, const QString& title = {}) override;
    int timedMessageBox(const QString& text, int style, const QString& title,
                        std::chrono::milliseconds timeout) override;
    void waitWindow(const QString& text, const WaitOptions& options = {}) override;
    void clearWaitWindow() override;
    QString pickFolder(const QString& caption, const QString& startFolder) override;
    QString pickOpenFile(const FileOpenRequest& request) override;
    [[nodiscard]] Result<bool> editTextFile(const QString& path, const QString& caption,
                                            bool readOnly) override;
    [[nodiscard]] bool shellOpen(const QString& path) override;
    [[nodiscard]] Result<bool> printDocument(const PrintJob& job,
                                             PrintMode mode = PrintMode::Preview) override;
    [[nodiscard]] bool openWebAddress(const QUrl& address) override;
    void setClipboardText(const QString& text) override;
    void ringBell() override;
    // Recorded with the handle in text; true when an open window has it.
    bool bringWindowToFront(quintptr handle) override;

private:
    Expectation& push(Kind kind);
    // Consumes and returns the head expectation when it is for this kind of prompt, having
    // reported any check that fails; nullopt, after reporting it, when no expectation is
    // left or the head is for another kind of prompt (the head then stays).
    std::optional<Expectation> take(Interaction& call);
    void failure(const QString& message);
    int answerBox(Interaction call, const MessageStyle& style, bool timed);

    FailureHandler m_onFailure;
    std::deque<Expectation> m_expected;
    QList<Interaction> m_log;
    QString m_shown;
    bool m_shellOpenResult = true;
    bool m_webAddressResult = true;
    QString m_clipboard;
    int m_failures = 0;
    std::unique_ptr<QTemporaryDir> m_printFolder;
};

// "message box \"Delete?\" (title ..., style ...)", for failure messages.
QString describe(const ScriptedUserInterface::Interaction& call);

} // namespace tt::ui
