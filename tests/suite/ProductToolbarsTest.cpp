// The products' toolbars on a real product: made by the toolbar manager from MastMenu, their
// buttons clicked and keys pressed, the console manager, the launchers and a notifier
// program recording what reached them.

#include "libs/common/DataSessions.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/ShellActions.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_toolbar_mgr.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/ToolBarDocking.h"
#include "suite/ImagingLaunch.h"
#include "suite/ProductMenus.h"
#include "suite/SuiteStart.h"
#include "suite/dental_app.h"
#include "suite/ui/SuitePictures.h"
#include "suite/ui/SuiteWindows.h"
#include "suite/ui/product_toolbars.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/ResultAsserts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWindow>

namespace tt::shell::test {
namespace {

using tt::test::eventually;

using namespace Qt::StringLiterals;

// Deliberately not 1: setSubmitter stores a practice 1 in front of it, so code that takes the
// first row gives a wrong result.
constexpr int kPractice = 3;

// Holds the running product and the lists that the recording launchers append to. A test calls
// start, then load, clicks buttons and compares launched, tce or dexis. The recorders capture this
// fixture, so TearDown has to unregister them before it goes away.
class ProductToolbarsTest : public ShellAppFixture
{
protected:
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        suite::installSuiteWindows();
        // The globals outlive a single test, so they are reset first and the path is set
        // afterwards; the other order would wipe the path.
        suiteGlobals() = SuiteGlobals{};
        suiteGlobals().gcPracPath = dataFolder();
        ASSERT_OK(ensurePracticeDatabase(kPractice));
        // Brings the rows TD_D_TB, TL_CMS_TB and TL_D_TB. The rows added next tie further menu ids
        // to toolbar classes through APPID, so load can ask the manager for those as well.
        ASSERT_OK(suite::addToolbarRows(dataFolder()));
        // Toolbars no product row names, for the tests.
        addMenuRows(dataFolder(),
                    {menuRow("TLDP_TB", "T", "", 1, "", {{"APPID", Value(u"tldp_toolbar"_s)}}),
                     menuRow("PAT_TB", "T", "", 1, "", {{"APPID", Value(u"tdd_patient_toolbar"_s)}}),
                     menuRow("APPT_TB", "T", "", 1, "", {{"APPID", Value(u"appt_toolbar"_s)}})});
        suite::setTceLauncher([this](const QString& code) { tce << code; });
        suite::setDexisLauncher([this](int patient) { dexis << patient; });
    }
    void TearDown() override
    {
        // An empty function takes the place of each recorder, because the recorders hold a pointer
        // to this fixture.
        for (const QString& id : registered)
            registerConsoleProgram(id + u".app"_s, {});
        suite::setTceLauncher({});
        suite::setDexisLauncher({});
        // A test may have ended and released the product itself, hence the check. Otherwise
        // KillApp runs while the object still exists, and the globals are reset only after the
        // product is gone.
        if (app)
            app->KillApp();
        app.reset();
        suiteGlobals() = SuiteGlobals{};
        ShellAppFixture::TearDown();
    }

