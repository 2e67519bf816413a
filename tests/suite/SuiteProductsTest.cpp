/*
 * Checks the suite's products from start to exit: their identity, main windows, handed-over
 * logins, the first supervisor, the splash and the minute's system tasks. Most tests make a
 * product in this process, start it by Init or a launch function, and act on it through message
 * boxes announced beforehand, a clock they set and modal windows driven from timers. Product
 * globals, suite globals and the notification hook are shared by the whole process, so the fixture
 * resets them around the tests. The last test instead runs the built program as a separate process
 * in an empty folder.
 */
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/ShellActions.h"
#include "shell/base_security_mgr.h"
#include "shell/base_system_mgr.h"
#include "shell/base_user.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/MenuBarBuilder.h"
#include "shell/ui/ToolBarDocking.h"
#include "shell/ui/login.h"
#include "suite/ProductGlobals.h"
#include "suite/SuiteStart.h"
#include "suite/dental_app.h"
#include "suite/ui/FirstSupervisorDialog.h"
#include "suite/ui/SuiteWindows.h"
#include "suite/ui/product_toolbars.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/ResultAsserts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tt::shell::test {
namespace {

class SuiteProductsTest : public ShellAppFixture
{
protected:
    // The base fixture goes first. The product globals are put back to their defaults so that
    // switches set by an earlier test cannot start system tasks here.
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        suite::installSuiteWindows();
        suite::productGlobals() = suite::ProductGlobals{};
    }
    void TearDown() override
    {
        // The hook is dropped because the tests install lambdas that refer to their own local
        // variables, which no longer exist at this point.
        suite::setErxNotificationCheck({});
        suite::productGlobals() = suite::ProductGlobals{};
        suiteGlobals() = SuiteGlobals{};
        ShellAppFixture::TearDown();
    }
    std::vector<Value> fiveArguments(const Value& userId = Value())
    {
        return {Value(dataFolder()), Value("04.00.01"), Value("(c) Test Practice"), Value(3), userId};
    }
};

// The practice product's date box: on the main window, or on the window its link sits in.
QLineEdit* dateBox(const suite::tdd_app& app)
{
    // Null before the product has a main window, which callers must check.
    QObject* main = app.mainWindowObject();
    if (!main)
        return nullptr;
    // The search starts below the main object. If that object is only a link, it has no such
    // child, and its parent, the real window, is searched next.
    auto* date = main->findChild<QLineEdit*>(QStringLiteral("txtDate"));
    if (!date && main->parent())
        date = main->parent()->findChild<QLineEdit*>(QStringLiteral("txtDate"));
    return date;
}

