#include "ScriptedUserInterface.h"

#include "OpenWindows.h"
#include "PrintJob.h"
#include "TextFileContent.h"

#include <QFileInfo>

namespace tt::ui {

using Expectation = ScriptedUserInterface::Expectation;
using Interaction = ScriptedUserInterface::Interaction;
using Kind = ScriptedUserInterface::Kind;

namespace {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::MessageBox:
        return QStringLiteral("message box");
    case Kind::TimedMessageBox:
        return QStringLiteral("timed message box");
    case Kind::WaitWindow:
        return QStringLiteral("transient text");
    case Kind::ClearWaitWindow:
        return QStringLiteral("clear of the transient text");
    case Kind::PickFolder:
        return QStringLiteral("folder picker");
    case Kind::PickOpenFile:
        return QStringLiteral("file picker");
    case Kind::EditTextFile:
        return QStringLiteral("editor window");
    case Kind::ShellOpen:
        return QStringLiteral("shell open");
    case Kind::Print:
        return QStringLiteral("print");
    case Kind::OpenWebAddress:
        return QStringLiteral("web address");
    case Kind::Clipboard:
        return QStringLiteral("clipboard text");
    case Kind::Bell:
        return QStringLiteral("bell");
    case Kind::BringToFront:
        return QStringLiteral("bring to front");
    }
    return {};
}

QString quoted(const QString& s)
{
    return u'"' + s + u'"';
}

QString modeName(PrintMode mode)
{
    return mode == PrintMode::Preview ? QStringLiteral("preview") : QStringLiteral("printer dialog");
}

} // namespace

QString describe(const Interaction& call)
{
    QString out = kindName(call.kind) + u' ' + quoted(call.text);
    switch (call.kind) {
    case Kind::MessageBox:
    case Kind::TimedMessageBox:
        out += QStringLiteral(" (title %1, style %2").arg(quoted(call.title), describeStyle(call.style));
        if (call.kind == Kind::TimedMessageBox)
            out += QStringLiteral(", time-out %1 ms").arg(call.timeout.count());
        out += u')';
        break;
    case Kind::PickFolder:
        out += QStringLiteral(" (start folder %1)").arg(quoted(call.path));
        break;
    case Kind::PickOpenFile:
        out += QStringLiteral(" (start folder %1, filters %2)")
                   .arg(quoted(call.path), quoted(call.filters.join(QStringLiteral(";;"))));
        break;
    case Kind::EditTextFile:
        out += QStringLiteral(" (file %1%2)")
                   .arg(quoted(call.path), call.readOnly ? QStringLiteral(", read-only") : QString());
        break;
    case Kind::Print:
        out += QStringLiteral(" (%1)").arg(modeName(call.printMode));
        break;
    case Kind::WaitWindow:
    case Kind::ClearWaitWindow:
    case Kind::ShellOpen:
    case Kind::OpenWebAddress:
    case Kind::Clipboard:
    case Kind::Bell:
    case Kind::BringToFront:
        break;
    }
    return out;
}

QString Expectation::description() const
{
    QString out = kindName(m_kind);
    if (m_text)
        out += u' ' + quoted(*m_text);
    if (m_textPart)
        out += QStringLiteral(" containing ") + quoted(*m_textPart);
    return out;
}

Expectation& Expectation::text(const QString& t)
{
    m_text = t;
    return *this;
}

Expectation& Expectation::textContains(const QString& part)
{
    m_textPart = part;
    return *this;
}

Expectation& Expectation::title(const QString& t)
{
    m_title = t;
    return *this;
}

Expectation& Expectation::style(int s)
{
    m_style = s;
    return *this;
}

Expectation& Expectation::timeout(std::chrono::milliseconds t)
{
    m_timeout = t;
    return *this;
}

Expectation& Expectation::path(const QString& p)
{
    m_path = p;
    return *this;
}

Expectation& Expectation::readOnly(bool r)
{
    m_readOnly = r;
    return *this;
}

Expectation& Expectation::printMode(PrintMode m)
{
    m_printMode = m;
    return *this;
}

ScriptedUserInterface::ScriptedUserInterface(FailureHandler onFailure) : m_onFailure(std::move(onFailure)) {}

ScriptedUserInterface::~ScriptedUserInterface()
{
    verifyAllUsed();
}

Expectation& ScriptedUserInterface::push(Kind kind)
{
    Expectation& e = m_expected.emplace_back();
    e.m_kind = kind;
    return e;
}

Expectation& ScriptedUserInterface::expectMessageBox(int answer)
{
    Expectation& e = push(Kind::MessageBox);
    e.m_answer = answer;
    return e;
}

Expectation& ScriptedUserInterface::expectTimedMessageBox(int answer)
{
    Expectation& e = push(Kind::TimedMessageBox);
    e.m_answer = answer;
    return e;
}

Expectation& ScriptedUserInterface::expectPickFolder(const QString& folder)
{
    Expectation& e = push(Kind::PickFolder);
    e.m_folder = folder;
    return e;
}