    // The product of that class started on practice 3, its main window shown.
    void start(const char* productClass)
    {
        // Tests call start several times in a row, so the previous product is shut down and the
        // default data session closed before the next one is made.
        if (app)
            app->KillApp();
        app.reset();
        data::closeDefaultDataSession();
        app = suite::makeProduct(QString::fromLatin1(productClass));
        ASSERT_TRUE(
            suite::startProduct(*app, suite::SuiteArguments{QString::fromLatin1(productClass), kPractice}));
        // The global pointer is only borrowed; app keeps the ownership. It has to be set again at
        // each start because the previous product has been destroyed.
        setApplicationObject(app.get());
        // Room for the longest toolbar on any edge.
        mainWindow()->resize(1200, 1000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
        // Keyboard focus goes to a widget of the active window only, so the tests that press keys
        // depend on this wait.
        mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    }
    // Usable only after start, since both app and the result of the cast are used without a check.
    QWidget* mainWindow() const { return qobject_cast<MainWindowLink*>(app->mainWindowObject())->window(); }
    QToolBar* load(const QString& id)
    {
        // Null when the manager made nothing or something that is not a QToolBar; the caller has
        // to check before using it.
        auto* made = dynamic_cast<QToolBar*>(app->oToolBarMgr()->LoadToolBar(id, app->inMainId));
        if (made)
            made->show();
        return made;
    }
    QToolButton* button(QToolBar* toolbar, const char* name)
    {
        return toolbar->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // Whether the toolbar shows the button (an overflowing toolbar may not have room for it).
    static bool shown(QToolBar* toolbar, const char* name)
    {
        for (QAction* a : toolbar->actions())
            if (QWidget* w = toolbar->widgetForAction(a); w && w->objectName() == QLatin1String(name))
                return a->isVisible();
        // A misspelt name fails the test here instead of passing for a hidden button.
        ADD_FAILURE() << "no button " << name;
        return false;
    }
    // The names come in toolbar order, so comparing the list checks the position of the buttons as
    // well as their presence.
    QStringList buttonNames(QToolBar* toolbar) const
    {
        QStringList names;
        for (QAction* a : toolbar->actions())
            if (QWidget* w = toolbar->widgetForAction(a))
                names << w->objectName();
        return names;
    }
    // Each console id a console program of its own in QLSApps, recording its launch.
    void recordConsoles(const QStringList& ids)
    {
        // A session of its own, so the rows are written without touching the work areas of the
        // running product.
        auto session = data::DataSession::create();
        ASSERT_OK(session);
        auto db = (*session)->openDatabase(securityPath(dataFolder()), securitySchema());
        ASSERT_OK(db);
        auto apps = (*session)->openTable(**db, u"QLSApps"_s);
        ASSERT_OK(apps);
        for (const QString& id : ids) {
            // Several toolbars share consoles, such as TLD_ICM in three of the cases; without this
            // check the table would get a second row for the same id.
            if (registered.contains(id))
                continue;
            ASSERT_OK((*apps)->insertRow({{u"AppId"_s, Value(id)},
                                          {u"Available"_s, Value(true)},
                                          {u"File2Run"_s, Value(id + u".app"_s)}}));
            // The program name equals the File2Run value just stored. The manager goes from the
            // console id through that row to this function, which notes the id. The id is captured
            // by value, since the function outlives the loop.
            registerConsoleProgram(id + u".app"_s, [this, id](const std::vector<Value>&) { launched << id; });
            registered << id;
        }
    }
    void setConfiguration(const char* key, const char* value)
    {
        ASSERT_TRUE(SetPracticeConfiguration(fw::defaultDataSession(), QString::fromLatin1(key),
                                             QString::fromLatin1(value)));
    }
    // Practice 1, then the active practice 3 with the submitter number: the lookup is by
    // key, not by position.
    void setSubmitter(const QString& submitter)
    {
        auto session = data::DataSession::create();
        ASSERT_OK(session);
        auto db = OpenCommon(**session);
        ASSERT_OK(db);
        auto practice = (*session)->openTable(**db, u"Practice"_s);
        ASSERT_OK(practice);
        // On a repeated call practice 3 exists already and only its number is replaced. The two
        // rows are inserted only while it is absent.
        auto found = (*practice)->Locate(
            [](const data::RecordView& row) { return row.field(u"PracticeId"_s) == Value(kPractice); });
        ASSERT_OK(found);
        if (*found) {
            ASSERT_OK((*practice)->Replace({{u"cSubmitter_Number"_s, Value(submitter)}}));
            return;
        }
        // Practice 1 goes in first and has a number whose folder really exists in the images test,
        // so a lookup by position would open the wrong folder rather than fail quietly.
        ASSERT_OK(
            (*practice)->insertRow({{u"PracticeId"_s, Value(1)}, {u"cSubmitter_Number"_s, Value(u"111"_s)}}));
        ASSERT_OK((*practice)->insertRow(
            {{u"PracticeId"_s, Value(kPractice)}, {u"cSubmitter_Number"_s, Value(submitter)}}));
    }

    // The practice toolbar made at the top, moved by the user: it stores "3", and the next
    // main toolbar the manager makes, of another product, docks at the bottom.
    void practiceToolbarMovedToTheBottom(const std::function<void(QToolBar*)>& move)
    {
        start("tdd_app");
        // Set after start and before load, because the toolbar takes its edge from this setting
        // when it is made. In these tests code 0 is the top, 2 the right and 3 the bottom.
        SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(u"0"_s));
        QToolBar* practice = load(u"TD_D_TB"_s);
        ASSERT_NE(practice, nullptr);
        ASSERT_TRUE(eventually([&] { return dockCodeOf(practice) == 0; }));
        move(practice);
        ASSERT_TRUE(eventually([&] { return dockCodeOf(practice) == 3; }));
        // The stored value is awaited separately from the dock code. The next product's toolbar
        // reads it, so starting that product too early could still find "0".
        ASSERT_TRUE(eventually([&] { return GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s) == u"3"_s; }));
        start("tlcms_app");
        QToolBar* cms = load(u"TL_CMS_TB"_s);
        ASSERT_NE(cms, nullptr);
        EXPECT_EQ(dockCodeOf(cms), 3);
    }

