#include "shell/errors/ErrorReport.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/DisplayFormat.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/errors/TextLines.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcReport, "tt.shell.errorreport")

const QString kCrLf = QStringLiteral("\r\n");
const QString kRule = QString(50, u'=');
const QString kContinued = QString(15, u' ') + QStringLiteral(": ");

} // namespace

QString errorReportSubject(const QString& systemName, const QString& version, const QString& siteName)
{
    return systemName + QStringLiteral(" (v") + version + QStringLiteral(") ERROR:  ") + trimBlanks(siteName);
}

QString errorReportBody(const QString& systemName, const QString& version, const ReportSite& site,
                        const QString& message, const QString& userMessage, const QString& systemInfo)
{
    QString body = QStringLiteral("*** ") + systemName + QStringLiteral(" (v") + version +
                   QStringLiteral(") ERROR REPORT ***") + kCrLf + kRule + kCrLf;
    body += QStringLiteral("Site Name: ") + site.SiteName + kCrLf;
    body += QStringLiteral("Address..: ") + site.Address1 + kCrLf;
    body += QStringLiteral("         : ") + FormatCSZ(site.City, site.State, site.Zip) + kCrLf;
    body += QStringLiteral("Phone....: ") + site.Phone + kCrLf;
    body += QStringLiteral("Client ID: ") + site.CustomerId + kCrLf;
    body += kRule + kCrLf;
    if (!message.isEmpty()) {
        const QStringList lines = wrappedLines(message, 500);
        for (qsizetype i = 0; i < lines.size(); ++i)
            body += (i == 0 ? QStringLiteral("Error Message..: ") : kContinued) + lines[i] + kCrLf;
    }
    const QStringList user = wrappedLines(userMessage, 500);
    body += QStringLiteral("User Message...: ") + user.value(0) + kCrLf;
    for (qsizetype i = 1; i < user.size(); ++i)
        body += kContinued + user[i] + kCrLf;
    body += kRule + kCrLf;
    return body + systemInfo;
}

std::optional<ReportSite> readReportSite()
{
    const QString path = folders().siteDatabase;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    auto session = data::DataSession::create();
    if (!session)
        return std::nullopt;
    const data::TableSchema* siteTable = commonSchema().table(u"SiteInfo");
    auto db = (*session)->openDatabase(
        path, data::DatabaseSchema{commonSchema().name, {*siteTable}},
        data::OpenOptions{data::ContainerKind::Database, data::OpenAccess::Shared, data::MissingFile::Never});
    if (!db) {
        qCWarning(lcReport) << "cannot read the site row:" << db.error().message;
        return std::nullopt;
    }
    auto area = (*session)->openTable(**db, QStringLiteral("SiteInfo"));
    if (!area || (*area)->Eof())
        return std::nullopt;
    const auto field = [&](const char* name) { return (*area)->Field(QString::fromLatin1(name)).text(); };
    return ReportSite{field("SiteName"), field("Address1"), field("City"),       field("State"),
                      field("Zip"),      field("Phone"),    field("CustomerId"), field("cSMTP_Server")};
}

} // namespace tt::shell
