#include "tests/libs/common/fixture/FixtureWindow.h"

#include "communications/TransporterDatabase.h"
#include "libs/common/EditMode.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/MessageStyle.h"
#include "tests/libs/common/ClinicFixture.h"
#include "tests/libs/common/Printers.h"
#include "tests/libs/common/fixture/TestCityLookup.h"
#include "tests/support/KeyboardInput.h"

#include <QTimer>

using namespace tt;
using namespace tt::fw;
using tt::test::focusName;
using tt::test::press;
using tt::test::type;

namespace {

// The fixture window over a copy of the installed database, driven by the keyboard alone.
class FixtureWindow : public test::ClinicFixture
{
protected:
    void SetUp() override
    {
        ClinicFixture::SetUp();
        ASSERT_TRUE(comm::ensureTransporterDatabase());
        ASSERT_TRUE(test::writeCities(
            folder.file(QStringLiteral("Cities.db")),
            {{QStringLiteral("Albany"), QStringLiteral("NY"), QStringLiteral("122071234")},
             {QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701")}}));
        m_lookup = std::make_unique<test::CityLookupRegistration>(folder.file(QStringLiteral("Cities.db")));
    }
    void TearDown() override
    {
        m_lookup.reset();
        ClinicFixture::TearDown();
    }

    // The providers as stored, read afresh: "first last city state zip phone".
    QStringList stored()
    {
        QStringList rows;
        auto s = data::DataSession::create();
        auto db = comm::openTransporter(**s);
        auto p = (*s)->openTable(**db, QStringLiteral("Providers"));
        if (!p || !(*p)->SetOrder(QStringLiteral("ProviderId")) || !(*p)->GoTop())
            return rows;
        while (!(*p)->Eof()) {
            QStringList f;
            for (const char* name : {"cFirstName", "cLastName", "cCity", "cState", "cZip", "cPhone"})
                f << (*p)->Field(QString::fromLatin1(name)).text();
            rows << f.join(u' ');
            (void)(*p)->Skip(1);
        }
        return rows;
    }
    // Runs keys in the pick window once it shows.
    static void inPickWindow(std::function<void()> keys)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
            auto* pick = dynamic_cast<test::TestCityLookup*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (!pick || !pick->isActiveWindow() || !focus || !pick->isAncestorOf(focus))
                return;
            poll->stop();
            poll->deleteLater();
            keys();
        });
        poll->start(10);
    }

private:
    std::unique_ptr<test::CityLookupRegistration> m_lookup;
};

TEST_F(FixtureWindow, AddSearchSelectEditAndSaveByKeyboardAlone)
{
    test::frmFixture* w = show<test::frmFixture>();
    ASSERT_TRUE(w);
    EXPECT_EQ(focusName(), QStringLiteral("txtSearchText"));

    // Add: the details page, the first name first; a complete phone moves on by itself.
    press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(w->icMode(), EditMode::kAdd);
    EXPECT_EQ(w->pfMain->ActivePage(), 2);
    EXPECT_EQ(focusName(), QStringLiteral("txtFirstName"));
    type(QStringLiteral("Ann"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Adams"));
    press(Qt::Key_Return); // Enter moves on like Tab
    EXPECT_EQ(focusName(), QStringLiteral("txtCity"));
    type(QStringLiteral("Troy"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab); // past the city button
    EXPECT_EQ(focusName(), QStringLiteral("Cmbstate1"));
    type(QStringLiteral("NY"));
    press(Qt::Key_Tab);
    type(QStringLiteral("121801234"));
    press(Qt::Key_Tab);
    type(QStringLiteral("5185551234"));
    EXPECT_TRUE(QTest::qWaitFor([] { return focusName() == u"cboProvidertype"; }, 5000));
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->icMode() == EditMode::kDefault; }, 5000));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("ANN ADAMS TROY NY 12180-1234 518-555-1234")});

    // A second one without a last name: the save is refused and the box is focused.
    press(Qt::Key_A, Qt::AltModifier);
    type(QStringLiteral("Bob"));
    ui->expectMessageBox(ui::kAnswerOk).text(QStringLiteral("Sorry, you have omitted some mandatory data!"));
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return focusName() == u"txtLastname"; }, 5000));
    EXPECT_EQ(w->icMode(), EditMode::kAdd);
    EXPECT_EQ(stored().size(), 1);
    type(QStringLiteral("Brown"));
    // The city button: the pick window starts in its grid on the typed city; Enter picks.
    press(Qt::Key_Tab);
    type(QStringLiteral("alb"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), QString()); // the city button has no name of its own
    inPickWindow([] { press(Qt::Key_Return); });
    press(Qt::Key_Space);
    EXPECT_EQ(w->providers()->Field(u"cCity").text(), QStringLiteral("ALBANY")); // an upper-case box
    EXPECT_EQ(w->providers()->Field(u"cState").text(), QStringLiteral("NY"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w->providers()->Field(u"cZip").text() == u"12207-1234"; }, 5000));
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored().size() == 2; }, 5000));

    // Search on the list page, select, edit.
    w->pfMain->setActivePage(1);
    EXPECT_EQ(focusName(), QStringLiteral("txtSearchText"));
    type(QStringLiteral("b"));
    EXPECT_EQ(w->providers()->Field(u"cFirstName").text(), QStringLiteral("BOB"));
    press(Qt::Key_Return);
    EXPECT_EQ(w->pfMain->ActivePage(), 2);
    EXPECT_EQ(focusName(), QStringLiteral("txtFirstName"));
    type(QStringLiteral("Bobby")); // the whole name was selected on entry
    EXPECT_EQ(w->icMode(), EditMode::kEdit);
    EXPECT_TRUE(w->cmdSave->isEnabled());
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stored().value(1).startsWith(QStringLiteral("BOBBY BROWN")); }, 5000));
}

TEST_F(FixtureWindow, EscWhileEditingAsksAndEachAnswerDoesItsPart)
{
    struct Case
    {
        int reply;
        QString stored;
    };
    for (const Case& c :
         {Case{ui::kAnswerNo, QStringLiteral("ANN")}, Case{ui::kAnswerYes, QStringLiteral("ANNE")},
          Case{ui::kAnswerTimedOut, QStringLiteral("ANNETTE")}}) {
        QPointer<test::frmFixture> w = show<test::frmFixture>();
        ASSERT_TRUE(w);
        if (w->providers()->Eof()) {
            press(Qt::Key_A, Qt::AltModifier);
            type(QStringLiteral("Ann"));
            press(Qt::Key_Tab);
            type(QStringLiteral("Adams"));
            press(Qt::Key_S, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->icMode() == EditMode::kDefault; }, 5000));
            w->pfMain->setActivePage(1);
        }
        type(QStringLiteral("A"));
        press(Qt::Key_Return);
        type(c.stored == u"ANN" ? QStringLiteral("Zed") : c.stored);
        ui->expectTimedMessageBox(c.reply).text(QStringLiteral("Would you like to SAVE your changes?"));
        press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w || w->isReleased(); }, 2000)) << c.reply;
        EXPECT_EQ(stored().value(0).section(u' ', 0, 0), c.stored) << c.reply;
        QApplication::processEvents();
    }
}

} // namespace
