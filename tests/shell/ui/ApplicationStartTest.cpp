// The application object's start-up and shut-down over the shell's real tables and windows.

#include "libs/common/ErrorCommand.h"
#include "libs/common/RecordObject.h"
#include "platform/ui/OpenWindows.h"
#include "programs/common/SuiteGlobals.h"
#include "shell/StartupPointer.h"
#include "shell/base_environment.h"
#include "shell/base_system_mgr.h"
#include "shell/errors/base_error_handler.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/ShellWindows.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ResultAsserts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;
using Kind = tt::ui::ScriptedUserInterface::Kind;

namespace {

// The order the shut-down reaches the managers in, shared by the fakes.
QStringList g_order;

// Accepts each form and lets each one close, so that it gives a start or a shut-down no reason to
// stop.
struct FakeForms : tt::FormsManager
{
    int RegisterForm(QObject*) override { return 1; }
    bool CloseForm(int) override { return true; }
    void PlaceMin(QObject*, int) override {}
    void UnPlaceMin(int) override {}
};
// An empty class is enough, because the start only needs the slot to return an object.
struct FakeMenus : MenuManager
{};
struct FakeToolBars : tt::ToolBarManager
{
    tt::ToolBarObject* LoadToolBar(const QString&, int) override { return nullptr; }
};
// Grants every right and logs its part of the shut-down.
struct FakeSecurity : tt::SecurityManager
{
    bool Granted(const QString&, const QString&) const override { return true; }
    bool IsSecure(const QString&) const override { return false; }
    void LoadRights() override {}
    void LoadSecure() override {}
    // Records whether the error handler was still set at this moment. The shut-down test expects
    // the plain "LogOut", which proves that the handler is gone before the security manager is
    // reached.
    void LogOut() override { g_order << (tt::goErrorHandler() ? u"LogOut with the handler"_s : u"LogOut"_s); }
};
struct FakeConsoles : tt::ConsoleManager
{
    tt::ConsoleObject* ReturnConsole(int) override { return nullptr; }
    void CloseAllConsoles() override { g_order << u"CloseAllConsoles"_s; }
};

// Stands in for the end of the process, so that the test program lives on. The call goes into
// g_order as well, which places it among the managers' calls.
class RecordingEnd : public tt::os::ProcessControl
{
public:
    void terminate(int code) override
    {
        g_order << u"terminate %1"_s.arg(code);
        codes.push_back(code);
    }
    std::vector<int> codes;
};

// A product class with every manager, whose hooks can be told to refuse.
class Product : public base_app
{
public:
    // The slots are plain members, so a test can replace one between construction and Init().
    Product()
    {
        setIdentity(u"DEMO"_s, u"Shell Demo"_s);
        icMain = u"std_main_form"_s;
        formsManagerSlot = [](base_app&) { return std::make_unique<FakeForms>(); };
        menuManagerSlot = [](base_app&) { return std::make_unique<FakeMenus>(); };
        toolBarManagerSlot = [](base_app&) { return std::make_unique<FakeToolBars>(); };
        securityManagerSlot = [](base_app&) { return std::make_unique<FakeSecurity>(); };
        consoleManagerSlot = [](base_app&) { return std::make_unique<FakeConsoles>(); };
    }
    // The base class's work is done first; the flag can only turn its success into a refusal.
    bool SetPath() override { return base_app::SetPath() && !refusePath; }
    bool refusePath = false;
};

// True when an open window is of the class or derives from it. The name is the full one with its
// namespaces, as Qt's meta-object holds it.
bool anyWindowOf(const char* className)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // released windows go
    for (QObject* w : tt::ui::openWindows()) {
        if (w->inherits(className))
            return true;
    }
    return false;
}

// Null when there is no main window object or when it is not a MainWindowLink.
QWidget* mainWindowOf(const base_app& app)
{
    auto* link = qobject_cast<MainWindowLink*>(app.mainWindowObject());
    return link ? link->window() : nullptr;
}

using ApplicationStartTest = ShellAppFixture;

