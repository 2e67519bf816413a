// The error report: its text, when it is mailed, and a real mail server on loopback that
// insists on STARTTLS and a login.

#include "shell/errors/ErrorReport.h"

#include "libs/common/base_custom.h"
#include "platform/data/Cursor.h"
#include "platform/data/FreeTable.h"
#include "platform/data/SessionReadout.h"
#include "platform/data/WorkArea.h"
#include "platform/mail/MailMan.h"
#include "platform/ui/OpenWindows.h"
#include "programs/common/GlobalVariables.h"
#include "programs/common/ProtectedSecret.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteSchema.h"
#include "shell/errors/SystemInfoCollector.h"
#include "shell/errors/base_error_handler.h"
#include "tests/shell/errors/ShellErrorFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultAsserts.h"
#include "tests/support/SmtpTestServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tt::shell;
using tt::Status;
using tt::Value;
using tt::test::SmtpTestServer;
namespace data = tt::data;

namespace {

const QString kUser = SmtpTestServer::kUser;
const QString kPassword = SmtpTestServer::kPassword;
const QString kFtpPassword = u"Ftp-S3cret!"_s;
const QString kSsn = u"987-65-4321"_s;
const QString kGlobalSecret = u"vault-4711"_s;
const QString kWindowPassword = u"w1ndow-pass"_s;

TEST(ErrorReportText, TheBodyIsExactlyTheGoldenOne)
{
    const ReportSite site{u"Main Street Dental"_s, u"12 Main Street"_s, u"Salem"_s,  u"OR"_s,
                          u"97301-1234"_s,         u"503-555-0100"_s,   u"C12345"_s, u"mail.test"_s};
    const QString message = u"File access is denied.\r\nline two\r\n"_s + QString(600, u'm');
    const QString user = u"Saving a patient\r\nfor the second time"_s;
    const QString body = errorReportBody(u"Shell Demo"_s, u"1.0"_s, site, message, user,
                                         u"Error Number........: 1705\r\nrest"_s);
    const QString golden = tt::test::sourceDir() + u"/tests/shell/errors/golden/error_report.txt"_s;
    if (qEnvironmentVariableIsSet("TT_WRITE_GOLDEN"))
        tt::test::writeBytes(golden, body.toUtf8());
    EXPECT_EQ(body.toUtf8(), tt::test::readBytes(golden));
    EXPECT_EQ(errorReportSubject(u"Shell Demo"_s, u"1.0"_s, u"  Main Street Dental  "_s),
              u"Shell Demo (v1.0) ERROR:  Main Street Dental"_s);

    // No message: no message line; no user text: the label alone.
    const QString bare = errorReportBody(u"Shell Demo"_s, u"1.0"_s, site, {}, {}, u"X"_s);
    EXPECT_FALSE(bare.contains(u"Error Message"_s));
    EXPECT_TRUE(bare.endsWith(u"==\r\nUser Message...: \r\n"_s + QString(50, u'=') + u"\r\nX"_s))
        << bare.toStdString();
}

// A product whose site has a mail server, a user with an address, a support mailbox and a
// window's session with planted secrets.
class ErrorReportTest : public ShellErrorFixture
{
protected:
    static void SetUpTestSuite() { s_certificate = &tt::test::loopbackCertificate(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_certificate->made());
        tt::mail::setDefaultTrustedCertificates(s_certificate->certificate());
    }
    void TearDown() override
    {
        tt::mail::setDefaultTrustedCertificates({});
        setErrorContextProbe({});
    }

    static void siteRow(int port, const QString& server = u"127.0.0.1"_s)
    {
        const QString stored = tt::protectSecret(kPassword, tt::folders().gcDefaultDataPath).value();
        writeSiteRow({{u"SiteName"_s, Value(u"Main Street Dental"_s)},
                      {u"Address1"_s, Value(u"12 Main Street"_s)},
                      {u"City"_s, Value(u"Salem"_s)},
                      {u"State"_s, Value(u"OR"_s)},
                      {u"Zip"_s, Value(u"97301"_s)},
                      {u"Phone"_s, Value(u"503-555-0100"_s)},
                      {u"CustomerId"_s, Value(u"C12345"_s)},
                      {u"cSMTP_Server"_s, Value(server)},
                      {u"cSMTP_Username"_s, Value(kUser)},
                      {u"cSMTP_Password"_s, Value(stored)},
                      {u"iSMTP_Port"_s, Value(port)}});
    }

    static void userWithAddress(Moment& m, const QString& email = u"mary@practice.test"_s)
    {
        ASSERT_TRUE(m.app->user.setUserId(u"MARY"_s));
        m.app->user.setUserName(u" Mary Front "_s);
        m.app->user.Email = email;
    }

