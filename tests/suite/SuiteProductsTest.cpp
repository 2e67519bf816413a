#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/base_system_mgr.h"
#include "suite/ProductGlobals.h"
#include "suite/SuiteStart.h"
#include "suite/dental_app.h"
#include "suite/ui/SuiteWindows.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/ResultAsserts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace tt::shell::test {
namespace {

class SuiteProductsTest : public ShellAppFixture
{
protected:
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        suite::installSuiteWindows();
        suite::productGlobals() = suite::ProductGlobals{};
    }
    void TearDown() override
    {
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
}

TEST_F(SuiteProductsTest, ThePracticeProductStartsOnItsPracticeWithItsMainWindow)
{
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    EXPECT_EQ(app.inActivePracticeId(), 3);
    EXPECT_EQ(app.icCopyright(), QStringLiteral("(c) Test Practice"));
    EXPECT_EQ(app.icVersion(), QStringLiteral("04.00.01"));
    ASSERT_TRUE(app.mainWindowObject());
    EXPECT_TRUE(app.mainWindowObject()->parent()->findChild<QLineEdit*>(QStringLiteral("txtDate")) ||
                app.mainWindowObject()->findChild<QLineEdit*>(QStringLiteral("txtDate")));
    EXPECT_TRUE(!app.oUser() || app.oUser()->UserId().isEmpty());
    app.KillApp();
}

TEST_F(SuiteProductsTest, FewerThanTwoArgumentsIsTheSyntaxMessage)
{
    suite::tdd_app app;
    m_ui.expectMessageBox(ui::kAnswerOk)
        .textContains(QStringLiteral("You must create the Dental_App object with at least 2 parameters!"))
        .style(ui::kIconStop);
    EXPECT_FALSE(app.Init({Value(dataFolder())}));
}

TEST_F(SuiteProductsTest, HandedOverLogins)
{
    {
        // The billing product takes no user: nobody is logged in, the object stands.
        suite::tld_app app;
        ASSERT_TRUE(app.Init(fiveArguments(Value("DRJ"))));
        EXPECT_TRUE(!app.oUser() || app.oUser()->UserId().isEmpty());
        app.KillApp();
    }
    struct Row
    {
        const char* cls;
        Value userId;
    };
    // No security manager can log a user in by id here: every id given is refused.
    const Row refused[] = {
        {"tlp_app", Value("DRJ")}, {"tlcms_app", Value("  ")}, {"qlms_app", Value("NOBODY")}};
    for (const Row& r : refused) {
        auto app = suite::makeProduct(QString::fromLatin1(r.cls));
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
        EXPECT_FALSE(started) << r.cls;
        app->KillApp();
    }
}

TEST_F(SuiteProductsTest, TheEditionsStartSilently)
{
    addAppInfo(QStringLiteral("SPLASH"), QStringLiteral("TestSplash"));
    for (const char* cls : {"tlp_app", "tlcms_app"}) {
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
    EXPECT_EQ(TestSplash::opened, 1);
    app.KillApp();
}

TEST_F(SuiteProductsTest, SystemTasksFollowTheirSwitchesInOrder)
{
    suite::tdd_app app;
    ASSERT_TRUE(app.Init(fiveArguments()));
    setApplicationObject(&app);
    auto* date = app.mainWindowObject()->findChild<QLineEdit*>(QStringLiteral("txtDate"));
    if (!date && app.mainWindowObject()->parent())
        date = app.mainWindowObject()->parent()->findChild<QLineEdit*>(QStringLiteral("txtDate"));
    ASSERT_TRUE(date);
    QStringList calls;
    suite::setErxNotificationCheck([&] { calls << QStringLiteral("erx with date '%1'").arg(date->text()); });
    auto tick = [&] { app.oSystemsMgr()->tmrSystem->Timer(); };

    m_clock.setNow(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 30)));
    tick(); // switched off
    EXPECT_TRUE(date->text().isEmpty());
    suite::productGlobals().glAllowSystemTasks = true;
    suite::productGlobals().glTrojanEligibility = Value("Y"); // not logical: no scan
    tick();
    EXPECT_EQ(date->text(), QStringLiteral("Friday - January 02, 2026"));
    EXPECT_TRUE(calls.isEmpty());
    suite::productGlobals().glERX = true;
    m_clock.setNow(QDateTime(QDate(2026, 1, 3), QTime(0, 0, 30)));
    tick();
    EXPECT_EQ(date->text(), QStringLiteral("Saturday - January 03, 2026"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("erx with date 'Friday - January 02, 2026'")});

    // A tick while the tasks run (a message box keeps events flowing) is skipped.
    calls.clear();
    suite::setErxNotificationCheck([&] {
        calls << QStringLiteral("erx");
        app.SystemTasks();
    });
    tick();
    EXPECT_EQ(calls, QStringList{QStringLiteral("erx")});

    // The eligibility scan runs when switched on; with no answers it shows nothing.
    suite::productGlobals().glTrojanEligibility = Value(true);
    suiteGlobals().gcPracPath = dataFolder();
    ASSERT_OK(ensurePracticeDatabase(3));
    QDir().mkpath(folders().gcEligibilityPath);
    tick();
    EXPECT_EQ(calls.size(), 2);
    app.KillApp();
}

TEST_F(SuiteProductsTest, TheBillingProductHasNoSystemTasks)
{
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
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_SUITE_PROGRAM), program));
    auto run = [&](const QStringList& args, bool quit = true) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (quit)
            env.insert(QStringLiteral("TT_QUIT_AFTER_START"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    for (const QString& cls : suite::productClasses())
        EXPECT_EQ(run({cls}), 0) << cls.toStdString();
    EXPECT_EQ(run({QStringLiteral("tdd_app"), QStringLiteral("2")}), 0);
    for (const char* db : {"DATA/QLSCommon.db", "DATA/Practice1/Practice.db", "DATA/Practice2/Practice.db",
                           "DATA/Security.db", "DATA/AppInfo.db"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(db)))) << db;
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("base_app")}, QStringList{},
          QStringList{QStringLiteral("tdd_app"), QStringLiteral("x")},
          QStringList{QStringLiteral("tdd_app"), QStringLiteral("1"), QStringLiteral("2")}})
        EXPECT_EQ(run(wrong), 2) << wrong.join(u' ').toStdString();
}

} // namespace
} // namespace tt::shell::test
