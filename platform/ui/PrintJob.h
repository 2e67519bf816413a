#pragma once

#include "platform/core/Error.h"

#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace tt::ui {

// What a print job draws on: a painter already active on a paged device (a printer, a
// preview or a PDF writer). Coordinates are device units with the origin at the top left
// of the printable area of the page.
class PrintSurface
{
public:
    PrintSurface(QPainter& painter, QPagedPaintDevice& device);

    QPainter& painter() { return m_painter; }
    // The printable area of a page, at the origin.
    QRectF pageRect() const;
    // Device units per inch (vertical), to size fonts and lines.
    int dotsPerInch() const;
    // Starts the next page; false when the device could not.
    [[nodiscard]] bool newPage();
    // 1 on the first page.
    int pageNumber() const { return m_page; }

private:
    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    int m_page = 1;
};

// A document to print. render() lays out and paints every page, calling newPage() between
// pages; it may run more than once (a preview repaints), so it must not change state.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // The name the print queue and the preview show.
    virtual QString documentName() const = 0;
    // Letter, portrait, half-inch margins unless the job says otherwise.
    virtual QPageLayout pageLayout() const;
    [[nodiscard]] virtual Status render(PrintSurface& surface) const = 0;
};

// Runs the job on a device as the device is laid out now; callers set the job's page layout
// before any printer dialog, so that the user's choice of paper there stands.
[[nodiscard]] Status renderPrintJob(const PrintJob& job, QPagedPaintDevice& device);

// Prints the job into a PDF file, written whole under a temporary name and renamed when
// complete; a failed job leaves any earlier file of that name as it was.
[[nodiscard]] Status printToPdf(const PrintJob& job, const QString& pdfPath);

} // namespace tt::ui