    // Owns the running product; it is empty before the first start and after a test has released
    // it.
    std::unique_ptr<base_app> app;
    // The ids that have a console program, kept both to avoid double rows and to unregister them
    // in TearDown.
    QStringList registered;
    QStringList launched;
    QStringList tce;
    QList<int> dexis;
};

// product and toolbarId are what start and load are given; toolbarClass is the object name
// expected on the result.
struct ConsoleCase
{
    const char* product;
    const char* toolbarId;
    const char* toolbarClass;
    // Every button in its place, "name=console" for the console buttons.
    const char* buttons;
};

// Empty parts are dropped, so extra blanks where string literals are joined would add no words.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

TEST_F(ProductToolbarsTest, EachButtonReachesTheConsoleManagerWithItsId)
{
    // The same button name can lead to different consoles: cmdPatients opens TDD_PM, TLD_PM or
    // TLD_CMS_BM depending on the toolbar. Names without "=" are checked for place and appearance,
    // but are not clicked in this test.
    const ConsoleCase cases[] = {
        {"tdd_app", "TD_D_TB", "tdd_toolbar",
         "cmdAppointments=TDD_SM cmdOfficeManager=TDD_OM cmdAccounts=TDD_AM cmdPatients=TDD_PM "
         "cmdPracticeInformation=TDD_PRAC cmdSettings=TDD_PRACDEF cmdInsurers=TDD_ICM cmdEmployers=TDD_EM "
         "cmdWordProc=TDD_WP cmdBillingManager=TDD_BM cmdClaimsManager=TDD_CM cmdCommManager=TDD_COMM "
         "cmdImageManager=TDD_IM cmdTreatmentPlanning=TDD_TP cmdPerioChart cmdSmartChart cmdImaging "
         "cmdReports=TDD_RM cmdDexis cmdNotify cmdExit"},
        {"tlp_app", "TLDP_TB", "tldp_toolbar",
         "cmdAccounts=TLD_AM cmdPatients=TLD_PM cmdPracticeInformation=TLD_PRAC cmdSettings=TLD_DEFAULTS "
         "cmdInsurers=TLD_ICM cmdEmployers=TLD_EM cmdWordProc=TLD_WP cmdBillingManager=TLD_BM "
         "cmdClaimsManager=TLD_CM cmdCommManager=TLD_COMM cmdImageManager=TLD_IM cmdNotify "
         "cmdReports=TLD_RM cmdExit"},
        {"tlcms_app", "TL_CMS_TB", "tld_cms_toolbar",
         "cmdLoadClaims=TLD_CMS_CL cmdPatients=TLD_CMS_BM cmdCommManager=TLD_COMM cmdViewImageFolder "
         "cmdPracticeInformation=TLD_PRAC cmdSettings=TLC_DEFAULTS cmdInsurers=TLD_ICM cmdEmployers=TLD_EM "
         "cmdRouteManager=TLD_RTEMGR cmdReports=TLCMS_RM cmdNotify cmdExit"},
        {"tld_app", "TL_D_TB", "tld_toolbar",
         "cmdPracticeInformation=TLD_PRAC cmdInsurers=TLD_ICM cmdEmployers=TLD_EM cmdLoadClaims=TLD_CMS_CL "
         "cmdCommManager=TLD_COMM cmdRouteManager=TLD_RTEMGR cmdReports=TLD_BRM cmdNotify cmdExit"},
        {"tdd_app", "PAT_TB", "tdd_patient_toolbar",
         "cmdSmartChart cmdPerioChart cmdAccounts=TDD_AM cmdImaging cmdTreatmentPlanning=TDD_TP "
         "Command1=TDD_IM cmdInsurers=TDD_ICM cmdEmployers=TDD_EM cmdDexis cmdReports=TDD_RM"},
        {"tdd_app", "APPT_TB", "appt_toolbar", "Command1 Command2 Command3 Command4 Command5"},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.toolbarClass);
        start(c.product);
        QToolBar* toolbar = load(QString::fromLatin1(c.toolbarId));
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->objectName(), QString::fromLatin1(c.toolbarClass));
        QStringList names;
        QList<std::pair<QString, QString>> consoles;
        for (const QString& word : words(c.buttons)) {
            // "cmdReports=TDD_RM" gives the name cmdReports and the id TDD_RM; "cmdExit" gives
            // just a name and adds no console.
            names << word.section(u'=', 0, 0);
            if (word.contains(u'='))
                consoles.push_back({word.section(u'=', 0, 0), word.section(u'=', 1)});
        }
        EXPECT_EQ(buttonNames(toolbar), names);
        // The scheduler's toolbar is the exception: its five buttons must have neither picture nor
        // tooltip, while on the others both are required.
        const bool pictured = QString::fromLatin1(c.toolbarClass) != u"appt_toolbar";
        for (const QString& name : names) {
            auto* b = toolbar->findChild<QToolButton*>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            EXPECT_TRUE(b->text().isEmpty()) << name.toStdString();
            EXPECT_EQ(!b->icon().isNull(), pictured) << name.toStdString();
            EXPECT_EQ(!b->toolTip().isEmpty(), pictured) << name.toStdString();
        }
        QStringList ids;
        for (const auto& [name, id] : consoles)
            ids << id;
        // The programs have to be registered before the clicks, as each result is compared right
        // after its click.
        recordConsoles(ids);
        for (const auto& [name, id] : consoles) {
            launched.clear();
            auto* b = toolbar->findChild<QToolButton*>(name);
            QTest::mouseClick(b, Qt::LeftButton);
            // Comparing the whole list also catches a click that launches twice or launches a
            // second console.
            EXPECT_EQ(launched, QStringList{id}) << name.toStdString();
        }
        // Without an application object a console button does nothing.
        if (!consoles.isEmpty()) {
            launched.clear();
            // Only the global pointer is taken away; the product and its toolbar stay alive, and
            // the pointer is put back for what follows.
            setApplicationObject(nullptr);
            QTest::mouseClick(toolbar->findChild<QToolButton*>(consoles.front().first), Qt::LeftButton);
            EXPECT_TRUE(launched.isEmpty());
            setApplicationObject(app.get());
        }
    }
    // The scheduler's toolbar stays where it is put.
    QToolBar* appt = load(u"APPT_TB"_s);
    EXPECT_FALSE(appt->isMovable());
    EXPECT_FALSE(appt->isFloatable());
}

