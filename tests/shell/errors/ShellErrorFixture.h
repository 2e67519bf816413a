#pragma once

#include "platform/core/Error.h"
#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/os/ProcessControl.h"
#include "programs/common/AppObject.h"
#include "programs/common/FormsByName.h"
#include "shell/base_user.h"
#include "shell/errors/MachineInfo.h"
#include "shell/errors/base_error_handler.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tt::shell {

// How the user leaves the error dialog.
enum class Press { Retry, Ok, Close };

struct Shown
{
    int number = 0;
    QString message;
    int line = 0;
    QString program;
    bool retryOffered = false;
};

// The error dialog, answered from a list of presses as the real window would: Retry only
// where the window offers it (otherwise Ok), the typed text kept by both buttons and lost
// with the close box.
struct DialogScript
{
    std::deque<Press> presses;
    std::vector<Shown> shown;
    std::function<void(int shownSoFar)> onShow;
    QString typed = QStringLiteral("typed by the user");

    // The window's answer to the arguments it was opened with, as a record object.
    Value answer(const std::vector<Value>& args);
};

// A suite product's application object as the handler uses it; its shut-down ends the
// process through the (recording) process control.
class TestApp : public ApplicationObject
{
public:
    QString icAppName() const override { return QStringLiteral("DEMO"); }
    QString icSystemName() const override { return QStringLiteral("Shell Demo"); }
    QString icVersion() const override { return QStringLiteral("1.0"); }
    UserObject* oUser() const override { return const_cast<base_user*>(&user); }
    void KillApp() override;

    base_user user;
    int kills = 0;
};

struct LoggedRow
{
    int errorCode = 0;
    QString message;
    QString userId;
    QString userMsg;
    int lineNumber = 0;
    QString program;
    QString sysInfo;
};

// One program at the moment of an error: its folder, a scripted user interface and error
// dialog, an instant clock, a recording process end, fixed machine figures, and, when
// started, the handler (with or without the application object).
class Moment
{
public:
    explicit Moment(bool withApp);
    ~Moment();

    // Creates and initialises the handler (development: it asks before the shut-down).
    void start(bool withHandler, bool development);

    std::vector<int> retryPauses() const; // the counts the retry pauses showed, in order
    int loggedRows() const;
    LoggedRow lastRow() const;
    int kills() const { return app ? app->kills : 0; }
    const std::vector<int>& terminations() const { return processEnd.codes; }

    test::ProgramFolder folder;
    test::ScriptedUi ui;
    ScopedNamedForm errorWindow;
    os::InstantClock clock;
    os::RecordingProcessControl processEnd;
    DialogScript dialog;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<base_error_handler> handler;

private:
    os::ScopedClock m_scopedClock{clock};
    os::ScopedProcessControl m_scopedEnd{processEnd};
    FixedMachineInfo m_machine;
};

// A table another workstation holds while it writes: a write from here waits 50 ms and
// fails with 1705.
class Lock
{
public:
    explicit Lock(Moment& m) : m_moment(m) {}
    void take();
    void release();
    Status write();

private:
    Moment& m_moment;
    std::unique_ptr<data::DataSession> m_holder;
    std::unique_ptr<data::DataSession> m_writer;
};

// A machine source that throws, as a failing part of the runtime would.
class ThrowingMachineInfo final : public MachineInfoSource
{
public:
    MachineInfo read() const override;
};

// The counts 1 to n.
std::vector<int> upTo(int n);

// Writes the values into the site row of the suite's common database (made when missing),
// which becomes the site database of the mail and the error report.
void writeSiteRow(const std::vector<std::pair<QString, Value>>& values);

class ShellErrorFixture : public ::testing::Test
{};

} // namespace tt::shell