TEST_F(SuiteProductsTest, Identity)
{
    struct Row
    {
        const char* cls;
        const char* code;
        const char* name;
        const char* main;
        const char* menu;
        const char* toolbar;
        const char* splash;
        const char* menuProc;
        int practice;
    };
    // Expected values of freshly made products. None of them has had Init called, so these are the
    // settings a product is built with; the practice number, for one, is replaced by the argument
    // of Init.
    const Row table[] = {
        {"tdd_app", "TDD", "TavrelDent Dental", "DENTAL_MAINFORM", "TD_DENTAL", "TD_D_TB", "", "", 1},
        {"tld_app", "TLD", "TavrelLedger Dental", "TLD_MAINFORM", "TL_DENTAL", "TL_D_TB", "tld_splash",
         "PracticeList", 0},
        {"qlms_app", "TLD", "TavrelLedger Dental", "TLD_MAINFORM", "TL_DENTAL", "TL_D_TB", "SPLASH",
         "PracticeList", 0},
        {"tlp_app", "TLDP", "TavrelLedger Dental Practice", "TLD_MAINFORM", "TL_PRAC", "TD_D_TB", "",
         "PracticeList", 0},
        {"tlcms_app", "TLCMS", "TavrelLedger Dental", "TLD_MAINFORM", "TL_CMS", "TL_CMS_TB", "tld_splash", "",
         0},
        {"tdd_system_console", "TDDSYSCON", "TavrelDent Dental System Console", "TD_SYSTEMCONSOLE", "", "",
         "", "", 0},
    };
    for (const Row& r : table) {
        const auto app = suite::makeProduct(QString::fromLatin1(r.cls));
        // The pointer is used on the following lines, so a class name that makes no product must
        // stop the test.
        ASSERT_TRUE(app) << r.cls;
        EXPECT_EQ(app->icAppName(), QString::fromLatin1(r.code)) << r.cls;
        EXPECT_EQ(app->icSystemName(), QString::fromLatin1(r.name)) << r.cls;
        EXPECT_EQ(app->icMain, QString::fromLatin1(r.main)) << r.cls;
        EXPECT_EQ(app->icMenuId, QString::fromLatin1(r.menu)) << r.cls;
        EXPECT_EQ(app->icToolBarId, QString::fromLatin1(r.toolbar)) << r.cls;
        EXPECT_EQ(app->icSplash, QString::fromLatin1(r.splash)) << r.cls;
        EXPECT_EQ(app->icAdditionalMenuProc, QString::fromLatin1(r.menuProc)) << r.cls;
        EXPECT_EQ(app->inActivePracticeId(), r.practice) << r.cls;
        EXPECT_TRUE(app->cStartwave.isEmpty()) << r.cls;
    }
    EXPECT_EQ(suite::tdd_app().inCurrentPatientId, -1);
    EXPECT_EQ(suite::tld_app().inCurrentPatientId, 0);
    // The billing products' extra menu program is known by name, and does nothing yet.
    ASSERT_TRUE(menuProgram(QStringLiteral("practicelist")));
}

TEST_F(SuiteProductsTest, ThePracticeProductStartsOnItsPracticeWithItsMainWindow)
{
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    EXPECT_EQ(app.inActivePracticeId(), 3);
    EXPECT_EQ(app.icCopyright(), QStringLiteral("(c) Test Practice"));
    EXPECT_EQ(app.icVersion(), QStringLiteral("04.00.01"));
    ASSERT_TRUE(app.mainWindowObject());
    EXPECT_TRUE(dateBox(app));
    // No user was handed over. Having no user object and having one with an empty id both count as
    // nobody logged in.
    EXPECT_TRUE(!app.oUser() || app.oUser()->UserId().isEmpty());
    app.KillApp();
}

TEST_F(SuiteProductsTest, ClosingAProductsMainWindowEndsTheApplication)
{
    for (const char* cls : {"tdd_app", "tld_app", "tdd_system_console"}) {
        // The previous pass leaves its exit code here, which would spoil the check that No ends
        // nothing.
        m_end.codes.clear();
        auto app = suite::makeProduct(QString::fromLatin1(cls));
        ASSERT_TRUE(suite::launchProduct(*app, suite::SuiteArguments{QString::fromLatin1(cls), 1})) << cls;
        auto* window = qobject_cast<QWidget*>(app->mainWindowObject());
        // The main object is either the window itself or a link object whose parent is the window,
        // depending on the product.
        if (!window)
            window = qobject_cast<QWidget*>(app->mainWindowObject()->parent());
        ASSERT_TRUE(window) << cls;
        // The main window's exit question first: No keeps it, Yes ends the application.
        const QString question =
            QStringLiteral("Exit ") + app->icSystemName() + QStringLiteral(":  Are you sure?");
        // Each answer is announced before close() is called, because the question is asked inside
        // that call.
        m_ui.expectMessageBox(ui::kAnswerNo).text(question).style(ui::kButtonsYesNo + ui::kIconStop);
        // close() returns false when the window refuses, so No must leave the window open and no
        // exit code recorded.
        EXPECT_FALSE(window->close()) << cls;
        EXPECT_TRUE(m_end.codes.empty()) << cls;
        m_ui.expectMessageBox(ui::kAnswerYes).text(question);
        EXPECT_TRUE(window->close()) << cls;
        // Exactly one exit, with code 0. The application object is gone as well, so this test has
        // no need to call KillApp.
        EXPECT_EQ(m_end.codes, std::vector<int>{0}) << cls;
        EXPECT_FALSE(goApp()) << cls;
    }
}