TEST_F(ProductToolbarsTest, TceButtonsFollowTheConfigurationAndTheSwitch)
{
    // value is written to all three provider keys, and shown is what both toolbars must do with it
    // when they are created.
    struct Row
    {
        const char* value;
        bool tceInterface;
        bool shown;
    };
    // The buttons need the exact value "TCE" together with the switch. "TCEX" shows that a
    // matching beginning is not enough, and "TCE" with the switch off stays hidden.
    const Row rows[] = {{"TCE", true, true},    {"TCE", false, false}, {"", true, false},
                        {"DEXIS", true, false}, {"", false, false},    {"TCEX", true, false}};
    const char* keys[][2] = {{"PROVIDER_PERIOCHART", "cmdPerioChart"},
                             {"PROVIDER_SMARTCHART", "cmdSmartChart"},
                             {"PROVIDER_IMAGING", "cmdImaging"}};
    // Runs parallel to keys: index 0 is the perio chart with "PC", 1 the smart chart with "SC", 2
    // imaging with "IMG".
    const char* codes[] = {"PC", "SC", "IMG"};
    start("tdd_app");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.value) + (r.tceInterface ? " on" : " off"));
        // Switch and configuration are set before the toolbars are made, since the patient toolbar
        // decides at creation which buttons it shows.
        suiteGlobals().glTCEInterface = r.tceInterface;
        for (const auto& k : keys)
            setConfiguration(k[0], r.value);
        // Made directly rather than through the manager, so each row gets fresh toolbars that have
        // read just this row's values.
        auto* main = new suite::tdd_toolbar;
        auto* patient = new suite::tdd_patient_toolbar;
        for (QToolBar* t : {static_cast<QToolBar*>(main), static_cast<QToolBar*>(patient)}) {
            t->setParent(mainWindow());
            // Wide enough for the buttons to be laid out, so the clicks below do not land on ones
            // moved into the overflow.
            t->resize(1200, 48);
            t->show();
        }
        for (int i = 0; i < 3; ++i) {
            const char* name = keys[i][1];
            EXPECT_EQ(shown(main, name), r.shown) << name;
            EXPECT_EQ(shown(patient, name), r.shown) << name;
            if (r.shown) {
                tce.clear();
                QTest::mouseClick(button(main, name), Qt::LeftButton);
                QTest::mouseClick(button(patient, name), Qt::LeftButton);
                // One click on each toolbar, so the same code is expected twice.
                EXPECT_EQ(tce, (QStringList{QString::fromLatin1(codes[i]), QString::fromLatin1(codes[i])}));
            }
        }
        // Turned to "TCE" with the switch on: the main toolbar shows its buttons at the next
        // refresh, the patient toolbar keeps what it decided at creation.
        const bool before = r.shown;
        for (const auto& k : keys)
            setConfiguration(k[0], "TCE");
        main->Refresh();
        patient->Refresh();
        for (const auto& k : keys) {
            // In the row with "DEXIS" and the switch on, the main toolbar now shows its buttons
            // while the patient toolbar keeps them hidden and disabled.
            EXPECT_EQ(shown(main, k[1]), r.tceInterface) << k[1];
            EXPECT_EQ(shown(patient, k[1]), before) << k[1];
            EXPECT_EQ(button(patient, k[1])->isEnabled(), before) << k[1];
        }
        // An empty value disables the patient toolbar's buttons for good.
        for (const auto& k : keys)
            setConfiguration(k[0], "");
        // The refresh has to happen while the value is empty; the second one, with "TCE" back,
        // then shows that nothing is enabled again. Visibility is not affected by either.
        patient->Refresh();
        for (const auto& k : keys)
            setConfiguration(k[0], "TCE");
        patient->Refresh();
        for (const auto& k : keys) {
            EXPECT_FALSE(button(patient, k[1])->isEnabled()) << k[1];
            EXPECT_EQ(shown(patient, k[1]), before) << k[1];
        }
        // A click when the value is no longer "TCE" launches nothing.
        if (r.tceInterface) {
            // The main toolbar has not been refreshed since its buttons became visible, so the
            // button can still be clicked and the click itself has to look at the value.
            setConfiguration("PROVIDER_IMAGING", "DEXIS");
            tce.clear();
            QTest::mouseClick(button(main, "cmdImaging"), Qt::LeftButton);
            EXPECT_TRUE(tce.isEmpty());
        }
        // The main window is their parent and lives on into the next row, so they are deleted here
        // instead of piling up in it.
        delete main;
        delete patient;
    }
}

