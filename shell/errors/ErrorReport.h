#pragma once

#include <QString>

#include <optional>

namespace tt::shell {

// What the error report tells of the site: the first SiteInfo row of the site database.
struct ReportSite
{
    QString SiteName;
    QString Address1;
    QString City;
    QString State;
    QString Zip;
    QString Phone;
    QString CustomerId;
    QString cSMTP_Server;
};

// "<system> (v<version>) ERROR:  <site name, trimmed>".
QString errorReportSubject(const QString& systemName, const QString& version, const QString& siteName);
// The report's body: the heading, the site's lines, the error message and the user's text
// line by line (lines over 500 characters wrapped), then the system-information text as it
// stands. Every line but the system-information text's own ends with CR LF.
QString errorReportBody(const QString& systemName, const QString& version, const ReportSite& site,
                        const QString& message, const QString& userMessage, const QString& systemInfo);

// The site row of folders().siteDatabase (the suite's common database), read in a data
// session of its own; none when there is no such database or row, or it cannot be read.
std::optional<ReportSite> readReportSite();

} // namespace tt::shell