TEST_F(SuiteProductsTest, FewerThanTwoArgumentsIsTheSyntaxMessage)
{
    suite::tdd_app app;
    m_ui.expectMessageBox(ui::kAnswerOk)
        .textContains(QStringLiteral("You must create the Dental_App object with at least 2 parameters!"))
        .style(ui::kIconStop);
    // Only the folder is given, one short of the minimum of two, so Init must show the message and
    // return false.
    EXPECT_FALSE(app.Init({Value(dataFolder())}));
}

TEST_F(SuiteProductsTest, HandedOverLogins)
{
    {
        // The billing product takes no user: nobody is logged in, the object stands.
        suite::tld_app app;
        // DRJ has no user row yet at this point, but this product ignores the argument, so it
        // starts without a message.
        ASSERT_TRUE(app.Init(fiveArguments(Value("DRJ"))));
        EXPECT_TRUE(!app.oUser() || app.oUser()->UserId().isEmpty());
        app.KillApp();
    }
    SecurityRows rows(dataFolder());
    rows.addUser(QStringLiteral("DRJ"), QStringLiteral("Dr. Jones"), QStringLiteral("SECRET"));
    // Stored in lower case on purpose: together with DRJ it lets the table show that case counts
    // in both directions.
    rows.addUser(QStringLiteral("drk"), QStringLiteral("Dr. Kay"), QStringLiteral("SECRET"));
    struct Row
    {
        const char* cls;
        Value userId;
        const char* loggedIn; // null: "Unable to log user in!" and the object refused
    };
    // Outer blanks are dropped, so " DRJ " logs in, but otherwise the id must match exactly. The
    // wrong case, a mere beginning such as DR, an unknown id and an empty or blank one are all
    // refused.
    const Row table[] = {
        {"tlp_app", Value("DRJ"), "DRJ"},    {"qlms_app", Value(" DRJ "), "DRJ"},
        {"tlcms_app", Value("drk"), "drk"},  {"tlp_app", Value("drj"), nullptr},
        {"qlms_app", Value("DRK"), nullptr}, {"tlcms_app", Value("  "), nullptr},
        {"tlp_app", Value(""), nullptr},     {"qlms_app", Value("NOBODY"), nullptr},
        {"tlcms_app", Value("DR"), nullptr},
    };
    for (const Row& r : table) {
        const QString label = QStringLiteral("%1 '%2'").arg(QString::fromLatin1(r.cls), r.userId.text());
        auto app = suite::makeProduct(QString::fromLatin1(r.cls));
        // The message is announced just for the refused rows.
        if (!r.loggedIn)
            m_ui.expectMessageBox(ui::kAnswerOk)
                .text(QStringLiteral("Unable to log user in!"))
                .style(ui::kIconNone)
                .title(QString());
        bool started = false;
        if (auto* p = dynamic_cast<suite::qlms_app*>(app.get()))
            started = p->Init({Value(dataFolder()), Value("04.00.01"), Value(3), r.userId});
        else if (auto* t = dynamic_cast<suite::tlp_app*>(app.get()))
            started = t->Init(fiveArguments(r.userId));
        else if (auto* c = dynamic_cast<suite::tlcms_app*>(app.get()))
            started = c->Init(fiveArguments(r.userId));
        EXPECT_EQ(started, r.loggedIn != nullptr) << qPrintable(label);
        if (r.loggedIn) {
            ASSERT_TRUE(app->oUser()) << qPrintable(label);
            EXPECT_EQ(app->oUser()->UserId(), QString::fromLatin1(r.loggedIn)) << qPrintable(label);
            // The log-in is stamped on the user's row.
            EXPECT_EQ(rows.user(QString::fromLatin1(r.loggedIn))->Field(u"Status").text(),
                      QStringLiteral("I"))
                << qPrintable(label);
        }
        // Runs for refused products too, so that no pass leaves an application behind for the next
        // one.
        app->KillApp();
    }
}

