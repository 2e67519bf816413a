// The shell's test product end to end: it starts in a real window or refuses while its system
// is down; an error it raises shows the real error dialog, and one not retried is logged,
// mailed over TLS and ends the product in order. The executable itself starts and ends too.

#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/mail/MailMan.h"
#include "programs/common/ProtectedSecret.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteSchema.h"
#include "shell/base_system_mgr.h"
#include "shell/base_user.h"
#include "shell/errors/ErrorLog.h"
#include "shell/errors/ui/frmError.h"
#include "shell/ui/MainWindowLink.h"
#include "tests/shell/demo/demo_app.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/ResultAsserts.h"
#include "tests/support/SmtpTestServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

// Runs the demo in a folder below the fixture's own, and reads its window and error log from
// outside the product.
class ShellDemoTest : public ShellAppFixture
{
public:
    // Without a code the demo is asked to raise nothing; options(1705) makes its step fail with
    // error 1705.
    DemoOptions options(std::optional<int> raise = {}) const
    {
        return DemoOptions{m_demoFolder, true, raise};
    }
    // Inside the fixture's folder (which the demo's start leaves for its own).
    const QString m_demoFolder = m_folder.file(u"demo/"_s);
    // Gives null both when the product has no main window object and when that object is no
    // MainWindowLink, so callers check before use.
    static QWidget* windowOf(const base_app& app)
    {
        auto* link = qobject_cast<MainWindowLink*>(app.mainWindowObject());
        return link ? link->window() : nullptr;
    }
    // The rows of the demo's ERRORLOG: error code and program.
    std::vector<std::pair<int, QString>> loggedErrors() const
    {
        std::vector<std::pair<int, QString>> rows;
        auto session = tt::data::DataSession::create();
        if (!session)
            return rows;
        // The log is looked up through the current startup folder, so this works after the product
        // has ended as long as the folders still name the demo's.
        ErrorLog log(**session, tt::folders().gcStartupFolder);
        auto area = tt::data::openFreeTable(**session, log.path(), ErrorLog::schema(), {},
                                            tt::data::MissingFile::Never);
        // A log that cannot be opened gives an empty list, which a caller's check of the size then
        // reports.
        if (!area)
            return rows;
        for (auto s = (*area)->GoTop(); s && !(*area)->Eof(); s = (*area)->Skip())
            rows.emplace_back(int((*area)->Field(u"ErrorCode").number()), (*area)->Field(u"Program").text());
        return rows;
    }
};

TEST_F(ShellDemoTest, StartsInARealWindowAndEndsOnYes)
{
    demo_app app;
    // startDemo must succeed before anything else here has meaning: it registers the application
    // object and moves the startup folder to the demo's.
    ASSERT_TRUE(startDemo(app, options()));
    EXPECT_EQ(tt::goApp(), &app);
    EXPECT_EQ(tt::folders().gcStartupFolder, m_demoFolder);
    QWidget* window = windowOf(app);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Shell Demo (v1.0)"_s);
    EXPECT_TRUE(app.oSystemsMgr()->tmrSystem->isActive());

    // The answer is scripted before the loop starts, because the question comes up while
    // ReadEvents is running.
    m_ui.expectMessageBox(tt::ui::kAnswerYes).text(u"Exit Shell Demo:  Are you sure?"_s);
    // A zero timer fires once the loop is running. Closing the window directly would ask the
    // question before ReadEvents is entered.
    QTimer::singleShot(0, window, [window] { window->close(); });
    app.ReadEvents(); // until the shut-down ends the loop
    // The recording process control keeps the exit code instead of ending the test process, so the
    // checks after the loop can run.
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
    EXPECT_EQ(tt::goApp(), nullptr);
    EXPECT_EQ(tt::goErrorHandler(), nullptr);
}

// Two products run one after the other on the same folder: the first leaves its tables behind, the
// second finds the system marked as down and must leave neither an application object nor a
// window.
TEST_F(ShellDemoTest, RefusesWhileItsSystemIsDown)
{
    {
        demo_app first; // installs the tables
        ASSERT_TRUE(startDemo(first, options()));
        first.KillApp();
        // The first run's default session is closed so that the second start does not go on with
        // it.
        tt::data::closeDefaultDataSession();
    }
    // A failed ASSERT inside a void helper returns from that helper alone; this wrapper stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(setSystem(false, u"Closed for the upgrade."_s));
    m_ui.expectTimedMessageBox(tt::ui::kAnswerTimedOut).text(u"Closed for the upgrade."_s);
    demo_app app;
    DemoOptions again = options();
    // The second start takes the tables as they stand, including the row just marked unavailable.
    again.init = false;
    EXPECT_FALSE(startDemo(app, again));
    EXPECT_EQ(tt::goApp(), nullptr);
    EXPECT_EQ(app.mainWindowObject(), nullptr);
    EXPECT_EQ(m_end.codes, std::vector<int>{0}); // the first run's end alone
}

