#include "libs/common/ObjectErrorProtocol.h"
#include "libs/common/base_custom.h"
#include "programs/common/AppObject.h"
#include "tests/libs/common/DisplayCapture.h"
#include "tests/libs/common/Printers.h"
#include "tests/support/ScriptedUi.h"

#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tt;
using namespace tt::fw;

namespace {

// A framework object whose hook can be told to take errors.
class Probe : public base_custom
{
public:
    Probe() { setObjectName(QStringLiteral("oProbe")); }
    bool takes = false;
    QStringList hookCalls;
    bool HandleError(int nError, const QString& cMethod, int nLine) override
    {
        hookCalls << QStringLiteral("%1 %2 %3").arg(nError).arg(cMethod).arg(nLine);
        return takes;
    }
};

// A step that fails `failures` times with error 1705, then succeeds.
struct FlakyStep
{
    int failures = 0;
    int runs = 0;
    Status operator()()
    {
        ++runs;
        if (runs <= failures)
            return fail(QStringLiteral("File access is denied."), 1705);
        return {};
    }
};

struct RecordingHandler : ErrorHandlerObject
{
    QObject* errorObject = nullptr;
    int retriesSucceeded = 0;
    void setErrorObject(QObject* o) override { errorObject = o; }
    void retrySucceeded() override { ++retriesSucceeded; }
};

} // namespace

TEST(ObjectErrorProtocol, RoutesAFailureByTheAnswerItGets)
{
    struct Case
    {
        const char* name;
        bool hookTakes;
        std::optional<std::vector<ErrorAnswer>> commandAnswers; // none: no command installed
        int failures;
        bool succeeds;
        int runs;
        ErrorAnswer lastAnswer;
        bool shown;
    };
    const std::vector<Case> cases{
        {"hook takes it", true, std::vector{ErrorAnswer::Retry}, 1, false, 1, ErrorAnswer::Ignore, false},
        {"retry, then success", false, std::vector{ErrorAnswer::Retry, ErrorAnswer::Retry}, 2, true, 3,
         ErrorAnswer::Ignore, false},
        {"ignore", false, std::vector{ErrorAnswer::Ignore}, 5, false, 1, ErrorAnswer::Ignore, false},
        {"cancel", false, std::vector{ErrorAnswer::Cancel}, 5, false, 1, ErrorAnswer::Cancel, false},
        {"no command", false, std::nullopt, 5, false, 1, ErrorAnswer::Ignore, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedUi ui;
        if (c.shown)
            ui.expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("oProbe : Load")).style(16);
        Probe probe;
        probe.takes = c.hookTakes;
        QList<ErrorCall> calls;
        std::optional<ScopedErrorCommand> command;
        if (c.commandAnswers)
            command.emplace([&calls, answers = *c.commandAnswers](const ErrorCall& call) {
                calls.append(call);
                return answers.at(size_t(calls.size() - 1));
            });

        FlakyStep step{c.failures};
        const Status result = probe.runStep(QStringLiteral("Load"), std::ref(step));

        EXPECT_EQ(bool(result), c.succeeds);
        EXPECT_EQ(step.runs, c.runs);
        EXPECT_EQ(probe.hookCalls.size(), c.runs - (c.succeeds ? 1 : 0));
        if (!c.succeeds) {
            EXPECT_EQ(result.error().number, 1705);
            EXPECT_EQ(probe.lastErrorAnswer(), c.lastAnswer);
        }
        if (c.commandAnswers && !c.hookTakes) {
            ASSERT_FALSE(calls.isEmpty());
            EXPECT_EQ(calls[0].nError, 1705);
            EXPECT_EQ(calls[0].cMethod, QStringLiteral("Load"));
            EXPECT_EQ(calls[0].cMessage, QStringLiteral("File access is denied."));
            EXPECT_GT(calls[0].nLine, 0);
            EXPECT_EQ(calls[0].object, &probe);
        } else {
            EXPECT_TRUE(calls.isEmpty());
        }
        // The object keeps the latest error only, whoever took it.
        ASSERT_EQ(probe.aErrors().size(), 4);
        EXPECT_EQ(probe.aErrors()[0], Value(1705));
        EXPECT_EQ(probe.aErrors()[2], Value(QStringLiteral("Load")));
    }
}

using test::DisplayCapture;

