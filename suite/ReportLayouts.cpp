/*
 * Keeps a process-wide registry of report layouts. Registering and looking up both reduce the name
 * with reportLayoutName, so folder, extension and letter case do not matter.
 */
#include "suite/ReportLayouts.h"

#include "programs/common/DateProcs.h"

#include <QMap>

namespace tt::suite {

namespace {
QMap<QString, ReportLayout>& layouts()
{
    static QMap<QString, ReportLayout> registered;
    return registered;
}
} // namespace

QString reportLayoutName(const QString& cReportform)
{
    QString name = cReportform.trimmed();
    // Without a slash both searches give -1, and mid(0) keeps the whole name. "Forms\Aging.frx"
    // ends as "AGING".
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(slash + 1);
    // A dot in first place is kept, so the name does not become empty.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    return name.toUpper();
}

void registerReportLayout(const QString& name, ReportLayout layout)
{
    // A second layout under the same reduced name replaces the first.
    layouts().insert(reportLayoutName(name), std::move(layout));
}

void clearReportLayouts()
{
    layouts().clear();
}

std::optional<ReportLayout> reportLayout(const QString& cReportform)
{
    const auto it = layouts().constFind(reportLayoutName(cReportform));
    if (it == layouts().constEnd())
        return std::nullopt;
    return *it;
}

QString reportTime(const QDateTime& now)
{
    return dateTimeText(now).right(11);
}

} // namespace tt::suite