TEST_F(ProductToolbarsTest, TheImagingButton)
{
    // This text is the tooltip expected when the button stands for an external imaging program.
    addAppInfo(u"EXT_IMG_TOOLTIP_TEXT"_s, u"Open the Imaging Program"_s);
    struct Row
    {
        bool dexisInterface;
        bool externalImaging;
        bool onWorkstation;
        const char* imaging;
        bool shown;
        const char* picture;
        const char* tooltip;
    };
    // Dexis wins when both kinds are on, as the second row shows. External imaging needs its own
    // switch and the one for the workstation; the last two rows each turn one of them off. TROPHY
    // has a picture of its own, and OTHER gets the general one. Picture and tooltip are left empty
    // where the button is hidden, because they are not compared.
    const Row rows[] = {
        {true, false, false, "", true, "DEXRAY.ICO", "Launch Dexis Application"},
        {true, true, true, "TROPHY", true, "DEXRAY.ICO", "Launch Dexis Application"},
        {false, true, true, "TROPHY", true, "KODAK_TROPHY.ICO", "Open the Imaging Program"},
        {false, true, true, "OTHER", true, "MISC01.ICO", "Open the Imaging Program"},
        {false, true, false, "TROPHY", false, "", ""},
        {false, false, true, "TROPHY", false, "", ""},
    };
    // QIcon has no comparison of its own, so both icons are drawn at 32 by 32 and the images
    // compared.
    auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    start("tdd_app");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.dexisInterface << r.externalImaging << r.onWorkstation << r.imaging);
        SuiteGlobals& g = suiteGlobals();
        g.glDexisInterface = r.dexisInterface;
        g.glExternalImaging = r.externalImaging;
        g.glAllowExternalImagingOnWorkstation = r.onWorkstation;
        g.gcExternalImagingInterface = QString::fromLatin1(r.imaging);
        // Lives on the stack although it gets a parent: it is destroyed at the end of the pass and
        // leaves the main window's children by itself, so it is not deleted twice.
        suite::tdd_toolbar toolbar;
        toolbar.setParent(mainWindow());
        toolbar.show();
        QToolButton* b = button(&toolbar, "cmdDexis");
        EXPECT_EQ(shown(&toolbar, "cmdDexis"), r.shown);
        if (!r.shown)
            continue;
        EXPECT_EQ(image(b->icon()), image(suite::suitePicture(QString::fromLatin1(r.picture))));
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(r.tooltip));
        if (r.dexisInterface) {
            dexis.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            // The launcher must receive the product's current patient, exactly once.
            EXPECT_EQ(dexis, QList<int>{app->inCurrentPatientId()});
        }
    }
    // The switches turned off: the next refresh hides the button.
    suiteGlobals() = SuiteGlobals{};
    // The reset cleared the path together with the switches, so it is set again.
    suiteGlobals().gcPracPath = dataFolder();
    suiteGlobals().glDexisInterface = true;
    suite::tdd_toolbar toolbar;
    toolbar.setParent(mainWindow());
    toolbar.show();
    ASSERT_TRUE(shown(&toolbar, "cmdDexis"));
    suiteGlobals().glDexisInterface = false;
    toolbar.Refresh();
    EXPECT_FALSE(shown(&toolbar, "cmdDexis"));
}

