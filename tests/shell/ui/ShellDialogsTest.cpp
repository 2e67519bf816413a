/*
 * Drives the shell's small windows directly, without starting a product. What they show comes from
 * the application object, so the tests create and destroy a DemoApp to move between "no
 * application" and "an application with known texts". The tips tests also write their own table
 * into the help folder of a temporary program folder, which must exist first. The last two tests
 * need neither: one checks the resizing arithmetic on plain widgets, the other how a splash is
 * opened.
 */
#include "libs/common/ErrorCommand.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "shell/ShellApplication.h"
#include "shell/ui/ProportionalResize.h"
#include "shell/ui/about.h"
#include "shell/ui/base_splash.h"
#include "shell/ui/tips.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ResultAsserts.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tt::shell;
using tt::Value;

namespace {

// Registers itself as the application object for as long as it lives, so its scope decides what a
// window sees. A window meant to find it must be created after it.
class DemoApp : public ShellApplication
{
public:
    DemoApp() { tt::setApplicationObject(this); }
    ~DemoApp() override { tt::setApplicationObject(nullptr); }
    QString icAppName() const override { return u"DEMO"_s; }
    QString icSystemName() const override { return u"Shell Demo"_s; }
    QString icVersion() const override { return u"1.0"_s; }
    QString icDefaultDataDir() const override { return tt::folders().gcDefaultDataPath; }
    QString icCopyright() const override { return u"Copyright 2026 Tavrel"_s; }
    QString icTrademark() const override { return u"Shell Demo is ours"_s; }
};

// Adds one row per text to the tips table, in the order given; the tests rely on that order for
// first and last. Callers wrap it in ASSERT_NO_FATAL_FAILURE, because an ASSERT in here ends just
// this function.
void writeTips(const QStringList& texts)
{
    // The help folder is not taken for granted; the table file needs it.
    ASSERT_TRUE(QDir().mkpath(tt::folders().gcHelpPath));
    auto session = tt::data::DataSession::create();
    ASSERT_OK(session);
    const tt::data::TableSchema schema{u"Tips"_s, {tt::data::FieldDef::memo(u"mTip"_s)}, {}};
    auto table = tt::data::openFreeTable(**session, tt::folders().gcHelpPath + u"Tips.db"_s, schema);
    ASSERT_OK(table);
    for (const QString& t : texts)
        ASSERT_OK((*table)->insertRow({{u"mTip"_s, Value(t)}}));
}

TEST(AboutDialog, ShowsTheProductAndStartsItsSystemInformationProgram)
{
    {
        // No application object exists yet, so the dialog keeps its placeholder texts.
        about plain;
        EXPECT_EQ(plain.windowTitle(), u"About"_s);
        EXPECT_EQ(plain.lblAppName->text(), u"Your application name"_s);
        EXPECT_EQ(plain.lblVersion->text(), u"Version #"_s);
        EXPECT_FALSE(plain.cmdSysInfo->isEnabled()); // no program named
    }
    DemoApp app;
    tt::test::ProgramFolder folder;
    // A named program enables the button even though no such file exists; that comes out on the
    // click.
    about dialog(nullptr, folder.file(u"no-such-tool"_s));
    EXPECT_EQ(dialog.lblAppName->text(), u"Shell Demo"_s);
    EXPECT_EQ(dialog.lblVersion->text(), u"Version 1.0"_s);
    EXPECT_EQ(dialog.lblCopyright->text(), u"Copyright 2026 Tavrel"_s);
    EXPECT_EQ(dialog.lblTrademark->text(), u"Shell Demo is ours"_s);
    ASSERT_TRUE(dialog.cmdSysInfo->isEnabled());
    QList<int> handed;
    // Takes the error in place of a dialog and answers Ignore, so the click returns and the number
    // can be checked.
    tt::fw::ScopedErrorCommand command([&](const tt::fw::ErrorCall& call) {
        handed << call.nError;
        return tt::fw::ErrorAnswer::Ignore;
    });
    dialog.cmdSysInfo->click();
    EXPECT_EQ(handed, QList<int>{1});

    // A program that is there runs, without the dialog waiting for it.
    folder.write(u"tool"_s, "#!/bin/sh\ntouch \"$0.ran\"\n");
    // A script needs the right to be read as well as run, since the shell opens the file itself.
    QFile(folder.file(u"tool"_s)).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The path is read at the click, so the open dialog can be pointed at another program.
    dialog.cMSInfoDir = folder.file(u"tool"_s);
    dialog.cmdSysInfo->click();
    // Still the one error from the missing program: this start raised none.
    EXPECT_EQ(handed.size(), 1);
    QElapsedTimer waited;
    waited.start();
    // The script runs on its own, so its marker file, the script's path with ".ran" added, may
    // appear late. Polling stops when it is there or after 10 seconds.
    while (!QFile::exists(folder.file(u"tool.ran"_s)) && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(folder.file(u"tool.ran"_s)));
}

// Walks through the window's states in order: no application, an application without a table, then
// a table of four tips, with the draw tried from the first tip, the last tip and past the end.
TEST(TipsWindow, ShowsATipAndMovesOnByChance)
{
    tt::test::ProgramFolder folder;
    tt::os::InstantClock clock;
    tt::os::ScopedClock scoped(clock);
    {
        tips window; // no application object: no caption, no table
        ASSERT_TRUE(window.Init());
        EXPECT_TRUE(window.windowTitle().isEmpty());
        EXPECT_EQ(window.tipsTable(), nullptr);
        // Without a table this must do nothing, not fail.
        window.NextTip();
        EXPECT_TRUE(window.currentTip().isEmpty());
    }
    DemoApp app;
    {
        tips window; // the table is missing: the window refuses itself
        EXPECT_FALSE(window.Init());
    }
    ASSERT_NO_FATAL_FAILURE(writeTips({u"First"_s, u"Second"_s, u"Third"_s, u"Last"_s}));
    tips window;
    ASSERT_TRUE(window.Init());
    EXPECT_EQ(window.windowTitle(), u"Tips for Shell Demo"_s);
    EXPECT_EQ(window.currentTip(), u"First"_s);
    EXPECT_EQ(window.edtMessage->toPlainText(), u"First"_s);
    // From the first tip the draw goes forward 0 to 3 tips; the clock seeds it.
    QSet<QString> seen;
    // Back to the first tip each round, so all 20 draws start from the same place and differ by
    // the clock alone.
    for (int i = 0; i < 20; ++i) {
        ASSERT_OK(window.tipsTable()->GoTop());
        clock.advance(std::chrono::milliseconds(137));
        window.NextTip();
        seen << window.currentTip();
        EXPECT_EQ(window.edtMessage->toPlainText(), window.currentTip());
    }
    // The test fixes no sequence, just that the draws do not all land on the same tip.
    EXPECT_GE(seen.size(), 2);
    // On the last tip the next one is the last again, whatever is drawn.
    ASSERT_OK(window.tipsTable()->GoBottom());
    for (int i = 0; i < 5; ++i) {
        clock.advance(std::chrono::milliseconds(911));
        window.NextTip();
        EXPECT_EQ(window.currentTip(), u"Last"_s);
    }
    // Past the last tip: the first.
    ASSERT_OK(window.tipsTable()->GoBottom());
    // One step beyond the last row puts the table at its end, where no tip is current.
    ASSERT_OK(window.tipsTable()->Skip());
    window.NextTip();
    EXPECT_EQ(window.currentTip(), u"First"_s);
}

TEST(TipsWindow, ContinueHandsTheChoiceToTheSecurityManager)
{
    // Grants everything and records the choices handed to SetUserTips, the one call this test is
    // about.
    struct Security : tt::SecurityManager
    {
        bool Granted(const QString&, const QString&) const override { return true; }
        bool IsSecure(const QString&) const override { return false; }
        void LoadRights() override {}
        void LoadSecure() override {}
        void SetUserTips(bool showTips) override { kept.push_back(showTips); }
        std::vector<bool> kept;
    } security;
    // The manager can be left null, which covers a product without security as well.
    struct WithSecurity : DemoApp
    {
        tt::SecurityManager* manager = nullptr;
        tt::SecurityManager* oSecurityMgr() const override { return manager; }
    };
    tt::test::ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(writeTips({u"Only"_s}));
    {
        WithSecurity app; // no security manager: the choice goes nowhere, the window closes
        tips window;
        ASSERT_TRUE(window.Init());
        window.show();
        window.cmdContinue->click();
        EXPECT_FALSE(window.isVisible());
    }
    WithSecurity app;
    app.manager = &security;
    // A new window for each choice, because Esc closes the one before. The recorded list must then
    // be true, false, in that order.
    for (bool checked : {true, false}) {
        tips window;
        ASSERT_TRUE(window.Init());
        window.show();
        window.chkShowTipsAtStartup->setChecked(checked);
        QTest::keyClick(&window, Qt::Key_Escape); // Esc is Continue
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(security.kept, (std::vector<bool>{true, false}));
}

TEST(TipsWindow, ATableOfOneTipShowsItAgain)
{
    tt::test::ProgramFolder folder;
    DemoApp app;
    ASSERT_NO_FATAL_FAILURE(writeTips({u"Only"_s}));
    tips window;
    ASSERT_TRUE(window.Init());
    // With one row there is nothing to move forward to, so the draw must stay on it.
    window.NextTip();
    EXPECT_EQ(window.currentTip(), u"Only"_s);
}

// Ratios are taken from the size at registration, not from the last resize: after 800 by 400, a
// window of 1200 by 300 is still measured against 400 by 200, which gives 3 and 1.5.
TEST(ProportionalResize, TwiceTheSizeDoublesEveryControlAndFontsFollowTheSmallerRatio)
{
    QWidget window;
    window.resize(400, 200);
    auto* label = new QLabel(u"Did you know"_s, &window);
    label->setGeometry(10, 20, 100, 30);
    QFont f = label->font();
    f.setPointSize(10);
    label->setFont(f);
    auto* group = new QGroupBox(&window);
    group->setGeometry(200, 50, 150, 100);
    auto* inner = new QPushButton(u"Next"_s, group);
    inner->setGeometry(5, 10, 60, 20);
    ProportionalResize sizes;
    // Must come after the geometry and fonts are set, since these become the base for later sizes.
    sizes.RegisterControls(&window);

    window.resize(800, 400);
    EXPECT_TRUE(sizes.ResizeControls(&window));
    EXPECT_EQ(label->geometry(), QRect(20, 40, 200, 60));
    EXPECT_EQ(group->geometry(), QRect(400, 100, 300, 200));
    // A child of the group scales within its parent by the same ratios: 5, 10, 60, 20 becomes 10,
    // 20, 120, 40.
    EXPECT_EQ(inner->geometry(), QRect(10, 20, 120, 40));
    EXPECT_EQ(label->font().pointSize(), 20);

    window.resize(1200, 300); // w 3, h 1.5: fonts follow 1.5
    EXPECT_TRUE(sizes.ResizeControls(&window));
    EXPECT_EQ(label->geometry(), QRect(30, 30, 300, 45));
    EXPECT_EQ(label->font().pointSize(), 15);

    // Both ratios are 0.01, so a 10 point font would come to 0.1 point. The false result reports
    // this, and the label keeps its 15 points.
    window.resize(4, 2); // a font below one point: the previous ratios hold for fonts
    EXPECT_FALSE(sizes.ResizeControls(&window));
    EXPECT_EQ(label->font().pointSize(), 15);
}

// A splash keeps its opener but gets form id 0, and it has no window frame.
TEST(SplashWindow, IsNeitherRegisteredNorCounted)
{
    QObject opener;
    auto* splash = tt::fw::base_form::open<base_splash>(0, &opener);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->callingObject.data(), &opener);
    EXPECT_EQ(splash->inFormId, 0);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The window came from open as a plain pointer, so the test lets go of it itself.
    splash->Release();
}

} // namespace
