#include "programs/common/MailProcs.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/mail/MailMan.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/DateProcs.h"
#include "programs/common/Globals.h"
#include "programs/common/ProtectedSecret.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt {

Q_LOGGING_CATEGORY(lcSendMail, "tt.programs.mail")

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct SiteMailServer
{
    QString host;
    QString user;
    QString password;
    int port = 0;
};

// The fields read here; a site table lacking one gains it empty.
const data::DatabaseSchema& siteSchema()
{
    static const data::DatabaseSchema schema{
        QStringLiteral("Site"),
        {data::TableSchema{QStringLiteral("SiteInfo"),
                           {data::FieldDef::character(QStringLiteral("cSMTP_Server"), 80),
                            data::FieldDef::character(QStringLiteral("cSMTP_Username"), 80),
                            data::FieldDef::character(QStringLiteral("cSMTP_Password"), 254),
                            data::FieldDef::integer(QStringLiteral("iSMTP_Port"))},
                           {}}}};
    return schema;
}

Result<SiteMailServer> siteMailServer()
{
    const QString path = folders().siteDatabase;
    if (path.isEmpty())
        return fail(QStringLiteral("No site database is named."));
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("The site database %1 does not exist.").arg(path));
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto db = (*session)->openDatabase(path, siteSchema());
    if (!db)
        return tl::unexpected(db.error());
    auto site = (*session)->openTable(**db, QStringLiteral("SiteInfo"));
    if (!site)
        return tl::unexpected(site.error());
    data::WorkArea& row = **site;
    if (Status top = row.GoTop(); !top)
        return tl::unexpected(top.error());
    if (row.Eof())
        return fail(QStringLiteral("The site database %1 holds no site row.").arg(path));
    SiteMailServer server;
    server.host = trimBlanks(row.Field(u"cSMTP_Server").text());
    server.user = trimBlanks(row.Field(u"cSMTP_Username").text());
    server.port = int(row.Field(u"iSMTP_Port").number());
    auto password =
        revealSecret(trimBlanks(row.Field(u"cSMTP_Password").text()), QFileInfo(path).absolutePath());
    if (!password)
        return fail(QStringLiteral("The stored SMTP password cannot be read."));
    server.password = trimBlanks(*password);
    return server;
}

QString recipientsText(const QString& to, const QString& cc, const QString& bcc)
{
    QString out = to;
    if (!cc.isEmpty())
        out += u',' + cc;
    if (!bcc.isEmpty())
        out += u',' + bcc;
    return out;
}

} // namespace

SmtpRoute smtpRouteFor(const QString& host, int sitePort)
{
    SmtpRoute route{sitePort > 0 ? sitePort : 0, false};
    if (host.contains(QLatin1String("gmail"), Qt::CaseInsensitive)) {
        route.startTls = true;
        if (sitePort == 0)
            route.port = 587;
    }
    return route;
}

QString NewLogEntry(const QString& text)
{
    return dateTimeText(os::clock().now()) + QStringLiteral(": ") + text + kCrLf;
}

bool SendMail(const QString& fromName, const QString& fromAddress, const QString& to, const QString& cc,
              const QString& bcc, const QString& subject, const QString& body, const Value& attachment,
              const Value& logFileName, bool allowHtml, bool requireStartTls)
{
    const QString logName = logFileName.isText() ? logFileName.text() : QString();
    const bool logging = !logName.isEmpty();
    QString logPath;
    if (logging) {
        auto path = os::childPath(QDir::tempPath(), logName);
        if (!path) {
            qCWarning(lcSendMail).noquote() << "The mail log name" << logName << "is not a plain file name;"
                                            << "nothing was sent.";
            return false;
        }
        logPath = *path;
    }
    const QString attachmentPath = attachment.isText() ? attachment.text() : QString();

    auto server = siteMailServer();
    if (!server) {
        qCWarning(lcSendMail).noquote() << server.error().message << "Nothing was sent.";
        return false;
    }

    mail::MailMan mailMan;
    mailMan.SmtpHost = server->host;
    mailMan.SmtpUsername = server->user;
    mailMan.SmtpPassword = server->password;
    const SmtpRoute route = smtpRouteFor(server->host, server->port);
    mailMan.SmtpPort = route.port;
    mailMan.StartTLS = route.startTls || requireStartTls ? 1 : 0;

    mail::Email email;
    email.ClearTo();
    email.ClearCC();
    email.ClearBcc();
    email.DropAttachments();
    QString refused;
    if (!attachmentPath.isEmpty() && !email.AddFileAttachment(attachmentPath))
        refused = QStringLiteral("The attachment %1 cannot be read.").arg(attachmentPath);

    ui::current().waitWindow(QStringLiteral("Sending Email to => ") + to + QStringLiteral(" ..."));
    if (!email.AddMultipleTo(to))
        refused = QStringLiteral("The to-list is not a list of mail addresses.");
    if (!cc.isEmpty() && !email.AddMultipleCC(cc))
        refused = QStringLiteral("The copy list is not a list of mail addresses.");
    if (!bcc.isEmpty() && !email.AddMultipleBcc(bcc))
        refused = QStringLiteral("The blind-copy list is not a list of mail addresses.");
    email.Subject = subject;
    if (allowHtml && body.contains(QLatin1String("HTML"), Qt::CaseInsensitive))
        email.SetHtmlBody(body);
    else
        email.SetBody(body);
    email.FromName = trimBlanks(fromName);
    email.FromAddress = trimBlanks(fromAddress);

    // A refused message never reaches the server; nor does the goodbye.
    const bool sent = refused.isEmpty() && mailMan.SendEmail(email) == 1;
    const QString recipients = recipientsText(to, cc, bcc);
    QString log;
    if (sent) {
        log = dateTimeText(os::clock().now()) + QStringLiteral(" - Email sent successfully to ") +
              QStringLiteral(" [ ") + recipients + QStringLiteral(" ]") + kCrLf;
    } else {
        const QString why = refused.isEmpty() ? mailMan.LastErrorText() : refused;
        log = dateTimeText(os::clock().now()) + QStringLiteral(" - Email WAS NOT sent successfully to ") +
              QStringLiteral(" [ ") + recipients + QStringLiteral(" ]") + kCrLf + QStringLiteral("   ") +
              why + kCrLf + kCrLf;
    }
    bool closed = false;
    if (refused.isEmpty()) {
        closed = mailMan.CloseSmtpConnection() == 1;
        if (!closed)
            log += kCrLf + mailMan.LastErrorText();
    }
    if (logging && !log.isEmpty()) {
        if (Status written = os::writeFileAtomically(logPath, log.toUtf8()); !written)
            qCWarning(lcSendMail).noquote()
                << "Unable to write the mail log" << logPath << ":" << written.error().message;
    }
    ui::current().clearWaitWindow();
    return sent && closed;
}

} // namespace tt
