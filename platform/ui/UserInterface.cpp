#include "UserInterface.h"

#include "PrintJob.h"

#include <QLoggingCategory>

namespace tt::ui {

namespace {

Q_LOGGING_CATEGORY(lcUi, "tt.ui")

[[noreturn]] void noOneToAsk(const char* what, const QString& text)
{
    qFatal("No user interface is installed to show the %s \"%s\"", what, qUtf8Printable(text));
}

class NoUserInterface final : public UserInterface
{
public:
    int messageBox(const QString& text, int, const QString&) override { noOneToAsk("message box", text); }
    int timedMessageBox(const QString& text, int, const QString&, std::chrono::milliseconds) override
    {
        noOneToAsk("message box", text);
    }
    void waitWindow(const QString& text, const WaitOptions&) override
    {
        qCDebug(lcUi) << "transient text:" << text;
    }
    void clearWaitWindow() override {}
    QString pickFolder(const QString& caption, const QString&) override
    {
        noOneToAsk("folder picker", caption);
    }
    QString pickOpenFile(const FileOpenRequest& request) override
    {
        noOneToAsk("file picker", request.title);
    }
    Result<bool> editTextFile(const QString& path, const QString&, bool) override
    {
        noOneToAsk("editor window on", path);
    }
    bool shellOpen(const QString& path) override
    {
        qCWarning(lcUi) << "no user interface installed; not opening" << path;
        return false;
    }
    Result<bool> printDocument(const PrintJob& job, PrintMode) override
    {
        noOneToAsk("print dialog for", job.documentName());
    }
    bool openWebAddress(const QUrl& address) override
    {
        qCWarning(lcUi) << "no user interface installed; not opening" << address.toDisplayString();
        return false;
    }
    void setClipboardText(const QString&) override
    {
        qCWarning(lcUi) << "no user interface installed; nothing put on the clipboard";
    }
    void ringBell() override {}
    bool bringWindowToFront(quintptr) override { return false; }
};

bool g_printingToPrinter = false;

NoUserInterface g_none;
UserInterface* g_current = nullptr;

} // namespace

UserInterface& current()
{
    return g_current ? *g_current : g_none;
}

bool isPrintingToPrinter()
{
    return g_printingToPrinter;
}

PrintingToPrinter::PrintingToPrinter(bool toPrinter) : m_previous(g_printingToPrinter)
{
    g_printingToPrinter = toPrinter;
}

PrintingToPrinter::~PrintingToPrinter()
{
    g_printingToPrinter = m_previous;
}

UserInterface* setCurrent(UserInterface* ui)
{
    UserInterface* previous = g_current;
    g_current = ui;
    return previous;
}

} // namespace tt::ui
