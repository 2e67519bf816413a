// The global error handler over real steps: a 1705 from a table another session holds, the
// other numbers injected, answered through a scripted error dialog.

#include "libs/common/base_custom.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/os/ProcessControl.h"
#include "shell/errors/base_error_handler.h"
#include "tests/libs/common/DisplayCapture.h"
#include "tests/shell/errors/ShellErrorFixture.h"
#include "tests/support/ResultAsserts.h"

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;
using namespace tt::shell;
using tt::Status;
using tt::Value;
using tt::fw::ErrorAnswer;
namespace data = tt::data;

namespace {

enum class CommandKind { NoCommand, Temporary, Handler };
enum class HandlerKind { NoHandler, WithoutApp, WithApp, DevelopmentApp };

struct Row
{
    const char* name;
    bool hookTakes;
    CommandKind command;
    HandlerKind handler;
    int error; // 1705: from a locked table; any other: injected
    std::vector<Press> presses;
    int releaseAfter = 0;    // the lock goes after that many dialogs (0: never)
    int developerAnswer = 0; // the answer to "Do you wish to kill Application?"; 0: not asked
    // expectations
    int dialogs;
    int runs;
    int pauses;
    int logged;
    int kills;
    bool succeeds;
    ErrorAnswer lastAnswer;
};

// A framework object whose step inserts a row into a table, or fails with an injected error.
class Worker : public tt::fw::base_custom
{
public:
    Worker() { setObjectName(u"oWorker"_s); }
    bool takes = false;
    bool HandleError(int, const QString&, int) override { return takes; }
};

class ErrorRoutingTest : public ShellErrorFixture
{};

TEST_F(ErrorRoutingTest, EachErrorTakesItsRoute)
{
    using enum CommandKind;
    using enum HandlerKind;
    using enum Press;
    const std::vector<Row> rows{
        // name, hook, command, handler, error, presses, release, developer,
        //   dialogs, runs, pauses, logged, kills, succeeds, last answer
        {"the hook takes it",
         true,
         Handler,
         WithApp,
         1705,
         {},
         0,
         0,
         0,
         1,
         0,
         0,
         0,
         false,
         ErrorAnswer::Ignore},
        {"no command: the display",
         false,
         NoCommand,
         NoHandler,
         1705,
         {},
         0,
         0,
         0,
         1,
         0,
         0,
         0,
         false,
         ErrorAnswer::Ignore},
        {"a temporary command",
         false,
         Temporary,
         WithApp,
         1705,
         {},
         0,
         0,
         0,
         1,
         0,
         0,
         0,
         false,
         ErrorAnswer::Ignore},
        {"four retries: the fourth logs",
         false,
         Handler,
         WithApp,
         1705,
         {Retry, Retry, Retry, Retry},
         0,
         0,
         4,
         4,
         3,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"a retry that succeeds",
         false,
         Handler,
         WithApp,
         1705,
         {Retry},
         1,
         0,
         1,
         2,
         1,
         0,
         0,
         true,
         ErrorAnswer::Ignore},
        {"1104, retry, then Ok",
         false,
         Handler,
         WithApp,
         1104,
         {Retry, Ok},
         0,
         0,
         2,
         2,
         1,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"1709, the close box",
         false,
         Handler,
         WithApp,
         1709,
         {Close},
         0,
         0,
         1,
         1,
         0,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"41 offers no retry",
         false,
         Handler,
         WithApp,
         41,
         {Ok},
         0,
         0,
         1,
         1,
         0,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"1523, the close box",
         false,
         Handler,
         WithApp,
         1523,
         {Close},
         0,
         0,
         1,
         1,
         0,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"another number",
         false,
         Handler,
         WithApp,
         12,
         {Ok},
         0,
         0,
         1,
         1,
         0,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
        {"the hook declines, start-up: no app",
         false,
         Handler,
         WithoutApp,
         1705,
         {Retry, Ok},
         0,
         0,
         2,
         2,
         1,
         1,
         0,
         false,
         ErrorAnswer::Cancel},
        {"start-up, another number",
         false,
         Handler,
         WithoutApp,
         12,
         {Close},
         0,
         0,
         1,
         1,
         0,
         1,
         0,
         false,
         ErrorAnswer::Cancel},
        {"development: the developer stays",
         false,
         Handler,
         DevelopmentApp,
         12,
         {Ok},
         0,
         tt::ui::kAnswerNo,
         1,
         1,
         0,
         1,
         0,
         false,
         ErrorAnswer::Ignore},
        {"development: the developer ends it",
         false,
         Handler,
         DevelopmentApp,
         1709,
         {Ok},
         0,
         tt::ui::kAnswerYes,
         1,
         1,
         0,
         1,
         1,
         false,
         ErrorAnswer::Cancel},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Moment m(r.handler == WithApp || r.handler == DevelopmentApp);
        tt::test::DisplayCapture display; // an error nothing takes
        ASSERT_NO_FATAL_FAILURE(m.start(r.handler != NoHandler, r.handler == DevelopmentApp));
        std::optional<tt::fw::ScopedErrorCommand> temporary;
        bool flag = true;
        if (r.command == Temporary)
            temporary.emplace([&flag](const tt::fw::ErrorCall&) {
                flag = false;
                return ErrorAnswer::Ignore;
            });
        if (r.command == NoCommand)
            tt::fw::setErrorCommand({});
        if (r.developerAnswer)
            m.ui.expectMessageBox(r.developerAnswer)
                .text(u"Do you wish to kill Application?"_s)
                .title(u"Developer Message"_s)
                .style(20);

        // The step: a row into a table another workstation holds (1705), or the injected error.
        Lock lock(m);
        if (r.error == 1705) {
            ASSERT_NO_FATAL_FAILURE(lock.take());
        }
        m.dialog.presses.assign(r.presses.begin(), r.presses.end());
        m.dialog.onShow = [&](int shown) {
            if (shown == r.releaseAfter)
                lock.release();
        };
        Worker worker;
        worker.takes = r.hookTakes;
        int runs = 0;
        const Status result = worker.runStep(u"SaveData"_s, [&]() -> Status {
            ++runs;
            if (r.error == 1705)
                return lock.write();
            return tt::fail(u"Injected failure"_s, r.error);
        });

        EXPECT_EQ(int(m.dialog.shown.size()), r.dialogs);
        for (const Shown& s : m.dialog.shown) {
            EXPECT_EQ(s.number, r.error);
            EXPECT_EQ(s.retryOffered, r.error == 1705 || r.error == 1104 || r.error == 1709);
            EXPECT_EQ(s.program, u"SaveData"_s);
            EXPECT_GT(s.line, 0);
        }
        EXPECT_EQ(runs, r.runs);
        EXPECT_EQ(m.retryPauses(), upTo(r.pauses));
        EXPECT_EQ(m.loggedRows(), r.logged);
        EXPECT_EQ(m.kills(), r.kills);
        EXPECT_EQ(m.terminations(), std::vector<int>(size_t(r.kills), 0));
        EXPECT_EQ(bool(result), r.succeeds);
        if (!r.succeeds) {
            EXPECT_EQ(worker.lastErrorAnswer(), r.lastAnswer);
        }
        EXPECT_EQ(display.shown.size(), r.command == NoCommand ? 1 : 0);
        EXPECT_EQ(flag, r.command != Temporary);
        if (r.command == Handler && m.handler) {
            EXPECT_EQ(m.handler->oErrorObject.data(), nullptr); // cleared once the error was dealt with
        }
        if (r.logged) {
            const LoggedRow row = m.lastRow();
            EXPECT_EQ(row.errorCode, r.error);
            EXPECT_EQ(row.program, u"SaveData"_s);
            EXPECT_EQ(row.userId, r.handler == WithoutApp ? u"0000"_s : QString());
            EXPECT_EQ(row.userMsg, r.presses.back() == Close ? QString() : u"typed by the user"_s);
            EXPECT_TRUE(row.sysInfo.startsWith(u"Error Number........: %1\r\n"_s.arg(r.error)));
        }
        EXPECT_TRUE(m.ui.verifyAllUsed());
    }
}

TEST_F(ErrorRoutingTest, ARetryThatSucceededStartsTheCountAfreshAndTheTextAnew)
{
    Moment m(true);
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    Lock lock(m);
    ASSERT_NO_FATAL_FAILURE(lock.take());
    Worker worker;
    m.dialog.presses = {Press::Retry};
    m.dialog.onShow = [&](int) { lock.release(); };
    ASSERT_TRUE(worker.runStep(u"SaveData"_s, [&] { return lock.write(); }));
    EXPECT_EQ(m.handler->n1705FailureCount, 0);
    EXPECT_EQ(m.handler->nLastError, 0);
    EXPECT_TRUE(m.handler->cSystemInfo.isEmpty());

    // A new 1705: the pauses count 1, 2, 3 again and its text is built anew.
    ASSERT_NO_FATAL_FAILURE(lock.take());
    m.dialog.onShow = {};
    m.dialog.presses = {Press::Retry, Press::Retry, Press::Retry, Press::Retry};
    m.clock.advance(std::chrono::minutes(3));
    EXPECT_FALSE(worker.runStep(u"SaveData"_s, [&] { return lock.write(); }));
    EXPECT_EQ(m.retryPauses(), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(m.loggedRows(), 1);
    EXPECT_TRUE(m.lastRow().sysInfo.contains(u"Time of Error.......: 01/02/2026 09:33:00 AM"_s));
    EXPECT_EQ(m.kills(), 1);
}

TEST_F(ErrorRoutingTest, AnErrorOfTheHandlersOwnWorkJoinsTheLogAndTheShutDownStillRuns)
{
    Moment m(true);
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    // Describing the moment fails: the machine source throws.
    ThrowingMachineInfo throwing;
    setMachineInfoSource(&throwing);
    Worker worker;
    m.dialog.presses = {Press::Ok};
    EXPECT_FALSE(worker.runStep(u"Load"_s, [] { return Status(tt::fail(u"x"_s, 12)); }));
    setMachineInfoSource(nullptr);
    ASSERT_EQ(m.loggedRows(), 1);
    EXPECT_TRUE(m.lastRow().sysInfo.contains(
        u"*** Errors while the error was handled:\r\nError 1098 in GetSystemInfo"_s))
        << m.lastRow().sysInfo.toStdString();
    EXPECT_EQ(m.kills(), 1);
}

} // namespace

namespace {

TEST_F(ErrorRoutingTest, ASecondHandlerLeavesTheFirstInPlaceAndIsNeverCalled)
{
    Moment m(true);
    ASSERT_NO_FATAL_FAILURE(m.start(true, false));
    base_error_handler second;
    ASSERT_TRUE(second.Init());
    EXPECT_EQ(tt::goErrorHandler(), m.handler.get());
    Worker worker;
    m.dialog.presses = {Press::Ok};
    EXPECT_FALSE(worker.runStep(u"Load"_s, [] { return Status(tt::fail(u"x"_s, 12)); }));
    EXPECT_EQ(m.handler->nLastError, 12);
    EXPECT_EQ(second.nLastError, 0);
    EXPECT_EQ(m.loggedRows(), 1);
}

} // namespace
