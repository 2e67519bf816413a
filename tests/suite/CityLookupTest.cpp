/*
 * Opens the city lookup by its registered name and checks the row it starts on, the record it
 * returns and the way it searches and deletes. The tests go through lookUp(), which queues a
 * callback for the window, opens it with a search text and hands back what was picked. A callback
 * works the shown window with keys and clicks, copies out what it sees and finally presses a key
 * that closes it, because the opening call returns its pick at that point. The rows all come from
 * the four cities added in SetUp().
 */
#include "libs/common/RecordObject.h"
#include "libs/common/ui/base_form.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/FormsByName.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/PracticeData.h"
#include "suite/ui/SuiteWindows.h"
#include "suite/ui/frmCityLookup.h"
#include "tests/suite/SuiteWindowFixture.h"

#include <QHeaderView>
#include <QTableView>

namespace tt::test {
namespace {

using suite::frmCityLookup;

// A caller with Cities open in its own session, standing on its second row.
class CallerWindow : public fw::base_form
{
public:
    // Set in the constructor so that the choice is settled before Load() opens Cities in that
    // session.
    CallerWindow() { DataSession = DataSessionKind::Private; }
    data::WorkArea* cities() const { return dataSession().workArea(u"Cities"); }

protected:
    bool Load() override
    {
        auto db = OpenCommon(dataSession());
        if (!db || !dataSession().openTable(**db, QStringLiteral("Cities")))
            return false;
        // A failed move makes Load() fail too, so a test never starts with the caller on another
        // row.
        return cities()->Go(2).has_value();
    }
};

class CityLookup : public SuiteWindowFixture
{
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        suite::registerSuiteWindows();
        // Entered out of city order, so a window that starts on Albany must be sorting. The two
        // Springfields differ in state and zip, which shows which of two equal names comes first.
        addCities({{QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701")},
                   {QStringLiteral("Albany"), QStringLiteral("NY"), QStringLiteral("12207")},
                   {QStringLiteral("Boston"), QStringLiteral("MA"), QStringLiteral("02108")},
                   {QStringLiteral("Springfield"), QStringLiteral("MA"), QStringLiteral("01103")}});
        session->closeAll();
    }
    // Opens the lookup by name for the caller with the text; keys run once it is shown.
    Value lookUp(QObject* caller, const QString& city, std::function<void(frmCityLookup&)> keys)
    {
        // Queued before the window opens: the next call returns with the pick, too late to press
        // anything.
        whenShown<frmCityLookup>(std::move(keys));
        auto picked = DoFormByName(QStringLiteral("CityLookup"), caller, {Value(7.0), Value(city)});
        EXPECT_TRUE(picked);
        return picked ? *picked : Value();
    }
    // City and state of the lookup's current row. An area that is not open gives the same "<eof>"
    // as one standing past its last row.
    static QString current(frmCityLookup& w)
    {
        data::WorkArea* area = w.dataSession().workArea(QString::fromUtf16(frmCityLookup::kAlias));
        return area && !area->Eof() ? area->Field(u"ccity").text() + u'/' + area->Field(u"cstate").text()
                                    : QStringLiteral("<eof>");
    }
    static QString focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

TEST_F(CityLookup, OpensOnTheTextAndReturnsWhatIsChosen)
{
    struct Row
    {
        const char* city;
        const char* focus;  // where the window starts
        const char* shown;  // the row it stands on
        Qt::Key key;        // what the user presses then, in the focused control
        const char* picked; // city/state returned, nullptr for null
    };
    // Empty text starts in the search box on the first city, other text in the grid on the first
    // match: "spr" finds IL before MA. Down from Boston reaches the next city in order,
    // Springfield/IL, and not the next one entered.
    const Row rows[] = {
        {"", "txtSearchText", "Albany/NY", Qt::Key_Return, "Albany/NY"},
        {"spr", "grdSearch", "Springfield/IL", Qt::Key_Return, "Springfield/IL"},
        {"Boston", "grdSearch", "Boston/MA", Qt::Key_Down, "Springfield/IL"},
        {"spr", "grdSearch", "Springfield/IL", Qt::Key_Escape, nullptr},
        {"al", "grdSearch", "Albany/NY", Qt::Key_C, nullptr}, // C: the Cancel button
    };
    for (const Row& row : rows) {
        // Filled inside the callback, since focus and current row can be read just while the
        // window is up.
        QString startedIn, stoodOn;
        const Value picked = lookUp(qApp, QString::fromLatin1(row.city), [&](frmCityLookup& w) {
            startedIn = focused();
            stoodOn = current(w);
            EXPECT_EQ(w.Base_searchgrid1->txtSearchText->text(), QString::fromLatin1(row.city).toUpper());
            // This key is sent as Alt+C through press() instead of to the focused control, and it
            // closes the window, so nothing may follow it.
            if (row.key == Qt::Key_C) {
                press(Qt::Key_C, Qt::AltModifier);
                return;
            }
            QTest::keyClick(QApplication::focusWidget(), row.key);
            // Down just moves the row; Return is still needed to pick it.
            if (row.key == Qt::Key_Down)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(startedIn, QString::fromLatin1(row.focus)) << row.city;
        EXPECT_EQ(stoodOn, QString::fromLatin1(row.shown)) << row.city;
        const fw::RecordObject* object = fw::RecordObject::of(picked);
        if (!row.picked) {
            EXPECT_FALSE(object) << row.city;
            continue;
        }
        // Stops the test here, because the lines below dereference the object.
        ASSERT_TRUE(object) << row.city;
        EXPECT_EQ(object->property(QStringLiteral("cCity")).text() + u'/' +
                      object->property(QStringLiteral("cState")).text(),
                  QString::fromLatin1(row.picked));
        EXPECT_FALSE(object->property(QStringLiteral("cZip")).text().isEmpty());
    }
}

TEST_F(CityLookup, PastTheLastCityNothingIsPickedAndTheSearchBoxTakesTwentyCapitals)
{
    bool stayed = false;
    QString typed;
    const Value picked = lookUp(qApp, QStringLiteral("zz"), [&](frmCityLookup& w) {
        // "zz" sorts after Springfield, so the search runs off the end and Return has no row to
        // pick.
        EXPECT_EQ(current(w), QStringLiteral("<eof>"));
        QTest::keyClick(w.Base_searchgrid1->grdSearch, Qt::Key_Return);
        stayed = !w.isReleased();
        // The box takes the focus with its text selected: typing replaces it.
        QTest::keyClicks(w.Base_searchgrid1->txtSearchText, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        // Of the 26 letters the first 20 stay, A to T. Had the old text survived, this would begin
        // with ZZ.
        typed = w.Base_searchgrid1->txtSearchText->text();
        QTest::keyClick(w.Base_searchgrid1->txtSearchText, Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(typed, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_FALSE(fw::RecordObject::of(picked));
}

TEST_F(CityLookup, DeleteAsksThenRemovesTheCombinationAndSearchesAgain)
{
    const int style = ui::kButtonsYesNo + ui::kIconQuestion + ui::kDefaultSecond;
    // Pins the sum to a number, so a changed constant cannot slip through by altering both sides
    // of the style check below.
    ASSERT_EQ(style, 292);
    struct Row
    {
        const char* city;
        std::optional<int> answer; // nullopt: nothing is asked
        const char* after;
    };
    // The order matters, as the rows share one table: No keeps Springfield/IL, Yes removes it, and
    // the same search then lands on Springfield/MA.
    const Row rows[] = {
        {"spr", ui::kAnswerNo, "Springfield/IL"},
        {"spr", ui::kAnswerYes, "Springfield/MA"},
        {"zz", std::nullopt, "<eof>"},
    };
    for (const Row& row : rows) {
        if (row.answer)
            ui->expectMessageBox(*row.answer)
                .text(QStringLiteral("Delete this City, State and Zip Combination:  Are you sure?"))
                .style(style)
                .title(suiteAlertTitle());
        QString after;
        lookUp(qApp, QString::fromLatin1(row.city), [&](frmCityLookup& w) {
            QTest::keyClick(w.Base_searchgrid1->grdSearch, Qt::Key_Delete);
            after = current(w);
            QTest::keyClick(w.Base_searchgrid1->grdSearch, Qt::Key_Escape);
        });
        EXPECT_EQ(after, QString::fromLatin1(row.after)) << row.city;
        EXPECT_TRUE(ui->verifyAllUsed());
    }
    // Albany, Boston and the second Springfield remain in entry order; one row has gone, not both
    // Springfields.
    EXPECT_EQ(storedColumn(QStringLiteral("Cities"), QStringLiteral("cstate")),
              (QStringList{QStringLiteral("NY"), QStringLiteral("MA"), QStringLiteral("MA")}));
}

TEST_F(CityLookup, AHeaderClickSearchesInThatColumnsOrder)
{
    QString byState, byZip;
    lookUp(qApp, QString(), [&](frmCityLookup& w) {
        QHeaderView* header = w.Base_searchgrid1->grdSearch->horizontalHeader();
        // The section's left edge is in viewport coordinates, so the click goes to the viewport, 5
        // pixels inside the section and halfway down.
        auto clickHeader = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        clickHeader(1);
        EXPECT_EQ(focused(), QStringLiteral("txtSearchText"));
        QTest::keyClicks(w.Base_searchgrid1->txtSearchText, QStringLiteral("ma"));
        byState = current(w);
        // In zip order 01103 and 02108 come before 12207, so "1" finds Albany.
        clickHeader(2);
        QTest::keyClicks(w.Base_searchgrid1->txtSearchText, QStringLiteral("1"));
        byZip = current(w);
        QTest::keyClick(w.Base_searchgrid1->txtSearchText, Qt::Key_Escape);
    });
    // Two rows have MA; Boston comes first although Springfield's zip is lower.
    EXPECT_EQ(byState, QStringLiteral("Boston/MA"));
    EXPECT_EQ(byZip, QStringLiteral("Albany/NY"));
}

TEST_F(CityLookup, TheCallersCitiesStayWhereTheyWere)
{
    QPointer<CallerWindow> caller = fw::base_form::open<CallerWindow>(1);
    ASSERT_TRUE(caller);
    const qint64 before = caller->cities()->RecNo();
    bool sharedSession = false;
    const Value picked = lookUp(caller, QStringLiteral("bos"), [&](frmCityLookup& w) {
        // Both windows work in one session, so the caller's position is kept by the lookup's use
        // of a separate alias, which must be gone again afterwards.
        sharedSession = &w.dataSession() == &caller->dataSession();
        QTest::keyClick(w.Base_searchgrid1->grdSearch, Qt::Key_Return);
    });
    EXPECT_TRUE(sharedSession);
    ASSERT_TRUE(fw::RecordObject::of(picked));
    EXPECT_EQ(caller->cities()->RecNo(), before);
    EXPECT_FALSE(caller->dataSession().workArea(QString::fromUtf16(frmCityLookup::kAlias)));
    caller->Release();
}

} // namespace
} // namespace tt::test
