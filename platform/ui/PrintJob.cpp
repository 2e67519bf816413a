#include "PrintJob.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tt::ui {

PrintSurface::PrintSurface(QPainter& painter, QPagedPaintDevice& device)
    : m_painter(painter), m_device(device)
{}

QRectF PrintSurface::pageRect() const
{
    return QRectF(0, 0, m_device.width(), m_device.height());
}

int PrintSurface::dotsPerInch() const
{
    return m_device.logicalDpiY();
}

bool PrintSurface::newPage()
{
    if (!m_device.newPage())
        return false;
    ++m_page;
    return true;
}

QPageLayout PrintJob::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

Status renderPrintJob(const PrintJob& job, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("Unable to start printing \"%1\".").arg(job.documentName()));
    PrintSurface surface(painter, device);
    Status result = job.render(surface);
    painter.end();
    return result;
}

Status printToPdf(const PrintJob& job, const QString& pdfPath)
{
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Unable to create %1: %2").arg(pdfPath, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(job.documentName());
        writer.setCreator(QStringLiteral("TavrelTran"));
        if (!writer.setPageLayout(job.pageLayout())) {
            file.cancelWriting();
            return fail(QStringLiteral("The page layout of \"%1\" cannot be written to PDF.")
                            .arg(job.documentName()));
        }
        if (Status rendered = renderPrintJob(job, writer); !rendered) {
            file.cancelWriting();
            return rendered;
        }
    }
    if (!file.commit())
        return fail(QStringLiteral("Unable to write %1: %2").arg(pdfPath, file.errorString()));
    return {};
}

} // namespace tt::ui