// A notifier program in the program folder that records its arguments.
void writeNotifier(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes to run.tmp and renames it when complete. recordedRun waits for run.json,
    // so it cannot pick up a half-written file. The arguments are recorded without the program's
    // own name.
    f.write("#!/usr/bin/python3\nimport json, os, sys\n"
            "d = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
            "json.dump({'argv': sys.argv[1:], 'cwd': os.getcwd()}, open(os.path.join(d, 'run.tmp'), 'w'))\n"
            "os.rename(os.path.join(d, 'run.tmp'), os.path.join(d, 'run.json'))\n");
    f.close();
    // Without the owner's execute right the file could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QJsonObject recordedRun(const QString& folder)
{
    const QString path = QDir(folder).filePath(u"run.json"_s);
    QElapsedTimer t;
    t.start();
    // The notifier is a separate process, so its record is polled for up to ten seconds. If none
    // appears, opening fails and the empty object tells the caller so.
    while (!QFile::exists(path) && t.elapsed() < 10000)
        QThread::msleep(20);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject run = QJsonDocument::fromJson(f.readAll()).object();
    // Removed so that the next wait cannot be satisfied by the record of an earlier run.
    f.remove();
    return run;
}

TEST_F(ProductToolbarsTest, TheNotifiersGetExactlyTheirArguments)
{
    const QString folder = folders().gcAppPath;
    writeNotifier(folder, u"NOTIFYUSER.APP"_s);
    writeNotifier(folder, u"TL_CMS_NOTIFY.APP"_s);
    struct Row
    {
        const char* product;
        const char* toolbarId;
        QStringList argv;
    };
    // The claims product passes the practice number, here "3"; the other three start their
    // notifier without arguments.
    const Row rows[] = {{"tdd_app", "TD_D_TB", {}},
                        {"tlp_app", "TLDP_TB", {}},
                        {"tlcms_app", "TL_CMS_TB", {QString::number(kPractice)}},
                        {"tld_app", "TL_D_TB", {}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.toolbarId);
        start(r.product);
        QToolBar* toolbar = load(QString::fromLatin1(r.toolbarId));
        ASSERT_NE(toolbar, nullptr);
        // Cleared before the click, so a value of true afterwards can only come from this row.
        suiteGlobals().glForceNotifications = false;
        QTest::mouseClick(button(toolbar, "cmdNotify"), Qt::LeftButton);
        EXPECT_TRUE(suiteGlobals().glForceNotifications);
        const QJsonObject run = recordedRun(folder);
        ASSERT_FALSE(run.isEmpty());
        EXPECT_EQ(run.value(u"argv"_s).toVariant().toStringList(), r.argv);
        // Canonical paths make the comparison independent of symbolic links and trailing slashes.
        EXPECT_EQ(QDir(run.value(u"cwd"_s).toString()).canonicalPath(), QDir(folder).canonicalPath());
    }
    // Without an application object nothing runs and the switch stays.
    suiteGlobals().glForceNotifications = false;
    // The product of the last row, tld_app, is still running and supplies this toolbar.
    QToolBar* toolbar = load(u"TL_D_TB"_s);
    setApplicationObject(nullptr);
    QTest::mouseClick(button(toolbar, "cmdNotify"), Qt::LeftButton);
    setApplicationObject(app.get());
    EXPECT_FALSE(suiteGlobals().glForceNotifications);
    // A program started by mistake would need a moment to leave its record. The earlier records
    // are gone, so a file found after the wait would belong to this click.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"run.json"_s)));
}

TEST_F(ProductToolbarsTest, TheImagesFolderOfTheActivePracticesSubmitter)
{
    struct Row
    {
        const char* cmsPath; // relative to the program folder; null: none set
        const char* submitter;
        bool opened;
    };
    // Blanks around the number are ignored, so " 4711 " opens the folder 4711. Numbers with path
    // parts, an empty number and an unset program path lead to the message, and so does 4712,
    // which has no folder.
    const Row rows[] = {
        {"CMS", " 4711 ", true}, {"CMS", "../x", false},   {"CMS", "a/b", false},  {"CMS", "..", false},
        {"CMS", "", false},      {nullptr, "4711", false}, {"CMS", "4712", false},
    };
    QDir().mkpath(m_folder.file(u"CMS/CMSIncoming/ClientData/4711/IMAGES"_s));
    QDir().mkpath(m_folder.file(u"CMS/CMSIncoming/ClientData/x/IMAGES"_s));
    // The folder of practice 1's number: it exists so that using the wrong practice would open
    // something and be noticed.
    QDir().mkpath(m_folder.file(u"CMS/CMSIncoming/ClientData/111/IMAGES"_s));
    // Where "../x" would lead from ClientData. As this folder exists, the message in that row must
    // come from rejecting the number and not from a missing folder.
    QDir().mkpath(m_folder.file(u"CMS/CMSIncoming/x/IMAGES"_s));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.submitter);
        start("tlcms_app");
        setSubmitter(QString::fromLatin1(r.submitter));
        suiteGlobals().gcCMSPath =
            r.cmsPath ? m_folder.file(QString::fromLatin1(r.cmsPath)) + u'/' : QString();
        QToolBar* toolbar = load(u"TL_CMS_TB"_s);
        ASSERT_NE(toolbar, nullptr);
        // The list of opened files grows across the rows, so only what is added after this point
        // counts for the click.
        const int before = int(m_ui.openedFiles().size());
        // Announced before the click, since the box is answered while the click is being handled.
        if (!r.opened)
            m_ui.expectMessageBox(ui::kAnswerOk)
                .text(u"Sorry, the Image Folder does not exist!"_s)
                .style(ui::kButtonsOk + ui::kIconInformation)
                .title(u"TavrelLedger Dental Alert!"_s);
        QTest::mouseClick(button(toolbar, "cmdViewImageFolder"), Qt::LeftButton);
        const QStringList opened = m_ui.openedFiles().mid(before);
        if (r.opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(QDir(opened.front()).canonicalPath(),
                      QDir(m_folder.file(u"CMS/CMSIncoming/ClientData/4711/IMAGES"_s)).canonicalPath());
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        // Fails if the message was expected but not shown, and stops before an unused expectation
        // can reach the next row.
        ASSERT_TRUE(m_ui.verifyAllUsed());
    }
}

