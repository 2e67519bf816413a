/*
 * Drives a console's utility window and its options panel, with and without an application object.
 * UtilityWindow puts the panel on a real form, and ConsoleRecorder notes which console ids the
 * window reports as closed. The first test opens the window for console 12 and closes it in two
 * ways; the others open it without a console id, call its database methods directly and let it go
 * with Release.
 */
#include "platform/data/DataSession.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "suite/ui/cntsystemoptions.h"
#include "suite/ui/std_console_utility.h"
#include "tests/libs/common/TestApplication.h"
#include "tests/suite/SuiteWindowFixture.h"
#include "tests/support/Eventually.h"

#include <QPointer>

namespace tt::test {
namespace {

using suite::cntsystemoptions;
using suite::std_console_utility;

// A console's utility window holding the options panel.
class UtilityWindow : public std_console_utility
{
public:
    // The window gets its own data session, and the tests look for the opened databases in that
    // one.
    UtilityWindow() { DataSession = DataSessionKind::Private; }
    cntsystemoptions* options = nullptr;

protected:
    void createControls() override
    {
        setGeometry(40, 40, 300, 340);
        // The panel is created with the window as its parent, so this pointer is usable only while
        // the window lives.
        options = new cntsystemoptions(this);
        options->move(10, 10);
    }
};

// The console manager's side: which consoles were closed.
class ConsoleRecorder : public TestApplication
{
public:
    // The id is noted before the erase, so a call for an unknown console is recorded too; the
    // result is true only if an entry was removed.
    bool CloseConsole(int consoleId) override
    {
        closed << consoleId;
        return consoles.erase(consoleId) > 0;
    }
    QList<int> closed;
};

class ConsoleUtility : public SuiteWindowFixture
{};

TEST_F(ConsoleUtility, OnlyCommand7ClosesItsHolderAndClosingEndsTheConsole)
{
    for (const bool byCommand7 : {true, false}) {
        SCOPED_TRACE(byCommand7);
        ConsoleRecorder app;
        // Indexing the map creates the entry for console 12, which gives CloseConsole something to
        // remove.
        app.consoles[12];
        QPointer<UtilityWindow> w = fw::base_form::open<UtilityWindow>(12);
        ASSERT_TRUE(w);
        w->activateWindow();
        EXPECT_EQ(w->options->Command1->text(), QStringLiteral("Accounts"));
        EXPECT_EQ(w->options->Command7->toolTip(), QStringLiteral("Exit TavrelDent Dental"));
        // The QPointer turns null when the window is destroyed, so the check after these six
        // clicks shows that none of them closed it.
        for (auto* idle : {w->options->Command1, w->options->Command2, w->options->Command3,
                           w->options->Command4, w->options->Command5, w->options->Command6})
            QTest::mouseClick(idle, Qt::LeftButton);
        EXPECT_TRUE(w) << "a button without an action closed the window";
        EXPECT_TRUE(app.closed.isEmpty());
        if (byCommand7)
            QTest::mouseClick(w->options->Command7, Qt::LeftButton);
        else
            w->close();
        // The window is not necessarily destroyed within the click or close call, so the test
        // waits for the pointer to clear before it reads the recorder.
        ASSERT_TRUE(tt::test::eventually([&] { return !w; }));
        ASSERT_FALSE(app.closed.isEmpty());
        EXPECT_EQ(app.closed.first(), 12);
        EXPECT_TRUE(app.consoles.empty());
    }
}

TEST_F(ConsoleUtility, OpensTheSuitesDatabasesWithoutAnApplication)
{
    ASSERT_OK(ensureDentalCommonDatabase());
    QPointer<UtilityWindow> w = fw::base_form::open<UtilityWindow>(std::nullopt);
    ASSERT_TRUE(w);
    data::DataSession& windowSession = w->dataSession();
    EXPECT_TRUE(w->opencommon());
    EXPECT_NE(windowSession.databaseAt(commonDatabasePath()), nullptr);
    EXPECT_TRUE(w->opendentalcommon());
    EXPECT_NE(windowSession.databaseAt(dentalCommonDatabasePath()), nullptr);

    // Practice 1 without an application; the second call keeps the open Practice.
    EXPECT_TRUE(w->openpractice());
    data::WorkArea* practice = windowSession.workArea(u"Practice");
    ASSERT_NE(practice, nullptr);
    EXPECT_TRUE(w->openpractice());
    // The same WorkArea address before and after shows that the table was not opened anew.
    EXPECT_EQ(windowSession.workArea(u"Practice"), practice);
    EXPECT_NE(windowSession.databaseAt(*practiceDatabasePath(1)), nullptr);
    w->Release();
}

TEST_F(ConsoleUtility, AMissingDentalCommonIsReported)
{
    // The data path now names a folder that does not exist. The open has to report this and return
    // false, and must not leave a new database file behind.
    suiteGlobals().gcDentalDataPath = folder.file(QStringLiteral("NOWHERE/"));
    ui->expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("DentalCommon"));
    QPointer<UtilityWindow> w = fw::base_form::open<UtilityWindow>(std::nullopt);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->opendentalcommon());
    EXPECT_FALSE(QFileInfo::exists(dentalCommonDatabasePath()));
    w->Release();
}

} // namespace
} // namespace tt::test