// Runs act on the modal window of type W once it is the active one and ready says so.
template <class W>
void onModal(
    std::function<void(W&)> act, std::function<bool(W&)> ready = [](W&) { return true; })
{
    // Looks again every 10 ms by calling itself until the window is there, visible and ready. It
    // has no limit, so use it for a window that is sure to open. Both functions are copied into
    // the timer's lambda, since the caller's own may be gone by the time it fires. The action runs
    // from the event loop, which is how it can reach a window whose modal call is still blocking.
    QTimer::singleShot(10, [act, ready] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !ready(*window)) {
            onModal<W>(act, ready);
            return;
        }
        act(*window);
    });
}

TEST_F(SuiteProductsTest, GivingUpTheFirstSupervisorEndsTheProgram)
{
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    // Armed before the events are read, because ReadEvents does not return while the window waits
    // for an answer.
    onModal<suite::FirstSupervisorDialog>(
        [](suite::FirstSupervisorDialog& w) { QTest::keyClick(w.txtUserId, Qt::Key_Escape); });
    // Only queues the question; it is asked once ReadEvents lets events through.
    suite::queueFirstTurn(app, &suite::FirstSupervisorDialog::ask);
    app.ReadEvents();
    // A failed look at the folder counts as true here, so an error fails the test instead of
    // passing for "no supervisor".
    EXPECT_FALSE(suite::hasSupervisor(dataFolder()).value_or(true));
}

// Types the entry into the first-supervisor window as a user would, then clicks OK.
void typeSupervisor(suite::FirstSupervisorDialog& w, const QString& id, const QString& password,
                    const QString& again)
{
    QTest::keyClicks(w.txtUserId, id);
    QTest::keyClicks(w.txtPassword, password);
    QTest::keyClicks(w.txtConfirm, again);
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
}