// Adds a File menu whose last entry runs the command LEAVE, and counts its runs in exits. The
// tests can so tell an exit through the menu from one through the main window's question. The rows
// have to be added before BuildSystemMenu reads them.
class ExitTest : public ProductToolbarsTest
{
protected:
    void SetUp() override
    {
        ProductToolbarsTest::SetUp();
        registerMenuCommand(u"LEAVE"_s, [this] { ++exits; });
    }
    void TearDown() override
    {
        // The command captures this fixture, so it is removed before the base class takes the
        // product down.
        registerMenuCommand(u"LEAVE"_s, {});
        ProductToolbarsTest::TearDown();
    }
    // The characters \< mark the access key of a prompt: "E\<xit" answers to X, "\<Quit" to Q.
    // Only exitPrompt differs between the tests, so the access key decides whether the Exit button
    // finds an entry.
    void addFileMenu(const char* menuId, const char* exitPrompt)
    {
        const Value yes(true);
        addMenuRows(dataFolder(),
                    {menuRow(menuId, "1", "_MSYSMENU", 1, "bar"),
                     menuRow(menuId, "2", "_MSYSMENU", 1, "\\<File",
                             {{"ACTIVATE", Value(u"FILE"_s)}, {"NOUSER", yes}}),
                     menuRow(menuId, "3", "FILE", 1, "\\<Open", {{"NOUSER", yes}, {"INTERNAL", yes}}),
                     menuRow(menuId, "3", "FILE", 2, exitPrompt,
                             {{"NOUSER", yes}, {"INTERNAL", yes}, {"COMMAND", Value(u"LEAVE"_s)}})});
    }
    int exits = 0;
};

