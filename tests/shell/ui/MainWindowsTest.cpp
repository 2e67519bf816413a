// The main windows' exit by run mode, their status line and size, and the timed message box.

#include "libs/common/ui/base_container.h"
#include "libs/common/ui/base_label.h"
#include "shell/base_system_mgr.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/mainform.h"
#include "shell/ui/messageonly_box.h"
#include "shell/ui/ql_mainform.h"
#include "tests/shell/ui/ShellAppFixture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

// Adds to the shared fixture a started application, access to its main window and the expected
// exit question.
class MainWindowsTest : public ShellAppFixture
{
public:
    // A product started with the main window of the class named, and made goApp.
    std::unique_ptr<base_app> start(const QString& mainClass)
    {
        // The caller must keep the returned pointer, because goApp() refers to the same object
        // without owning it. Null means that the start was refused.
        auto app = std::make_unique<base_app>();
        app->setIdentity(u"DEMO"_s, u"Shell Demo"_s);
        app->icMain = mainClass;
        if (!app->Init({Value(dataFolder()), Value(u"1.0"_s)}))
            return nullptr;
        tt::setApplicationObject(app.get());
        return app;
    }
    static QWidget* windowOf(const base_app& app)
    {
        auto* link = qobject_cast<MainWindowLink*>(app.mainWindowObject());
        return link ? link->window() : nullptr;
    }
    // Has to be called before the close it belongs to, because the scripted interface gives its
    // answers from the expectations already set.
    void expectExitQuestion(int answer)
    {
        m_ui.expectMessageBox(answer)
            .text(u"Exit Shell Demo:  Are you sure?"_s)
            .title(u"Shell Demo Alert!"_s)
            .style(tt::ui::kButtonsYesNo + tt::ui::kIconStop);
    }
};