Expectation& ScriptedUserInterface::expectPickOpenFile(const QString& file)
{
    Expectation& e = push(Kind::PickOpenFile);
    e.m_folder = file;
    return e;
}

Expectation& ScriptedUserInterface::expectEditTextFile(std::optional<QString> newText)
{
    Expectation& e = push(Kind::EditTextFile);
    e.m_newText = std::move(newText);
    return e;
}

Expectation& ScriptedUserInterface::expectPrint(bool printed)
{
    Expectation& e = push(Kind::Print);
    e.m_printed = printed;
    return e;
}

void ScriptedUserInterface::failure(const QString& message)
{
    ++m_failures;
    if (m_onFailure)
        m_onFailure(message);
    else
        qFatal("%s", qUtf8Printable(message));
}

bool ScriptedUserInterface::verifyAllUsed()
{
    const bool none = m_expected.empty();
    while (!m_expected.empty()) {
        const Expectation e = m_expected.front();
        m_expected.pop_front();
        failure(QStringLiteral("Expected %1 was never shown").arg(e.description()));
    }
    return none;
}

std::optional<Expectation> ScriptedUserInterface::take(Interaction& call)
{
    if (m_expected.empty() || m_expected.front().m_kind != call.kind) {
        call.expected = false;
        m_log.append(call);
        QString message = QStringLiteral("Unexpected %1").arg(describe(call));
        if (!m_expected.empty()) {
            const Expectation& head = m_expected.front();
            message += QStringLiteral("; the next expected prompt is the ") + head.description();
        }
        failure(message);
        return std::nullopt;
    }
    Expectation e = m_expected.front();
    m_expected.pop_front();
    m_log.append(call);

    QStringList wrong;
    if (e.m_text && *e.m_text != call.text)
        wrong << QStringLiteral("text %1").arg(quoted(*e.m_text));
    if (e.m_textPart && !call.text.contains(*e.m_textPart))
        wrong << QStringLiteral("text containing %1").arg(quoted(*e.m_textPart));
    if (e.m_title && *e.m_title != call.title)
        wrong << QStringLiteral("title %1").arg(quoted(*e.m_title));
    if (e.m_style && *e.m_style != call.style)
        wrong << QStringLiteral("style %1").arg(describeStyle(*e.m_style));
    if (e.m_timeout && *e.m_timeout != call.timeout)
        wrong << QStringLiteral("time-out %1 ms").arg(e.m_timeout->count());
    if (e.m_path && *e.m_path != call.path)
        wrong << QStringLiteral("path %1").arg(quoted(*e.m_path));
    if (e.m_readOnly && *e.m_readOnly != call.readOnly)
        wrong << (*e.m_readOnly ? QStringLiteral("read-only") : QStringLiteral("editable"));
    if (e.m_printMode && *e.m_printMode != call.printMode)
        wrong << modeName(*e.m_printMode);
    if (!wrong.isEmpty()) {
        m_log.last().expected = false;
        failure(QStringLiteral("Got %1; expected %2").arg(describe(call), wrong.join(QStringLiteral(", "))));
    }
    return e;
}

int ScriptedUserInterface::answerBox(Interaction call, const MessageStyle& style, bool timed)
{
    const std::optional<Expectation> e = take(call);
    if (!e)
        return style.defaultAnswer();
    const bool offered = style.offers(e->m_answer) || (timed && e->m_answer == kAnswerTimedOut);
    if (!offered) {
        failure(QStringLiteral("The script answers %1 to %2, which offers no such button")
                    .arg(answerName(e->m_answer), describe(call)));
        return style.defaultAnswer();
    }
    return e->m_answer;
}

int ScriptedUserInterface::messageBox(const QString& text, int style, const QString& title)
{
    Interaction call;
    call.kind = Kind::MessageBox;
    call.text = text;
    call.title = title;
    call.style = style;
    return answerBox(call, MessageStyle::decode(style), false);
}

int ScriptedUserInterface::timedMessageBox(const QString& text, int style, const QString& title,
                                           std::chrono::milliseconds timeout)
{
    Interaction call;
    call.kind = Kind::TimedMessageBox;
    call.text = text;
    call.title = title;
    call.style = style;
    call.timeout = timeout;
    return answerBox(call, MessageStyle::decode(style), true);
}

void ScriptedUserInterface::waitWindow(const QString& text, const WaitOptions& options)
{
    Interaction call;
    call.kind = Kind::WaitWindow;
    call.text = text;
    call.waitMode = options.mode;
    call.timeout = options.timeout;
    m_log.append(call);
    // A waiting text is gone again once its key has been pressed.
    m_shown = options.mode == WaitMode::NoWait ? text : QString();
}

void ScriptedUserInterface::clearWaitWindow()
{
    Interaction call;
    call.kind = Kind::ClearWaitWindow;
    m_log.append(call);
    m_shown.clear();
}