// The first start as the program runs it: the folder prepared, the product launched, the
// first supervisor asked for by its window, then the login, whose user list must show the
// supervisor just written; afterwards each minute's tick writes the date text.
TEST_F(SuiteProductsTest, AFirstStartAsksForTheSupervisorWhoThenLogsInByPassword)
{
    const suite::SuiteArguments arguments{QStringLiteral("tdd_app"), 1};
    suite::tdd_app app;
    // The folder is prepared before the launch. The product object already exists by then, because
    // its code is one of the arguments.
    ASSERT_OK(suite::prepareSuiteFolder(m_folder.path(), arguments, app.icAppName()));
    ASSERT_TRUE(suite::launchProduct(app, arguments));
    QStringList seen;
    // First the passwords differ; the window comes again, saying so.
    onModal<suite::FirstSupervisorDialog>([&](suite::FirstSupervisorDialog& w) {
        typeSupervisor(w, QStringLiteral("ann"), QStringLiteral("apple"), QStringLiteral("apples"));
        // The first window may still be the active one when this begins to look. Waiting for a
        // problem text, as the last argument does, keeps it from typing into the wrong window.
        onModal<suite::FirstSupervisorDialog>(
            [&](suite::FirstSupervisorDialog& again) {
                seen << again.lblProblem->text();
                typeSupervisor(again, QStringLiteral("ann"), QStringLiteral("apple"),
                               QStringLiteral("apple"));
                onModal<login>([&](login& window) {
                    seen << QStringLiteral("login lists %1").arg(window.cmbUserId->count());
                    // The user was typed as "ann" but is kept as "ANN". The match is on the
                    // beginning of the entry, so the list may show more than the id.
                    window.cmbUserId->setCurrentIndex(
                        window.cmbUserId->findText(QStringLiteral("ANN"), Qt::MatchStartsWith));
                    QTest::keyClicks(window.txtPassword, QStringLiteral("apple"));
                    QTest::mouseClick(window.cmdLogin, Qt::LeftButton);
                    // A login that did not take leaves by Exit, so the test ends.
                    if (!window.isReleased())
                        QTest::mouseClick(window.cmdExit, Qt::LeftButton);
                });
            },
            [](suite::FirstSupervisorDialog& again) { return !again.lblProblem->text().isEmpty(); });
    });
    suite::queueFirstTurn(app, &suite::FirstSupervisorDialog::ask);
    // Waits at most 300 times 20 ms, about 6 seconds, and stops as soon as a user is logged in.
    // qWait keeps events running, without which no window would open and no handler would fire.
    for (int i = 0; i < 300 && (!app.oUser() || app.oUser()->UserId().isEmpty()); ++i)
        QTest::qWait(20);
    // One comparison proves both the order and the content: the problem is shown first, and the
    // login then lists exactly the supervisor just written.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("The two passwords differ."), QStringLiteral("login lists 1")}));
    ASSERT_TRUE(app.oUser());
    EXPECT_EQ(app.oUser()->UserId(), QStringLiteral("ANN"));
    EXPECT_TRUE(app.user()->Supervisor());
    // The practice product's toolbar stands on its main window, at the user's place (left
    // while the user has stored none).
    auto* link = qobject_cast<MainWindowLink*>(app.mainWindowObject());
    ASSERT_TRUE(link);
    auto* toolbar = link->window()->findChild<suite::tdd_toolbar*>();
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(dockCodeOf(toolbar), 1);
    // Stored hashed, never as typed.
    SecurityRows rows(dataFolder());
    ASSERT_TRUE(rows.user(QStringLiteral("ANN")));
    const QString stored = rows.user(QStringLiteral("ANN"))->Field(u"Password").text();
    // The prefix names the scheme, PBKDF2 with SHA-256. The next check ignores case because
    // passwords are compared without regard to it, so the plain text could turn up in either form.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << qPrintable(stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("APPLE"), Qt::CaseInsensitive));

    // The minute's check runs, and its tick writes the date text.
    EXPECT_EQ(goApp(), &app);
    EXPECT_TRUE(app.oSystemsMgr()->tmrSystem->Enabled());
    // The interval is in milliseconds: 60000 is one minute.
    EXPECT_EQ(app.oSystemsMgr()->tmrSystem->Interval(), 60000);
    QLineEdit* date = dateBox(app);
    ASSERT_TRUE(date);
    m_clock.setNow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    // Calls the timer's handler directly rather than waiting a minute. The clock is set first
    // because the text comes from it: 2 January 2026 is a Friday.
    app.oSystemsMgr()->tmrSystem->Timer();
    EXPECT_EQ(date->text(), QStringLiteral("Friday - January 02, 2026"));

    // A later start finds the supervisor and asks nothing.
    int asked = 0;
    // The callback stands in for the window and would count any question. With ANN in the folder
    // it must not be called at all.
    EXPECT_EQ(suite::askFirstSupervisor(dataFolder(),
                                        [&](const QString&) {
                                            ++asked;
                                            return std::optional<suite::SupervisorEntry>();
                                        }),
              suite::FirstStartOutcome::NothingToDo);
    EXPECT_EQ(asked, 0);

    // The installed main menu: File, whose Exit (access key X) ends the application.
    QMenuBar* bar = MenuBarBuilder::menuBarOf(app.mainWindowObject());
    ASSERT_TRUE(bar);
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(bar->actions().front()->text(), QStringLiteral("&File"));
    QMenu* file = bar->actions().front()->menu();
    ASSERT_TRUE(file);
    ASSERT_FALSE(file->actions().isEmpty());
    QAction* exit = file->actions().front();
    EXPECT_EQ(exit->text(), QStringLiteral("E&xit"));
    // Shows that nothing has ended the application so far, so the code found after the trigger
    // comes from the menu item.
    EXPECT_TRUE(m_end.codes.empty());
    exit->trigger();
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
    EXPECT_FALSE(goApp());
}