// One window is closed twice, first with the answer No and then with Yes.
TEST_F(MainWindowsTest, TheCloseBoxAsksAtRunTimeAndEndsTheApplicationOnYes)
{
    auto app = start(u"std_main_form"_s);
    ASSERT_NE(app, nullptr);
    // A QPointer turns null if closing deletes the window, where a plain pointer would dangle.
    QPointer<QWidget> window = windowOf(*app);
    ASSERT_TRUE(window && window->isVisible());
    base_system_mgr* systems = app->oSystemsMgr();
    // Starts the timer, so that the test can see it running again after the answer No.
    ASSERT_TRUE(systems->EnableSystemCheck({Value(true)}));

    // No: the window stays and the check runs again with the interval it had.
    expectExitQuestion(tt::ui::kAnswerNo);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(systems->tmrSystem->Interval(), 60000);
    EXPECT_TRUE(systems->tmrSystem->Enabled());
    EXPECT_TRUE(systems->tmrSystem->isActive());
    EXPECT_TRUE(m_end.codes.empty());
    EXPECT_EQ(tt::goApp(), app.get());

    // Yes: the status text, then the shut-down ends the process once.
    expectExitQuestion(tt::ui::kAnswerYes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(m_ui.transientTexts().last(), u"Closing Application..."_s);
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
    EXPECT_EQ(tt::goApp(), nullptr);
}

// Calls CloseApp() directly instead of closing the window; its result is true for Yes and false
// for No.
TEST_F(MainWindowsTest, TheExitByACallReleasesTheWindowFirstAndReportsTheAnswer)
{
    auto app = start(u"std_main_form"_s);
    ASSERT_NE(app, nullptr);
    auto* form = qobject_cast<mainform*>(windowOf(*app));
    ASSERT_NE(form, nullptr);
    expectExitQuestion(tt::ui::kAnswerNo);
    EXPECT_FALSE(form->CloseApp());
    EXPECT_TRUE(form->isVisible());

    QPointer<mainform> watched = form;
    expectExitQuestion(tt::ui::kAnswerYes);
    EXPECT_TRUE(form->CloseApp());
    // Carries out a pending deletion now. The line below accepts either a deleted window or a
    // hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
}

// Covers the two cases without a question: development mode, and a window that has no application.
TEST_F(MainWindowsTest, InDevelopmentTheCloseEndsWithoutAQuestionAndWithoutAnApplicationItStays)
{
    setRuntimeEdition(1);
    auto app = start(u"std_main_form"_s);
    ASSERT_NE(app, nullptr);
    QPointer<QWidget> window = windowOf(*app);
    EXPECT_TRUE(window->close()); // no prompt is expected: the scripted interface fails on one
    EXPECT_EQ(m_ui.transientTexts().last(), u"Closing Application..."_s);
    EXPECT_EQ(tt::goApp(), nullptr);
    EXPECT_TRUE(m_end.codes.empty()); // the development process goes on

    // Without an application object: refused in development, closed at run time.
    std_main_form orphan;
    orphan.show();
    // close() is refused here, yet CloseApp() below returns true and the window still stays: its
    // result alone does not mean that the window is gone.
    EXPECT_FALSE(orphan.close());
    EXPECT_TRUE(orphan.isVisible());
    EXPECT_TRUE(orphan.CloseApp());
    EXPECT_TRUE(orphan.isVisible());
    // Back to run time, where the same window may close without an application.
    setRuntimeEdition(0);
    EXPECT_TRUE(orphan.close());
    EXPECT_FALSE(orphan.isVisible());
}

// Closing this kind of main window does not end the application: goApp() stays set and no end of
// the process is recorded.
TEST_F(MainWindowsTest, TheResizableMainWindowClosesLikeAnyWindowAndTheApplicationRuns)
{
    auto app = start(u"std_ql_main_form"_s);
    ASSERT_NE(app, nullptr);
    QPointer<QWidget> window = windowOf(*app);
    ASSERT_NE(qobject_cast<ql_mainform*>(window.data()), nullptr);
    EXPECT_EQ(window->windowTitle(), u"Shell Demo (v1.0)"_s);
    // The message goes through the application's link to the window and is read back the same way.
    app->mainWindow()->SetMessage(u"Saved."_s);
    EXPECT_EQ(app->mainWindow()->lblMessageText(), u"Saved."_s);
    EXPECT_TRUE(window->close()); // no question
    EXPECT_EQ(tt::goApp(), app.get());
    EXPECT_TRUE(m_end.codes.empty());
}

// The text is shown by two labels, the second being a shadow of the first, so both must change
// together, also when the text is emptied.
TEST_F(MainWindowsTest, TheStatusLineShowsTwiceAndTheWindowKeepsItsLeastSize)
{
    std_main_form form;
    form.SetMessage(u"Posting claims..."_s);
    EXPECT_EQ(form.lblMessageText->text(), u"Posting claims..."_s);
    EXPECT_EQ(form.lblMessageText2->text(), u"Posting claims..."_s);
    EXPECT_EQ(form.link()->lblMessageText(), u"Posting claims..."_s);
    form.SetMessage(QString());
    EXPECT_EQ(form.lblMessageText->text(), QString());
    EXPECT_EQ(form.lblMessageText2->text(), QString());

    form.show();
    // 300 by 200 is below the least size, and Resize() has to bring the window up to 600 by 310
    // before it lays out its parts.
    form.resize(300, 200);
    form.Resize();
    EXPECT_EQ(form.size(), QSize(600, 310));
    // The shadow stands one pixel right of and below the text, behind it, 20 pixels up.
    EXPECT_EQ(form.lblMessageText2->geometry(), form.lblMessageText->geometry().translated(1, 1));
    // With a height of 310 the text stands at 290. The white space is 598 wide, one pixel less on
    // either side, and 285 high, so it ends 5 pixels above the text.
    EXPECT_EQ(form.lblMessageText->y(), 310 - 20);
    EXPECT_EQ(form.cntWhiteSpace->geometry(), QRect(1, 0, 598, 310 - 25));
}

// ---- the timed message box

TEST_F(MainWindowsTest, ATimedBoxWithoutTimeLeftClosesAtItsFirstTick)
{
    // Zero and a negative time behave alike: the box still opens with its timer running and closes
    // at the first tick.
    for (double seconds : {0.0, -1.0}) {
        SCOPED_TRACE(seconds);
        messageonly_box box(u"Gone."_s, seconds);
        box.show();
        EXPECT_TRUE(box.tmrWait->isActive());
        EXPECT_EQ(box.tmrWait->interval(), 100);
        // The tick is called directly, so the test need not wait the 100 ms.
        box.Timer();
        EXPECT_FALSE(box.isVisible());
        EXPECT_FALSE(box.tmrWait->isActive());
    }
}

// The box must measure elapsed time from date and time together: it opens at 23:59:50 for 30
// seconds, so its end falls at 00:00:20 of the next day.
TEST_F(MainWindowsTest, ATimedBoxCountsElapsedTimeAcrossMidnight)
{
    m_clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 50)));
    messageonly_box box(u"The claims system is down."_s, 30);
    box.show();
    EXPECT_EQ(box.windowTitle(), u"System Message"_s);
    EXPECT_EQ(box.edtMessage->toPlainText(), u"The claims system is down."_s);
    m_clock.advance(20s); // 00:00:10 of the next day
    box.Timer();
    EXPECT_TRUE(box.isVisible());
    // 20 of the 30 seconds have passed, so the upper strip covers two thirds of the lower one.
    EXPECT_EQ(box.shpTop->width(), box.shpBottom->width() * 2 / 3);
    m_clock.advance(10s); // the end itself still belongs to the box's time
    box.Timer();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.shpTop->width(), box.shpBottom->width());
    // At 30.0 seconds the box was still open with a full strip; at 30.1 seconds the next tick
    // closes it.
    m_clock.advance(100ms);
    box.Timer();
    EXPECT_FALSE(box.isVisible());
}

// No time at all differs from a time of zero: without a value the timer never starts and the strip
// stays hidden. The application is started because the title carries its name.
TEST_F(MainWindowsTest, AMessageAloneWaitsForOkOrEscWithoutAStrip)
{
    auto app = start(u"std_main_form"_s);
    ASSERT_NE(app, nullptr);
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc);
        messageonly_box box(u"Read me."_s, std::nullopt);
        box.show();
        EXPECT_EQ(box.windowTitle(), u"Shell Demo Important Message!"_s);
        EXPECT_FALSE(box.tmrWait->isActive());
        EXPECT_FALSE(box.shpBottom->isVisible());
        EXPECT_EQ(box.focusWidget(), box.cmdOk);
        // A whole day passes on the test's clock and the pending events are handled, yet the box
        // must stay open until it is answered.
        m_clock.advance(24h);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.isVisible());
        if (byEsc)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.cmdOk->click();
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