    static void failOnce(Moment& m)
    {
        tt::fw::base_custom worker;
        worker.setObjectName(u"oWorker"_s);
        m.dialog.presses = {Press::Ok};
        EXPECT_FALSE(
            worker.runStep(u"SaveData"_s, [] { return Status(tt::fail(u"Injected failure"_s, 12)); }));
    }

    static inline const tt::test::TestCertificate* s_certificate = nullptr;
};

TEST_F(ErrorReportTest, OneMessageOverTlsWithoutASecret)
{
    SmtpTestServer server({s_certificate, kUser, kPassword, false});
    ASSERT_TRUE(server.started()) << server.why().toStdString();
    Moment m(true);
    ASSERT_NO_FATAL_FAILURE(siteRow(server.port()));
    ASSERT_NO_FATAL_FAILURE(userWithAddress(m));
    tt::SetAppSetting(u"FLAGS"_s, u"ERROR_REPORT_ADDRESS"_s, Value(u"support@maker.test"_s));
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));

    // The window's session: a cursor of patients with an SSN, a clearinghouse table with its
    // FTP password, the clearinghouses selected with a pending change.
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    data::DataSession& s = **session;
    auto patients = data::CreateCursor(
        s, u"crsPatientList"_s,
        {data::FieldDef::character(u"LastName"_s, 30), data::FieldDef::character(u"SSN"_s, 11)});
    ASSERT_OK(patients);
    ASSERT_OK((*patients)->insertRow({{u"LastName"_s, Value(u"Whitfield"_s)}, {u"SSN"_s, Value(kSsn)}}));
    const data::TableSchema houses{
        u"Clearinghouses"_s,
        {data::FieldDef::character(u"cName"_s, 40), data::FieldDef::character(u"cFTP_Password"_s, 254)},
        {}};
    auto ch = data::openFreeTable(s, m.folder.file(u"Clearinghouses.db"_s), houses);
    ASSERT_OK(ch);
    ASSERT_OK(
        (*ch)->insertRow({{u"cName"_s, Value(u"Vidora"_s)}, {u"cFTP_Password"_s, Value(kFtpPassword)}}));
    ASSERT_OK((*ch)->SetBuffering(data::BufferMode::Row));
    ASSERT_OK((*ch)->Replace(u"cName"_s, Value(u"Vidora Divuvur"_s)));
    const data::SessionInfo before = data::inspectSession(s);
    setErrorContextProbe([&](QObject*) {
        return ErrorContext{ActiveWindowFacts{u"frmSetup"_s, {}}, s.number()};
    });

    tt::ScopedGlobalVariables secret(u"test"_s, [] {
        return std::vector<tt::GlobalVariable>{{u"gcVault"_s, Value(kGlobalSecret), true}};
    });
    QObject window;
    window.setObjectName(u"frmSetup"_s);
    window.setProperty("cPassword", kWindowPassword);
    tt::ui::addOpenWindow(&window);

    failOnce(m);
    tt::ui::removeOpenWindow(&window);

    const QList<QJsonObject> messages = server.messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject& mail = messages[0];
    EXPECT_TRUE(mail[u"tls"_s].toBool());
    EXPECT_TRUE(mail[u"authenticated"_s].toBool());
    EXPECT_EQ(mail[u"from"_s].toString(), u"Mary Front <mary@practice.test>"_s);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray{u"support@maker.test"_s});
    EXPECT_EQ(mail[u"subject"_s].toString(), u"Shell Demo (v1.0) ERROR:  Main Street Dental"_s);
    const QString text = mail[u"parts"_s].toArray()[0][u"text"_s].toString();
    const ReportSite site{u"Main Street Dental"_s, u"12 Main Street"_s, u"Salem"_s,    u"OR"_s, u"97301"_s,
                          u"503-555-0100"_s,       u"C12345"_s,         u"127.0.0.1"_s};
    // The body as it went, line ends and all (the mail's own last line end aside).
    const QString expected = errorReportBody(u"Shell Demo"_s, u"1.0"_s, site, u"Injected failure"_s,
                                             u"typed by the user"_s, m.handler->cSystemInfo);
    EXPECT_EQ(text.trimmed(), expected.trimmed());

    const QString logged = m.lastRow().sysInfo;
    EXPECT_TRUE(logged.contains(u"*** Table Name.........: crsPatientList"_s)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"*** Table Name.........: Clearinghouses"_s));
    EXPECT_TRUE(logged.contains(u"GCVAULT"_s));
    EXPECT_TRUE(logged.contains(u"CPASSWORD"_s));
    for (const QString& secretText : {kPassword, kFtpPassword, kSsn, kGlobalSecret, kWindowPassword}) {
        EXPECT_FALSE(text.contains(secretText)) << secretText.toStdString();
        EXPECT_FALSE(logged.contains(secretText)) << secretText.toStdString();
    }

    // The session is as the error left it: selection, pointers, buffers.
    const data::SessionInfo after = data::inspectSession(s);
    ASSERT_EQ(after.areas.size(), before.areas.size());
    for (size_t i = 0; i < after.areas.size(); ++i) {
        EXPECT_EQ(after.areas[i].alias, before.areas[i].alias);
        EXPECT_EQ(after.areas[i].recno, before.areas[i].recno);
        EXPECT_EQ(after.areas[i].selected, before.areas[i].selected);
    }
    EXPECT_EQ(s.selected(), *ch);
    EXPECT_TRUE((*ch)->HasPendingChanges());
    EXPECT_EQ((*ch)->Field(u"cName"_s), Value(u"Vidora Divuvur"_s));
}