TEST_F(SuiteProductsTest, SupervisorEntries)
{
    struct Row
    {
        const char* id;
        const char* password;
        const char* again;
        const char* problem; // empty: sound
    };
    // The limits are tried from just outside: ANNIE has five characters where four are allowed,
    // applepie1 has nine where eight are. Blanks around an id are dropped, so " A1 " is sound
    // while "  " counts as missing, and "apple" and "APPLE" agree as passwords.
    const Row table[] = {
        {"ann", "apple", "APPLE", ""},
        {" A1 ", "x", "x", ""},
        {"  ", "apple", "apple", "Please enter the supervisor's user id."},
        {"ANNIE", "apple", "apple", "A user id is one to four letters or digits."},
        {"A-1", "apple", "apple", "A user id is one to four letters or digits."},
        {"ANN", " ", " ", "Please enter a password."},
        {"ANN", "applepie1", "applepie1", "A password has at most eight characters."},
        {"ANN", "apple", "apples", "The two passwords differ."},
    };
    for (const Row& r : table) {
        const suite::SupervisorEntry entry{QString::fromLatin1(r.id), QString(),
                                           QString::fromLatin1(r.password), QString::fromLatin1(r.again)};
        // A sound entry returns no value, which is turned into the empty string so that it can be
        // compared with the table.
        EXPECT_EQ(suite::supervisorEntryProblem(entry).value_or(QString()), QString::fromLatin1(r.problem))
            << r.id << '/' << r.password;
    }
}

TEST_F(SuiteProductsTest, TheEditionsStartSilently)
{
    // Makes a splash available in AppInfo. Without it the zero counts below would prove nothing.
    addAppInfo(QStringLiteral("SPLASH"), QStringLiteral("TestSplash"));
    for (const char* cls : {"tlp_app", "tlcms_app"}) {
        // The counter is static and carries over from pass to pass, so it starts again at zero
        // here.
        TestSplash::opened = 0;
        auto app = suite::makeProduct(QString::fromLatin1(cls));
        ASSERT_TRUE(suite::startProduct(*app, suite::SuiteArguments{QString::fromLatin1(cls), 1})) << cls;
        EXPECT_EQ(TestSplash::opened, 0) << cls;
        EXPECT_TRUE(TestSplash::shown.isEmpty()) << cls;
        app->KillApp();
    }
    // The practice product takes the same splash from AppInfo.
    TestSplash::opened = 0;
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    // The counterpart of the loop: with the same AppInfo entry this product does open the splash,
    // exactly once.
    EXPECT_EQ(TestSplash::opened, 1);
    app.KillApp();
}

