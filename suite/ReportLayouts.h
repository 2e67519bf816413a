#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tt::data {
class DataSession;
}
namespace tt::ui {
class PrintJob;
}

namespace tt::suite {

// The values a report dialog hands its layout while it prints.
struct ReportValues
{
    QString lcReportTitle;
    QString lcSubTitle;
    bool llShading = true;
    QString lcReportTime; // "hh:mm:ss AM"
};

// A report layout: the print job of the report over the data the dialog prepared in its
// session. The products register theirs; this system ships none.
using ReportLayout = std::function<Result<std::unique_ptr<ui::PrintJob>>(const ReportValues& values,
                                                                         data::DataSession& session)>;

// Registers a layout under the base name of its layout file ("AGING" for "REPORTS\AGING.FRX"),
// ignoring case; a later registration of the name replaces the earlier one.
void registerReportLayout(const QString& name, ReportLayout layout);
// Removes every registered layout (for tests).
void clearReportLayouts();
// The layout a dialog's cReportform names, by its base name; none when none is registered.
std::optional<ReportLayout> reportLayout(const QString& cReportform);
// The base name a layout is registered under: the file name without folder or extension,
// upper case; either kind of separator counts.
QString reportLayoutName(const QString& cReportform);

// The time of printing as the layouts get it: the last eleven characters of the runtime's
// date-time text, "hh:mm:ss AM".
QString reportTime(const QDateTime& now);

} // namespace tt::suite