// Each row spoils one condition of an otherwise good start. Init() must then return false and
// leave no splash, global object, manager or changed mouse pointer.
TEST_F(ApplicationStartTest, ARefusalAtAnyStepLeavesNothingBehind)
{
    // arrange runs after the tables are installed and before Init(); expect runs after Init() and
    // may be empty.
    struct Row
    {
        const char* name;
        std::function<void(ApplicationStartTest&, Product&)> arrange;
        std::function<void(tt::test::ScriptedUi&)> expect; // what the user is shown
    };
    // The text is captured by value because the returned check runs long after this call. The list
    // is tested for being empty first, since last() needs an element.
    const auto waitText = [](const QString& text) {
        return [text](tt::test::ScriptedUi& ui) {
            ASSERT_FALSE(ui.transientTexts().isEmpty());
            EXPECT_EQ(ui.transientTexts().last(), text);
        };
    };
    // Takes a pointer to the slot member, so one helper serves the five slots of different types.
    // The slot is set but returns null, which refuses the start; a slot left empty is allowed, as
    // EmptySlotsLeaveTheirManagersOutAndTheShutDownPassesThem shows.
    const auto noSlot = [](auto member) {
        return [member](ApplicationStartTest&, Product& p) { p.*member = [](base_app&) { return nullptr; }; };
    };
    const std::vector<Row> rows{
        {"no AppInfo",
         [](ApplicationStartTest& t, Product&) { QFile::remove(appInfoPath(t.dataFolder())); },
         {}},
        {"a product hook", [](ApplicationStartTest&, Product& p) { p.refusePath = true; }, {}},
        {"no QLSApps",
         [](ApplicationStartTest& t, Product&) { QFile::remove(securityPath(t.dataFolder())); },
         {}},
        {"the system is down",
         [](ApplicationStartTest& t, Product&) {
             // The text stored with the system's state is the one the box has to show.
             t.setSystem(false, u"Down until noon."_s);
             t.m_ui.expectTimedMessageBox(tt::ui::kAnswerTimedOut).text(u"Down until noon."_s);
         },
         {}},
        {"an update is pending",
         [](ApplicationStartTest& t, Product&) {
             // The content of Update.txt is the message itself. Answering OK does not let the
             // start go on.
             tt::test::writeBytes(tt::folders().gcStartupFolder + u"Update.txt"_s, "Updating.");
             t.m_ui.expectTimedMessageBox(tt::ui::kAnswerOk).text(u"Updating."_s);
         },
         {}},
        {"no forms manager", noSlot(&Product::formsManagerSlot),
         waitText(u"Unable to Setup Forms Manager!"_s)},
        {"no menu manager", noSlot(&Product::menuManagerSlot), waitText(u"Unable to Setup Menu Manager!"_s)},
        {"no toolbar manager", noSlot(&Product::toolBarManagerSlot),
         waitText(u"Unable to Setup Toolbar Manager!"_s)},
        {"no security manager", noSlot(&Product::securityManagerSlot),
         waitText(u"Unable to Setup Security Manager!"_s)},
        {"no console manager", noSlot(&Product::consoleManagerSlot),
         waitText(u"Unable to Setup Console Manager!"_s)},
        {"no error log",
         [](ApplicationStartTest&, Product&) {
             // A folder takes the place of the log's file name, so the log cannot be opened as a
             // database file.
             QDir().mkpath(tt::folders().gcStartupFolder + u"ERRORLOG.db/"_s);
         },
         waitText(u"Unable to Setup Error Handler!"_s)},
        {"no such main window",
         [](ApplicationStartTest&, Product& p) {
             p.icMain = u"frmNowhere"_s;
             // The failure reaches the handler, which logs it; without goApp yet, the start ends.
             static std::unique_ptr<tt::ScopedNamedForm> ok;
             // Held in a static so that the replaced form stays registered after arrange returns,
             // while Init() runs.
             ok = std::make_unique<tt::ScopedNamedForm>(u"Error"_s, [](QObject*, const std::vector<Value>&) {
                 return Value::object(std::make_shared<tt::fw::RecordObject>());
             });
         },
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Folder, tables and product are made anew for each row, since a row may delete a table's
        // file or leave one of its own: the first row removes AppInfo, and the second needs it
        // again.
        tt::test::ProgramFolder folder;
        ASSERT_OK(installShellTables(dataFolder()));
        Product product;
        // Gives the start a splash to open, without which the check for a left-over splash would
        // prove nothing.
        product.icSplash = u"TestSplash"_s;
        r.arrange(*this, product);
        EXPECT_FALSE(product.Init({Value(dataFolder()), Value(u"1.0"_s)}));
        if (r.expect)
            r.expect(m_ui);
        // Fails when a message box that the row expected was not shown.
        EXPECT_TRUE(m_ui.verifyAllUsed());
        // Depth 0 means that each change of the pointer was taken back on the way out.
        EXPECT_EQ(MousePointer::depth(), 0);
        EXPECT_FALSE(anyWindowOf("tt::shell::base_splash"));
        EXPECT_EQ(tt::goApp(), nullptr);
        EXPECT_EQ(tt::goErrorHandler(), nullptr);
        EXPECT_FALSE(tt::fw::errorCommand());
        EXPECT_EQ(product.oSystemsMgr(), nullptr);
        EXPECT_EQ(product.oConsoleMgr(), nullptr);
        EXPECT_EQ(product.mainWindowObject(), nullptr);
        // The default session would otherwise stay open into the next row, which works on newly
        // installed tables.
        tt::data::closeDefaultDataSession();
        installShellWindows(); // the "Error" a row replaced
    }
}

// Init() needs the data folder and the version; with the folder alone it shows the syntax and
// refuses.
TEST_F(ApplicationStartTest, OneArgumentIsRefusedWithItsTwoLines)
{
    Product product;
    m_ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"You must create the Base_App object with at least 2 parameters!\r"
              u"Syntax:  loObj = CREATEOBJECT('Dental_App',lcVersion)"_s)
        .style(tt::ui::kButtonsOk + tt::ui::kIconStop);
    EXPECT_FALSE(product.Init({Value(dataFolder())}));
    // The refusal comes before anything is built: not even the environment exists.
    EXPECT_EQ(product.oEnvironment(), nullptr);
    EXPECT_EQ(MousePointer::depth(), 0);
}