TEST_F(SuiteProductsTest, SystemTasksFollowTheirSwitchesInOrder)
{
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    // The product was started by Init alone, not by launchProduct, so the test names the current
    // application itself.
    setApplicationObject(&app);
    QLineEdit* date = dateBox(app);
    ASSERT_TRUE(date);
    QStringList calls;
    // The check notes the date text as it stands when the check runs, which is how the order of
    // the tasks becomes visible.
    suite::setErxNotificationCheck([&] { calls << QStringLiteral("erx with date '%1'").arg(date->text()); });
    auto tick = [&] { app.oSystemsMgr()->tmrSystem->Timer(); };

    m_clock.setNow(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 30)));
    tick(); // switched off
    // With the switch off, a tick must leave the date empty.
    EXPECT_TRUE(date->text().isEmpty());
    suite::productGlobals().glAllowSystemTasks = true;
    suite::productGlobals().glTrojanEligibility = Value("Y"); // not logical: no scan
    tick();
    EXPECT_EQ(date->text(), QStringLiteral("Friday - January 02, 2026"));
    EXPECT_TRUE(calls.isEmpty());
    suite::productGlobals().glERX = true;
    // One minute after the last tick but on the next day, so the old and the new date text differ.
    m_clock.setNow(QDateTime(QDate(2026, 1, 3), QTime(0, 0, 30)));
    tick();
    EXPECT_EQ(date->text(), QStringLiteral("Saturday - January 03, 2026"));
    // The box now shows Saturday but the check saw Friday, so the check runs before the date is
    // written.
    EXPECT_EQ(calls, QStringList{QStringLiteral("erx with date 'Friday - January 02, 2026'")});

    // A tick while the tasks run (a message box keeps events flowing) is skipped.
    calls.clear();
    // The check calls the tasks again while they are running. Without a guard this would recurse;
    // the single entry expected below shows that the inner call returns at once.
    suite::setErxNotificationCheck([&] {
        calls << QStringLiteral("erx");
        app.SystemTasks();
    });
    tick();
    EXPECT_EQ(calls, QStringList{QStringLiteral("erx")});

    // The eligibility scan runs when switched on; with no answers it shows nothing.
    suite::productGlobals().glTrojanEligibility = Value(true);
    // The scan needs its surroundings first: the practice path, the database of practice 3, which
    // Init was given, and the eligibility folder.
    suiteGlobals().gcPracPath = dataFolder();
    ASSERT_OK(ensurePracticeDatabase(3));
    QDir().mkpath(folders().gcEligibilityPath);
    tick();
    // One entry from the tick before and one from this one, as the check is still switched on. No
    // message box is announced, since the scan has nothing to report.
    EXPECT_EQ(calls.size(), 2);
    app.KillApp();
}

TEST_F(SuiteProductsTest, TheBillingProductHasNoSystemTasks)
{
    // Both switches are on, so the count of 0 comes from the product itself and not from a switch.
    // The timer still exists and can be fired.
    suite::productGlobals().glAllowSystemTasks = true;
    suite::productGlobals().glERX = true;
    int checks = 0;
    suite::setErxNotificationCheck([&] { ++checks; });
    suite::tld_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    app.oSystemsMgr()->tmrSystem->Timer();
    EXPECT_EQ(checks, 0);
    app.KillApp();
}

TEST(SuiteProgram, EachProductStartsInAFreshFolder)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("suite"));
    // The copy stands alone in an empty folder, so the databases looked for below must have been
    // made by the program itself, beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_SUITE_PROGRAM), program));
    auto run = [&](const QStringList& args, bool quit = true) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform lets the program open its windows on a machine without a
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (quit)
            env.insert(QStringLiteral("TT_QUIT_AFTER_START"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        // Allows a minute for each start. The variable set above asks the program to quit once it
        // has started, so it need not be closed by hand.
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    // The products run one after another in the same folder, so just the first finds it empty; the
    // later ones must cope with the files already there.
    for (const QString& cls : suite::productClasses())
        EXPECT_EQ(run({cls}), 0) << cls.toStdString();
    // The second argument is the practice number. Of the starts here, this is the one that asks
    // for practice 2, whose database is looked for below.
    EXPECT_EQ(run({QStringLiteral("tdd_app"), QStringLiteral("2")}), 0);
    for (const char* db : {"DATA/QLSCommon.db", "DATA/Practice1/Practice.db", "DATA/Practice2/Practice.db",
                           "DATA/Security.db", "DATA/AppInfo.db"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(db)))) << db;
    // An unknown class, no argument at all, a practice that is not a number and one argument too
    // many must each end with exit code 2, distinct from the 0 of a good start.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("base_app")}, QStringList{},
          QStringList{QStringLiteral("tdd_app"), QStringLiteral("x")},
          QStringList{QStringLiteral("tdd_app"), QStringLiteral("1"), QStringLiteral("2")}})
        EXPECT_EQ(run(wrong), 2) << wrong.join(u' ').toStdString();
}

} // namespace
} // namespace tt::shell::test