TEST_F(ErrorReportTest, AServerWithoutTlsGetsNothing)
{
    SmtpTestServer server({nullptr, {}, {}, false});
    ASSERT_TRUE(server.started()) << server.why().toStdString();
    Moment m(true);
    ASSERT_NO_FATAL_FAILURE(siteRow(server.port()));
    // The site has no account: the report still insists on STARTTLS.
    ASSERT_NO_FATAL_FAILURE(
        writeSiteRow({{u"cSMTP_Username"_s, Value(QString())}, {u"cSMTP_Password"_s, Value(QString())}}));
    ASSERT_NO_FATAL_FAILURE(userWithAddress(m));
    tt::SetAppSetting(u"FLAGS"_s, u"ERROR_REPORT_ADDRESS"_s, Value(u"support@maker.test"_s));
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    failOnce(m);
    EXPECT_EQ(m.loggedRows(), 1);
    EXPECT_TRUE(server.messages().isEmpty());
    const QStringList events = server.events();
    EXPECT_FALSE(events.contains(u"MAIL"_s)) << events.join(u' ').toStdString();
}

TEST_F(ErrorReportTest, MailedOnlyWhenTheSiteTheUserAndTheSettingsAllowIt)
{
    SmtpTestServer server({s_certificate, kUser, kPassword, false});
    ASSERT_TRUE(server.started()) << server.why().toStdString();
    struct Row
    {
        const char* name;
        std::optional<QString> send; // SEND_ERRORS_VIA_EMAIL; none: not in the file
        QString server;
        QString email;
        QString address;
        bool app;
        bool mailed;
    };
    const QString host = u"127.0.0.1"_s;
    const QString email = u"mary@practice.test"_s;
    const QString to = u"support@maker.test"_s;
    const Row rows[] = {
        {"all there, the setting's default", std::nullopt, host, email, to, true, true},
        {"Yes", u"Yes"_s, host, email, to, true, true},
        {"yes in lower case", u"yes"_s, host, email, to, true, false},
        {"N", u"N"_s, host, email, to, true, false},
        {"no mail server", u"Y"_s, QString(), email, to, true, false},
        {"a user without an address", u"Y"_s, host, QString(), to, true, false},
        {"no support mailbox", u"Y"_s, host, email, QString(), true, false},
        {"no application object", u"Y"_s, host, email, to, false, false},
    };
    int sent = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Moment m(r.app);
        ASSERT_NO_FATAL_FAILURE(siteRow(server.port(), r.server));
        if (r.app) {
            ASSERT_NO_FATAL_FAILURE(userWithAddress(m, r.email));
        }
        const QString ini = m.folder.file(u"DEMO.INI"_s);
        QByteArray content = "[FLAGS]\r\n";
        if (r.send)
            content += "SEND_ERRORS_VIA_EMAIL=" + r.send->toUtf8() + "\r\n";
        if (!r.address.isEmpty())
            content += "ERROR_REPORT_ADDRESS=" + r.address.toUtf8() + "\r\n";
        tt::test::writeBytes(ini, content);
        ASSERT_NO_FATAL_FAILURE(m.start(true, false));
        failOnce(m);
        EXPECT_EQ(m.loggedRows(), 1);
        if (r.mailed)
            ++sent;
        EXPECT_EQ(server.messages().size(), sent);
        // The setting is read before anything else is looked at: its default lands in the file.
        if (r.app) {
            EXPECT_TRUE(tt::test::readBytes(ini).contains("SEND_ERRORS_VIA_EMAIL=")) << r.name;
        } else {
            EXPECT_EQ(tt::test::readBytes(ini), content);
        }
    }
}

} // namespace