// Follows a whole run-time start: configuration, splash texts, sound, pauses, main window and the
// objects left in place.
TEST_F(ApplicationStartTest, ARunTimeStartShowsItsSplashPlaysOneSoundAndPauses)
{
    // A fatal assertion inside the helper only leaves the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(addAppInfo(u"SPLASH"_s, u"TestSplash"_s));
    // The blanks around the stored path must be gone when it is read into icLocalPath below.
    ASSERT_NO_FATAL_FAILURE(addAppInfo(u"APPLOCPATH"_s, u" /opt/demo/ "_s));
    tt::suiteGlobals().gcSoundPath = m_folder.file(u"SOUNDS/"_s);
    // The name on disk differs in case from the "start.wav" the product asks for. The file must be
    // found all the same and played under its name on disk.
    m_folder.write(u"SOUNDS/Start.WAV"_s, "RIFF");
    Product product;
    product.cStartwave = u"start.wav"_s;
    ASSERT_TRUE(product.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    EXPECT_EQ(product.icSplash, u"TestSplash"_s);
    EXPECT_EQ(product.icLocalPath, u"/opt/demo/"_s);
    EXPECT_EQ(TestSplash::opened, 1);
    EXPECT_EQ(
        TestSplash::shown,
        (QStringList{u"Checking development mode..."_s, u"Setting Application Paths..."_s,
                     u"Setting Application Procedures..."_s, u"Setting Application Class Libraries..."_s,
                     u"Setting Application Standard Libraries..."_s, u"Setting Application Managers..."_s}));
    EXPECT_FALSE(anyWindowOf("tt::shell::base_splash")); // released before the main window
    EXPECT_EQ(m_sound.played, QStringList{m_folder.file(u"SOUNDS/Start.WAV"_s)});
    // 1000 ms and six times 500 ms make 4000 ms in seven pauses; six is also the number of splash
    // texts above.
    EXPECT_EQ(m_clock.totalPaused(), 1000ms + 6 * 500ms);
    EXPECT_EQ(m_clock.pauseCount(), 7);

    QWidget* window = mainWindowOf(product);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The title is made of the identity's name and the version given to Init().
    EXPECT_EQ(window->windowTitle(), u"Shell Demo (v1.0)"_s);
    EXPECT_EQ(product.inMainId, 9999);
    EXPECT_EQ(product.ilDevelopmentMode, false);
    EXPECT_EQ(MousePointer::depth(), 0);
    EXPECT_NE(dynamic_cast<base_error_handler*>(tt::goErrorHandler()), nullptr);
    EXPECT_TRUE(tt::fw::errorCommand());
    EXPECT_NE(product.oEnvironment(), nullptr);
    EXPECT_NE(product.oUtil(), nullptr);
    EXPECT_EQ(product.oUser()->UserId(), QString());
    // The sound path and the error handler are global and outlive the product, so they are reset
    // for the tests that follow.
    tt::suiteGlobals().gcSoundPath.clear();
    tt::setErrorHandlerObject(nullptr);
}

TEST_F(ApplicationStartTest, InDevelopmentTheSplashSaysTheSameWithoutSoundOrPause)
{
    // Edition 1 is the development mode, as ilDevelopmentMode confirms below.
    setRuntimeEdition(1);
    ASSERT_NO_FATAL_FAILURE(addAppInfo(u"SPLASH"_s, u"OtherSplash"_s));
    Product product;
    product.icSplash = u"TestSplash"_s; // a product's own splash wins over AppInfo's
    product.cStartwave = u"start.wav"_s;
    ASSERT_TRUE(product.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    EXPECT_EQ(product.icSplash, u"TestSplash"_s);
    // The same number of texts as at run time; only the sound and the pauses are left out.
    EXPECT_EQ(TestSplash::shown.size(), 6);
    EXPECT_TRUE(m_sound.played.isEmpty());
    EXPECT_EQ(m_clock.pauseCount(), 0);
    EXPECT_EQ(product.ilDevelopmentMode, true);
    tt::setErrorHandlerObject(nullptr);
}

// Runs the shut-down twice, at run time and in development, and compares the order of the recorded
// calls.
TEST_F(ApplicationStartTest, TheShutDownGoesInItsOrder)
{
    RecordingEnd end;
    // Puts the recorder in place of the process control, so that terminate lands in the same list
    // as the managers' calls.
    tt::os::ScopedProcessControl scoped(end);
    // The list is global and may still hold calls from an earlier product.
    g_order.clear();
    Product product;
    ASSERT_TRUE(product.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    tt::setApplicationObject(&product);
    // A timer of 0 ms fires once the event loop runs, so KillApp() is called from inside
    // ReadEvents() and has a loop to end.
    QTimer::singleShot(0, &product, [&] { product.KillApp(); });
    product.ReadEvents(); // returns once the loop is ended
    EXPECT_EQ(g_order, (QStringList{u"LogOut"_s, u"CloseAllConsoles"_s, u"terminate 0"_s}));
    EXPECT_EQ(tt::goApp(), nullptr);
    EXPECT_EQ(tt::goErrorHandler(), nullptr);
    EXPECT_FALSE(tt::fw::errorCommand());
    EXPECT_FALSE(product.readingEvents());

    // In development the process stays and no terminate comes.
    setRuntimeEdition(1);
    g_order.clear();
    Product developed;
    ASSERT_TRUE(developed.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    developed.ReadEvents(); // returns at once
    developed.KillApp();
    EXPECT_EQ(g_order, (QStringList{u"LogOut"_s, u"CloseAllConsoles"_s}));
}

// Uses base_app itself with no slot filled: the start succeeds, the accessors give null and
// KillApp() still reaches the end of the process.
TEST_F(ApplicationStartTest, EmptySlotsLeaveTheirManagersOutAndTheShutDownPassesThem)
{
    base_app bare;
    bare.setIdentity(u"DEMO"_s, u"Shell Demo"_s);
    bare.icMain = u"std_ql_main_form"_s;
    ASSERT_TRUE(bare.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    EXPECT_EQ(bare.oFormsMgr(), nullptr);
    EXPECT_EQ(bare.oSecurityMgr(), nullptr);
    // The systems manager exists although no slot was set for it.
    EXPECT_NE(bare.oSystemsMgr(), nullptr);
    bare.KillApp();
    EXPECT_EQ(m_end.codes, std::vector<int>{0});
}

// Covers how a key is matched and how values are trimmed, read and replaced.
TEST_F(ApplicationStartTest, TheConfigurationIsReadByItsKeyInUpperCase)
{
    ASSERT_NO_FATAL_FAILURE(addAppInfo(u"SPLASH"_s, u"  Splashy  "_s));
    ASSERT_NO_FATAL_FAILURE(addAppInfo(u"TDD_SM_DEFAULTDIR"_s, u"/srv/sm"_s));
    Product product;
    product.icSplash = u"TestSplash"_s;
    ASSERT_TRUE(product.Init({Value(dataFolder()), Value(u"1.0"_s)}));
    // The key is raised to upper case before the search, and the value comes back without its
    // blanks.
    EXPECT_EQ(product.GetAppInfo(u"splash"_s), u"Splashy"_s);
    // TDD_SM has no row of its own; the row TDD_SM_DEFAULTDIR answers because its key begins with
    // it.
    EXPECT_EQ(product.GetAppInfo(u"TDD_SM"_s), u"/srv/sm"_s); // begins with
    // Every key begins with an empty text, so an empty key has to give an empty value rather than
    // some row's.
    EXPECT_EQ(product.GetAppInfo(QString()), QString());
    EXPECT_EQ(product.GetAppInfo(u"MISSING"_s), QString());
    // Must change the existing SPLASH row and not add a second one, hence the count of 1 below.
    // The key " new key " has no row yet and is stored trimmed and in upper case as NEW KEY.
    product.SetAppInfo(u"splash"_s, u"Other"_s);
    product.SetAppInfo(u" new key "_s, u"v"_s);
    EXPECT_EQ(appInfoRows(u"SPLASH"_s), 1);
    EXPECT_EQ(product.GetAppInfo(u"SPLASH"_s), u"Other"_s);
    EXPECT_EQ(appInfoRows(u"NEW KEY"_s), 1);
    tt::setErrorHandlerObject(nullptr);
}

} // namespace
