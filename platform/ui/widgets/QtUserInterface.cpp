#include "QtUserInterface.h"

#include "MessageDialog.h"
#include "TextEditorDialog.h"
#include "WaitWindow.h"

#include "platform/ui/OpenWindows.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/TextFileContent.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

namespace tt::ui {

namespace {

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A preview records the pages as pictures; printing paints through the printer's own engine.
bool paintsOnPrinter(QPrinter* printer)
{
    const QPaintEngine* engine = printer->paintEngine();
    return engine && engine->type() != QPaintEngine::Picture;
}

} // namespace

QtUserInterface::QtUserInterface() = default;
QtUserInterface::~QtUserInterface() = default;

int QtUserInterface::messageBox(const QString& text, int style, const QString& title)
{
    return execMessageBox(dialogParent(), text, style, title, std::nullopt);
}

int QtUserInterface::timedMessageBox(const QString& text, int style, const QString& title,
                                     std::chrono::milliseconds timeout)
{
    return execMessageBox(dialogParent(), text, style, title, timeout);
}

void QtUserInterface::waitWindow(const QString& text, const WaitOptions& options)
{
    if (!m_wait)
        m_wait = std::make_unique<WaitWindow>();
    m_wait->showText(text);
    switch (options.mode) {
    case WaitMode::NoWait:
        return;
    case WaitMode::UntilKeyOrClick:
        m_wait->waitForKeyOrClick(std::nullopt);
        break;
    case WaitMode::Timeout:
        m_wait->waitForKeyOrClick(options.timeout);
        break;
    }
    m_wait->hide();
}

void QtUserInterface::clearWaitWindow()
{
    if (m_wait)
        m_wait->hide();
}

QWidget* QtUserInterface::waitWindowWidget() const
{
    return m_wait && m_wait->isVisible() ? m_wait.get() : nullptr;
}

QString QtUserInterface::pickFolder(const QString& caption, const QString& startFolder)
{
    QFileDialog dialog(dialogParent(), caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtUserInterface::pickOpenFile(const FileOpenRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title, request.startFolder);
    // Qt's own dialog everywhere: its labels can be set, and tests can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.fileNameLabel.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.fileNameLabel);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

Result<bool> QtUserInterface::editTextFile(const QString& path, const QString& caption, bool readOnly)
{
    Result<TextFileContent> content = TextFileContent::load(path);
    if (!content)
        return tl::unexpected(content.error());
    TextEditorDialog dialog(std::move(*content), caption, readOnly, dialogParent());
    dialog.exec();
    return dialog.saved();
}

bool QtUserInterface::shellOpen(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

Result<bool> QtUserInterface::printDocument(const PrintJob& job, PrintMode mode)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.documentName());
    printer.setPageLayout(job.pageLayout());

    if (mode == PrintMode::PrinterDialog) {
        QPrintDialog dialog(&printer, dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const PrintingToPrinter printing;
        if (Status rendered = renderPrintJob(job, printer); !rendered)
            return tl::unexpected(rendered.error());
        return true;
    }

    QPrintPreviewDialog preview(&printer, dialogParent());
    preview.setWindowTitle(job.documentName());
    Status rendered;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        // Nothing may leave a slot.
        try {
            const PrintingToPrinter printing(paintsOnPrinter(target));
            rendered = renderPrintJob(job, *target);
        } catch (...) {
            rendered = fail(QStringLiteral("The report could not be drawn."));
        }
    });
    const bool printed = preview.exec() == QDialog::Accepted;
    if (!rendered)
        return tl::unexpected(rendered.error());
    return printed;
}

bool QtUserInterface::openWebAddress(const QUrl& address)
{
    return address.isValid() && QDesktopServices::openUrl(address);
}

void QtUserInterface::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtUserInterface::ringBell()
{
    QApplication::beep();
}

bool QtUserInterface::bringWindowToFront(quintptr handle)
{
    auto* widget = qobject_cast<QWidget*>(windowForHandle(handle));
    if (!widget)
        return false;
    QWidget* top = widget->window();
    if (top->isMinimized())
        top->showNormal();
    top->raise();
    top->activateWindow();
    return true;
}

} // namespace tt::ui