TEST(ObjectErrorProtocol, WithoutACommandShowsTheComposedTextOfTheObject)
{
    DisplayCapture display;
    Probe probe;
    // clang-format off
    const int line = __LINE__; auto r = probe.runStep(QStringLiteral("SaveData"), [] { return Result<int>(fail(QStringLiteral("Boom"), 12)); });
    // clang-format on
    EXPECT_FALSE(r);
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_EQ(display.shown[0], QStringLiteral("Error : 12 oProbe : SaveData\rLine No.: %1\rBoom").arg(line));

    // An exception counts as a failure of the step; the object without a name shows its class.
    base_custom unnamed;
    auto thrown =
        unnamed.runStep(QStringLiteral("Init"), []() -> Status { throw std::runtime_error("bad index"); });
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().number, kRaisedError);
    ASSERT_EQ(display.shown.size(), 2);
    EXPECT_TRUE(display.shown[1].startsWith(QStringLiteral("Error : 1098 base_custom : Init\r")));
    EXPECT_TRUE(display.shown[1].endsWith(QStringLiteral("\rbad index")));
}

TEST(ObjectErrorProtocol, TheCommandLearnsTheObjectAndIsNeverReentered)
{
    DisplayCapture display;
    RecordingHandler handler;
    setErrorHandlerObject(&handler);
    Probe probe;
    Probe inner;
    inner.setObjectName(QStringLiteral("oInner"));
    int commandRuns = 0;
    {
        ScopedErrorCommand command([&](const ErrorCall&) {
            ++commandRuns;
            // An error inside the command itself goes to the display, not to the command.
            (void)inner.runStep(QStringLiteral("Log"),
                                [] { return Status(fail(QStringLiteral("Disk full"), 1104)); });
            return ErrorAnswer::Ignore;
        });
        (void)probe.runStep(QStringLiteral("Load"), [] { return Status(fail(QStringLiteral("x"), 1705)); });
        EXPECT_EQ(handler.errorObject, &probe); // set before the command ran; the display sets nothing
    }
    EXPECT_EQ(commandRuns, 1);
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown[0].startsWith(QStringLiteral("Error : 1104 oInner : Log")));
    EXPECT_FALSE(errorCommand()); // the scope put back "none"

    // A hook that takes the error leaves the handler's object alone.
    handler.errorObject = nullptr;
    probe.takes = true;
    ScopedErrorCommand command([](const ErrorCall&) { return ErrorAnswer::Ignore; });
    (void)probe.runStep(QStringLiteral("Load"), [] { return Status(fail(QStringLiteral("x"), 1705)); });
    EXPECT_EQ(handler.errorObject, nullptr);
    setErrorHandlerObject(nullptr);
}

TEST(ObjectErrorProtocol, StepsStandInTheCallingChainWhileTheyRun)
{
    Probe outer;
    Probe inner;
    inner.setObjectName(QStringLiteral("oInner"));
    std::vector<CallFrame> seen;
    int innerLine = 0;
    EXPECT_TRUE(callStack().empty());
    const bool ran = outer.guard(QStringLiteral("Click"), [&] {
        // clang-format off
        innerLine = __LINE__; (void)inner.runStep(QStringLiteral("SaveData"), [&] { seen = callStack(); return Status(); });
        // clang-format on
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].program, QStringLiteral("oProbe.Click"));
    EXPECT_EQ(seen[1].program, QStringLiteral("oInner.SaveData"));
    EXPECT_EQ(seen[1].line, innerLine);
    EXPECT_FALSE(seen[1].lineText.isEmpty());
    EXPECT_TRUE(callStack().empty()); // gone with the steps, also after a failure

    DisplayCapture display;
    (void)outer.runStep(QStringLiteral("Load"), [] { return Status(fail(QStringLiteral("x"), 12)); });
    EXPECT_TRUE(callStack().empty());
}

TEST(ObjectErrorProtocol, TheHandlerHearsOfARetryThatSucceeded)
{
    RecordingHandler handler;
    setErrorHandlerObject(&handler);
    Probe probe;
    int answers = 0;
    ScopedErrorCommand command(
        [&](const ErrorCall&) { return ++answers <= 2 ? ErrorAnswer::Retry : ErrorAnswer::Cancel; });

    FlakyStep once{1};
    EXPECT_TRUE(probe.runStep(QStringLiteral("Load"), std::ref(once)));
    EXPECT_EQ(handler.retriesSucceeded, 1);

    FlakyStep plain{0};
    EXPECT_TRUE(probe.runStep(QStringLiteral("Load"), std::ref(plain)));
    EXPECT_EQ(handler.retriesSucceeded, 1); // no retry, nothing to tell

    FlakyStep stubborn{5}; // retried once more, then cancelled
    EXPECT_FALSE(probe.runStep(QStringLiteral("Load"), std::ref(stubborn)));
    EXPECT_EQ(handler.retriesSucceeded, 1);

    answers = 0;
    int throws = 1;
    EXPECT_TRUE(probe.guard(QStringLiteral("Click"), [&] {
        if (throws-- > 0)
            throw std::runtime_error("busy");
    }));
    EXPECT_EQ(handler.retriesSucceeded, 2);
    setErrorHandlerObject(nullptr);
}
