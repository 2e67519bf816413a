// The error log: made when missing or gone, two workstations appending at once, and a log or
// a mail server that fails.

#include "shell/errors/ErrorLog.h"

#include "libs/common/base_custom.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Process.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteSchema.h"
#include "shell/errors/base_error_handler.h"
#include "tests/shell/errors/ShellErrorFixture.h"
#include "tests/support/ResultAsserts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tt::shell;
using tt::Status;
using tt::Value;
namespace data = tt::data;

namespace {

Status failWith(int number)
{
    return tt::fail(u"Injected failure"_s, number);
}

// One error the handler logs. A logged error ends the program, whose error command then stays
// cleared: a later error stands for the next run of the program, with the command afresh.
void failOnce(Moment& m, int number = 12)
{
    if (m.handler && !tt::fw::errorCommand()) {
        ASSERT_TRUE(m.handler->Init());
    }
    tt::fw::base_custom worker;
    m.dialog.presses.push_back(Press::Ok);
    EXPECT_FALSE(worker.runStep(u"SaveData"_s, [&] { return failWith(number); }));
}

using ErrorLogTest = ShellErrorFixture;

TEST_F(ErrorLogTest, IsMadeWhenMissingAndAgainWhenItsFileWent)
{
    Moment m(false);
    const QString file = m.folder.file(u"ERRORLOG.db"_s);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    EXPECT_TRUE(QFile::exists(file)); // made by the handler's start
    failOnce(m, 12);
    EXPECT_EQ(m.loggedRows(), 1);

    // Deleted while the handler holds it open: the next row goes into a new file, not into
    // the one that went.
    ASSERT_TRUE(QFile::remove(file));
    failOnce(m, 13);
    EXPECT_EQ(m.loggedRows(), 1);
    EXPECT_EQ(m.lastRow().errorCode, 13);

    // Closed by other code: opened again.
    m.handler->Destroy();
    failOnce(m, 14);
    EXPECT_EQ(m.loggedRows(), 2);

    // The program name is cut to the field's 60 characters.
    ASSERT_TRUE(m.handler->Init());
    tt::fw::base_custom worker;
    m.dialog.presses.push_back(Press::Ok);
    (void)worker.runStep(QString(70, u'p'), [] { return failWith(15); });
    EXPECT_EQ(m.lastRow().program, QString(60, u'p'));
}

TEST_F(ErrorLogTest, TwoWorkstationsAppendingAtOnceLoseNoRow)
{
    Moment m(false);
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    const QString writer = QStringLiteral(TT_ERROR_LOG_WRITER);
    constexpr int kEach = 150;
    const auto run = [&] {
        return tt::os::runProcess(tt::os::ProcessRequest{
            writer, {m.folder.path(), QString::number(kEach)}, {}, std::chrono::minutes(3)});
    };
    std::optional<tt::Result<tt::os::ProcessResult>> first;
    std::thread other([&] { first = run(); });
    auto second = run();
    other.join();
    ASSERT_TRUE(first && *first && second);
    EXPECT_TRUE((*first)->succeeded()) << (*first)->standardError.toStdString();
    EXPECT_TRUE(second->succeeded()) << second->standardError.toStdString();
    EXPECT_EQ(m.loggedRows(), 2 * kEach);

    // Every message of both writers, once each.
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    ErrorLog log(**session, m.folder.path());
    auto area = data::openFreeTable(**session, log.path(), ErrorLog::schema());
    ASSERT_OK(area);
    QMap<QString, int> seen;
    for (auto s = (*area)->GoTop(); s && !(*area)->Eof(); s = (*area)->Skip())
        ++seen[(*area)->Field(u"Message"_s).text()];
    EXPECT_EQ(seen.size(), kEach);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 2) << it.key().toStdString();
}

TEST_F(ErrorLogTest, ALogThatCannotBeWrittenOrADeadMailServerStillEndsInTheShutDown)
{
    {
        // No log can be made: the handler refuses itself.
        Moment m(true);
        ASSERT_TRUE(QDir().mkpath(m.folder.file(u"ERRORLOG.db/"_s)));
        base_error_handler handler;
        EXPECT_FALSE(handler.Init());
        EXPECT_EQ(tt::goErrorHandler(), nullptr);
        EXPECT_FALSE(tt::fw::errorCommand());
    }
    {
        // The log goes and its place is taken while the program runs: the row is lost, the
        // shut-down runs.
        Moment m(true);
        ASSERT_NO_FATAL_FAILURE(m.start(true, false));
        ASSERT_TRUE(QFile::remove(m.folder.file(u"ERRORLOG.db"_s)));
        ASSERT_TRUE(QDir().mkpath(m.folder.file(u"ERRORLOG.db/"_s)));
        failOnce(m);
        EXPECT_EQ(m.kills(), 1);
        EXPECT_FALSE(m.handler->ownErrors().isEmpty());
    }
    {
        // A mail server that is gone: the row is there, nothing is shown, the shut-down runs.
        Moment m(true);
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();
        ASSERT_NO_FATAL_FAILURE(writeSiteRow({{u"SiteName"_s, Value(u"Main Street Dental"_s)},
                                              {u"cSMTP_Server"_s, Value(u"127.0.0.1"_s)},
                                              {u"iSMTP_Port"_s, Value(port)}}));
        ASSERT_TRUE(m.app->user.setUserId(u"MARY"_s));
        m.app->user.Email = u"mary@practice.test"_s;
        tt::SetAppSetting(u"FLAGS"_s, u"ERROR_REPORT_ADDRESS"_s, Value(u"support@maker.test"_s));
        ASSERT_NO_FATAL_FAILURE(m.start(true, false));
        failOnce(m);
        EXPECT_EQ(m.loggedRows(), 1);
        EXPECT_EQ(m.lastRow().userId, u"MARY"_s);
        EXPECT_EQ(m.kills(), 1);
    }
}

} // namespace