TEST_F(ExitTest, ExitRunsTheFileMenusExitEntryOnceAndTypesNothing)
{
    addFileMenu("TD_DENTAL", "E\\<xit");
    start("tdd_app");
    // The button works through the File menu, so the menu must have been built before the click.
    ASSERT_TRUE(dynamic_cast<base_menu_mgr*>(app->oMenuMgr())->BuildSystemMenu());
    QToolBar* toolbar = load(u"TD_D_TB"_s);
    ASSERT_NE(toolbar, nullptr);
    // Holds the focus during the click. If Exit worked by sending keystrokes, stray characters
    // would end up in this box.
    auto* box = new QLineEdit(mainWindow());
    box->setGeometry(300, 300, 200, 24);
    box->show();
    mainWindow()->activateWindow();
    box->setFocus();
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == box; }));

    QTest::mouseClick(button(toolbar, "cmdExit"), Qt::LeftButton);
    // Lets posted events run, so a second exit or a late keystroke would show in the checks that
    // follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(box->text().isEmpty());
    // The click must leave the focus where the user was typing.
    EXPECT_EQ(QApplication::focusWidget(), box);

    // Esc presses Exit only while the focus is in the toolbar.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    // With the focus on any button of the toolbar, not just on Exit itself, Esc has to count as
    // Exit.
    button(toolbar, "cmdAccounts")->setFocus();
    ASSERT_TRUE(eventually([&] { return toolbar->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(ExitTest, EscInAnotherToolbarAndAFileMenuWithoutTheEntry)
{
    // The billing product's File menu has no entry with access key X: Exit asks as the main
    // window's close does.
    addFileMenu("TL_DENTAL", "\\<Quit");
    start("tld_app");
    ASSERT_TRUE(dynamic_cast<base_menu_mgr*>(app->oMenuMgr())->BuildSystemMenu());
    QToolBar* toolbar = load(u"TL_D_TB"_s);
    ASSERT_NE(toolbar, nullptr);
    button(toolbar, "cmdInsurers")->setFocus();
    ASSERT_TRUE(eventually([&] { return toolbar->isAncestorOf(QApplication::focusWidget()); }));
    // In the billing toolbar Esc does nothing, even with the focus inside: neither the command nor
    // the end of the program is recorded.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(m_end.codes.empty());

    const QString question = u"Exit TavrelLedger Dental:  Are you sure?"_s;
    // Answering No must keep the window open and record no exit code; the second round answers Yes
    // and expects code 0.
    m_ui.expectMessageBox(ui::kAnswerNo).text(question).style(ui::kButtonsYesNo + ui::kIconStop);
    QTest::mouseClick(button(toolbar, "cmdExit"), Qt::LeftButton);
    ASSERT_TRUE(m_ui.verifyAllUsed());
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_TRUE(m_end.codes.empty());
    m_ui.expectMessageBox(ui::kAnswerYes).text(question);
    // Ending the product can destroy the toolbar during the click; this pointer then becomes null
    // instead of dangling.
    QPointer<QToolButton> exit = button(toolbar, "cmdExit");
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
    // The entry Quit is bound to LEAVE too, so a count of zero shows that it was not taken for
    // Exit.
    EXPECT_EQ(exits, 0);
    // The product has already ended, and releasing it here keeps TearDown from calling KillApp on
    // it again.
    app.reset();
}

TEST_F(ProductToolbarsTest, OnlyThePracticeToolbarStoresWhereItWasDocked)
{
    // Nobody logged in: the setting of the workstation's empty user.
    start("tld_app");
    SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(u"0"_s));
    QToolBar* billing = load(u"TL_D_TB"_s);
    ASSERT_NE(billing, nullptr);
    ASSERT_TRUE(eventually([&] { return dockCodeOf(billing) == 0; }));
    // Moving the toolbar in code changes its dock area as a user's move would, here to the right
    // edge with code 2.
    toolBarHost(mainWindow())->addToolBar(Qt::RightToolBarArea, billing);
    ASSERT_TRUE(eventually([&] { return dockCodeOf(billing) == 2; }));
    // Leaves time for a delayed store, so the unchanged "0" below means that the billing toolbar
    // really wrote nothing.
    QTest::qWait(50);
    EXPECT_EQ(GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s), u"0"_s);

    practiceToolbarMovedToTheBottom(
        [this](QToolBar* toolbar) { toolBarHost(mainWindow())->addToolBar(Qt::BottomToolBarArea, toolbar); });
}

TEST_F(ProductToolbarsTest, TheToolbarDraggedToTheBottomStaysThere)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "a drag needs a real X server";
    // The handle at the toolbar's start, dragged down to the host's bottom edge, as the
    // window system delivers it (a press, moves with the button held, a release).
    practiceToolbarMovedToTheBottom([this](QToolBar* toolbar) {
        QMainWindow* host = toolBarHost(mainWindow());
        QWindow* window = mainWindow()->windowHandle();
        // Four pixels in from the left at half height lies on the handle. Both points are in main
        // window coordinates because the events go to its window.
        const QPoint from = toolbar->mapTo(mainWindow(), QPoint(4, toolbar->height() / 2));
        const QPoint end = host->mapTo(mainWindow(), QPoint(host->width() / 2, host->height() - 6));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 20; ++i) {
            // Twenty even steps: at i = 10 the pointer is halfway, and at i = 20 it is exactly at
            // the end point where the button is released.
            QTest::mouseMove(window, from + (end - from) * i / 20);
            // Gives the event loop time to handle each move before the next one arrives.
            QTest::qWait(10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    });
}

TEST(SuiteProgramToolbarRows, AnInstallationGetsTheMainToolbarRowsOnce)
{
    tt::test::ProgramFolder folder;
    const QString data = folders().gcDefaultDataPath;
    // The tables must exist before rows can be added to them.
    ASSERT_OK(installShellTables(data));
    // A row the installation holds already is kept as it is.
    addMenuRows(data, {menuRow("TL_D_TB", "T", "", 1, "", {{"APPID", Value(u"own_toolbar"_s)}})});
    ASSERT_OK(suite::addToolbarRows(data));
    // The second call must find its rows present and add none, otherwise the list below would hold
    // duplicates.
    ASSERT_OK(suite::addToolbarRows(data));
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto menu = data::openFreeTable(**session, mastMenuPath(data), mastMenuSchema());
    ASSERT_OK(menu);
    QStringList rows;
    ASSERT_OK((*menu)->GoTop());
    for (; !(*menu)->Eof(); (void)(*menu)->Skip())
        rows << (*menu)->Field(u"MENUID").text() + u'=' + (*menu)->Field(u"APPID").text();
    // Sorted because the order of the rows in the table is not part of what is checked.
    rows.sort();
    // TL_D_TB appears once and still names own_toolbar, so the existing row was neither replaced
    // nor doubled, while the two absent ones were added.
    EXPECT_EQ(rows, (QStringList{u"TD_D_TB=tdd_toolbar"_s, u"TL_CMS_TB=tld_cms_toolbar"_s,
                                 u"TL_D_TB=own_toolbar"_s}));
}

} // namespace
} // namespace tt::shell::test
