#pragma once

#include "platform/core/Value.h"

#include <QString>

namespace tt {

// Sends one message through the SMTP server of the site record: the first SiteInfo row of
// the database folders().siteDatabase names (cSMTP_Server, cSMTP_Username, cSMTP_Password
// stored protected, iSMTP_Port; a host holding "gmail" in any case uses STARTTLS, on port
// 587 when the row's port is 0). The address lists are comma-separated; cc and bcc may be
// empty. The body goes as HTML when allowHtml is set and it holds "HTML" in any case, else
// as plain text. An attachment that is a non-empty text names a file to attach.
//
// True when the message was sent and the server answered the goodbye (QUIT) with 221.
// False, with nothing sent, when no site database is named or it has no site row, the
// stored password cannot be read, an address or the subject holds a line break, the
// attachment cannot be read, or the log name is not a plain file name.
//
// A log name that is a non-empty text names a file in the temporary-files folder, replaced
// by each call: the date and time, " - Email sent successfully to " or " - Email WAS NOT
// sent successfully to ", " [ ", the recipients, " ]", CR LF; when not sent, three blanks,
// the reason, CR LF twice; when the goodbye failed, CR LF and its reason. The password is
// never written there, nor anywhere else.
//
// With requireStartTls the message goes only over STARTTLS, whatever the site's server and
// account: a server that does not offer it gets nothing.
//
// Shows "Sending Email to => <to> ..." while it works.
[[nodiscard]] bool SendMail(const QString& fromName, const QString& fromAddress, const QString& to,
                            const QString& cc, const QString& bcc, const QString& subject,
                            const QString& body, const Value& attachment = Value(),
                            const Value& logFileName = Value(), bool allowHtml = false,
                            bool requireStartTls = false);

// The port and STARTTLS rule for a site's server: a host holding "gmail" (any case) uses
// STARTTLS, and port 587 when the site gives 0.
struct SmtpRoute
{
    int port = 0; // 0: the mailer's default
    bool startTls = false;
};
SmtpRoute smtpRouteFor(const QString& host, int sitePort);

// One time-stamped line for a text log: the date and time, ": ", the text, CR LF.
QString NewLogEntry(const QString& text);

} // namespace tt