// Follows one error through the whole chain. The mail account is stored before the start, the
// failing step runs twice because the first dialog is answered with Retry, and the second answer
// leads to one log row, one mail and exit code 0.
TEST_F(ShellDemoTest, ARaisedErrorShowsTheDialogWithRetryThenIsLoggedMailedAndEndsTheProduct)
{
    const tt::test::TestCertificate& certificate = tt::test::loopbackCertificate();
    ASSERT_TRUE(certificate.made());
    // The mail client must trust the test's own certificate or the TLS connection to the local
    // server would be refused. The setting is process-wide, so the end of the test clears it.
    tt::mail::setDefaultTrustedCertificates(certificate.certificate());
    tt::test::SmtpTestServer server(
        {&certificate, tt::test::SmtpTestServer::kUser, tt::test::SmtpTestServer::kPassword, false});
    ASSERT_TRUE(server.started()) << server.why().toStdString();

    demo_app app;
    DemoOptions o = options(1705);
    // The site's mail account and the support mailbox, in the demo's own folder.
    ASSERT_TRUE(QDir().mkpath(o.folder + u"DATA"_s));
    // The folders are switched to the demo's before the start, so the common database is created
    // where the product will look for its mail account.
    tt::FolderGlobals g = tt::FolderGlobals::forProgramFolder(o.folder, u"DEMO"_s);
    g.siteDatabase = g.gcDefaultDataPath + u"QLSCommon.db"_s;
    tt::setFolders(g);
    ASSERT_OK(tt::ensureCommonDatabase());
    {
        // The block closes this session before the product starts.
        auto session = tt::data::DataSession::create();
        ASSERT_OK(session);
        auto db = (*session)->openDatabase(tt::commonDatabasePath(), tt::commonSchema());
        ASSERT_OK(db);
        auto site = (*session)->openTable(**db, u"SiteInfo"_s);
        ASSERT_OK(site);
        // Replace writes to the current row, and a new table may have none.
        if ((*site)->Eof())
            ASSERT_OK((*site)->AppendBlank());
        // The password is stored in protected form, bound to the demo's data path, since that is
        // the form the mail code has to read back.
        const QString stored =
            tt::protectSecret(tt::test::SmtpTestServer::kPassword, g.gcDefaultDataPath).value();
        ASSERT_OK((*site)->Replace({{u"SiteName"_s, Value(u"Main Street Dental"_s)},
                                    {u"cSMTP_Server"_s, Value(u"127.0.0.1"_s)},
                                    {u"cSMTP_Username"_s, Value(tt::test::SmtpTestServer::kUser)},
                                    {u"cSMTP_Password"_s, Value(stored)},
                                    {u"iSMTP_Port"_s, Value(server.port())}}));
    }
    ASSERT_TRUE(startDemo(app, o));
    // Address and user are set on the running product, before ReadEvents lets the error come up.
    tt::SetAppSetting(u"FLAGS"_s, u"ERROR_REPORT_ADDRESS"_s, Value(u"support@maker.test"_s));
    ASSERT_TRUE(app.user()->setUserId(u"MARY"_s));
    app.user()->Email = u"mary@practice.test"_s;

    // The real dialog: Retry once (the step runs again and fails again), then Ok.
    struct Seen
    {
        QString code;
        bool retryOffered = false;
    };
    std::vector<Seen> seen;
    // A timer goes on firing while a dialog runs its own event loop, so it can answer from inside
    // ReadEvents.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<frmError*>(w);
            // A dialog already answered may still be visible at the next tick, 10 ms later; the
            // property keeps it from being clicked twice.
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            // Marked before the click, because the click can run the step again and bring up
            // another dialog before it returns.
            dialog->setProperty("answered", true);
            // Recorded before the button is chosen: a size of 1 means the first dialog, which gets
            // Retry, and a size of 2 the second, which gets Ok.
            seen.push_back({dialog->txtErrorCode->text(), dialog->cmdRetry->isEnabled()});
            dialog->edtUserMessage->setPlainText(u"Clicked Save."_s);
            (seen.size() == 1 ? dialog->cmdRetry : dialog->cmdOK)->click();
        }
    });
    answer.start();
    app.ReadEvents(); // until the shut-down ends the loop
    answer.stop();

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.code, u"1705"_s);
        EXPECT_TRUE(s.retryOffered);
    }
    const auto logged = loggedErrors();
    // Two failures but one row: the attempt answered with Retry is not logged.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, 1705);
    EXPECT_TRUE(logged[0].second.contains(u"DemoStep"_s)) << logged[0].second.toStdString();
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
    EXPECT_EQ(tt::goApp(), nullptr);
    EXPECT_EQ(tt::goErrorHandler(), nullptr);

    const QList<QJsonObject> messages = server.messages();
    // Likewise one mail, for the error that was not retried.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][u"tls"_s].toBool());
    EXPECT_EQ(messages[0][u"subject"_s].toString(), u"Shell Demo (v1.0) ERROR:  Main Street Dental"_s);
    const QString text = messages[0][u"parts"_s].toArray()[0][u"text"_s].toString();
    EXPECT_TRUE(text.contains(u"Clicked Save."_s));
    // The report carries the user's words, but the mail password must not turn up in its text.
    EXPECT_FALSE(text.contains(tt::test::SmtpTestServer::kPassword));
    tt::mail::setDefaultTrustedCertificates({});
}

// Starts the built executable as a separate process, so the exit codes here are real ones and not
// those of the recording process control.
TEST(ShellDemoProgram, StartsAndEndsWithZeroAndRejectsWrongArguments)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this variable set the program ends by itself; otherwise the wait below would run out
    // after 60 seconds.
    env.insert(u"TT_QUIT_AFTER_START"_s, u"1"_s);
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(TT_SHELL_DEMO), {folder.path(), u"--init"_s});
    ASSERT_TRUE(demo.waitForFinished(60000));
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"DATA/QLSCommon.db"_s)));

    // "many" is not a number, so the program must refuse its arguments with exit code 2. The same
    // QProcess is used again, which is allowed once the first run has finished.
    demo.start(QStringLiteral(TT_SHELL_DEMO), {folder.path(), u"--raise"_s, u"many"_s});
    ASSERT_TRUE(demo.waitForFinished(60000));
    EXPECT_EQ(demo.exitCode(), 2);
}

} // namespace