QString ScriptedUserInterface::pickFolder(const QString& caption, const QString& startFolder)
{
    Interaction call;
    call.kind = Kind::PickFolder;
    call.text = caption;
    call.path = startFolder;
    const std::optional<Expectation> e = take(call);
    return e ? e->m_folder : QString();
}

QString ScriptedUserInterface::pickOpenFile(const FileOpenRequest& request)
{
    Interaction call;
    call.kind = Kind::PickOpenFile;
    call.text = request.title;
    call.path = request.startFolder;
    call.fileNameLabel = request.fileNameLabel;
    call.acceptLabel = request.acceptLabel;
    call.filters = request.filters;
    const std::optional<Expectation> e = take(call);
    return e ? e->m_folder : QString();
}

Result<bool> ScriptedUserInterface::editTextFile(const QString& path, const QString& caption, bool readOnly)
{
    Interaction call;
    call.kind = Kind::EditTextFile;
    call.text = caption;
    call.path = path;
    call.readOnly = readOnly;
    const std::optional<Expectation> e = take(call);
    // The window reads the file before the user sees it, expected or not.
    Result<TextFileContent> content = TextFileContent::load(path);
    if (!content)
        return tl::unexpected(content.error());
    if (!e || !e->m_newText)
        return false;
    if (readOnly) {
        failure(QStringLiteral("The script edits %1, which is read-only").arg(describe(call)));
        return false;
    }
    if (*e->m_newText == content->text())
        return false;
    if (Status saved = content->save(*e->m_newText); !saved)
        return tl::unexpected(saved.error());
    return true;
}

bool ScriptedUserInterface::shellOpen(const QString& path)
{
    Interaction call;
    call.kind = Kind::ShellOpen;
    call.path = path;
    call.text = path;
    m_log.append(call);
    return QFileInfo::exists(path) && m_shellOpenResult;
}

Result<bool> ScriptedUserInterface::printDocument(const PrintJob& job, PrintMode mode)
{
    Interaction call;
    call.kind = Kind::Print;
    call.text = job.documentName();
    call.printMode = mode;
    if (!m_printFolder)
        m_printFolder = std::make_unique<QTemporaryDir>();
    call.path = m_printFolder->filePath(QStringLiteral("print-%1.pdf").arg(m_log.size() + 1));
    const std::optional<Expectation> e = take(call);
    // The job is rendered as the preview would render it, whatever the answer; a printed
    // one counts as rendered for a printer.
    const bool printed = e ? e->m_printed : false;
    const PrintingToPrinter printing(printed);
    if (Status rendered = printToPdf(job, call.path); !rendered)
        return tl::unexpected(rendered.error());
    return printed;
}

bool ScriptedUserInterface::openWebAddress(const QUrl& address)
{
    Interaction call;
    call.kind = Kind::OpenWebAddress;
    call.text = address.toString();
    m_log.append(call);
    return m_webAddressResult;
}

void ScriptedUserInterface::setClipboardText(const QString& text)
{
    Interaction call;
    call.kind = Kind::Clipboard;
    call.text = text;
    m_log.append(call);
    m_clipboard = text;
}

void ScriptedUserInterface::ringBell()
{
    Interaction call;
    call.kind = Kind::Bell;
    m_log.append(call);
}

bool ScriptedUserInterface::bringWindowToFront(quintptr handle)
{
    Interaction call;
    call.kind = Kind::BringToFront;
    call.text = QString::number(handle);
    m_log.append(call);
    return windowForHandle(handle) != nullptr;
}

QStringList ScriptedUserInterface::openedWebAddresses() const
{
    QStringList out;
    for (const Interaction& call : calls(Kind::OpenWebAddress))
        out << call.text;
    return out;
}

QList<Interaction> ScriptedUserInterface::calls(Kind kind) const
{
    QList<Interaction> out;
    for (const Interaction& call : m_log)
        if (call.kind == kind)
            out.append(call);
    return out;
}

QList<Interaction> ScriptedUserInterface::prompts() const
{
    QList<Interaction> out;
    for (const Interaction& call : m_log) {
        switch (call.kind) {
        case Kind::MessageBox:
        case Kind::TimedMessageBox:
        case Kind::PickFolder:
        case Kind::PickOpenFile:
        case Kind::EditTextFile:
        case Kind::Print:
            out.append(call);
            break;
        default:
            break;
        }
    }
    return out;
}

QStringList ScriptedUserInterface::transientTexts() const
{
    QStringList out;
    for (const Interaction& call : m_log) {
        if (call.kind == Kind::WaitWindow)
            out.append(call.text);
    }
    return out;
}

QStringList ScriptedUserInterface::openedFiles() const
{
    QStringList out;
    for (const Interaction& call : m_log) {
        if (call.kind == Kind::ShellOpen)
            out.append(call.path);
    }
    return out;
}

QStringList ScriptedUserInterface::printedPdfs() const
{
    QStringList out;
    for (const Interaction& call : m_log) {
        if (call.kind == Kind::Print && QFileInfo::exists(call.path))
            out.append(call.path);
    }
    return out;
}

} // namespace tt::ui
