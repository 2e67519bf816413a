/*
 * Works the predefined texts form through the keyboard and compares what it leaves in the
 * PreDefText table. A test seeds rows with addTexts, opens the form by name through run, and
 * passes a callback that presses keys once the form is shown. The callback ends by leaving the
 * form with Alt+X or Escape, after which run hands back the form's result. Values needed later are
 * copied out inside the callback, while the form still exists. The fixture reads and writes
 * through its own session, apart from the form's, so the stored rows are seen from outside.
 */
#include "libs/common/EditMode.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/FormsByName.h"
#include "programs/common/MessageProcs.h"
#include "suite/ui/SuiteWindows.h"
#include "suite/ui/frmPreDefText.h"
#include "tests/suite/SuiteWindowFixture.h"

#include <QTabBar>

namespace tt::test {
namespace {

using suite::frmPreDefText;

class PreDefText : public SuiteWindowFixture
{
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        // run opens the form by its name, so the windows are registered before a test body starts.
        suite::registerSuiteWindows();
    }
    void addTexts(const QStringList& descriptions)
    {
        data::WorkArea* texts = common(QStringLiteral("PreDefText"));
        ASSERT_TRUE(texts);
        for (const QString& d : descriptions)
            ASSERT_OK(texts->insertRow({{QStringLiteral("Descript"), Value(d)},
                                        {QStringLiteral("Text"), Value(QStringLiteral("text of ") + d)}}));
        // Closes the seeding session's tables before the form opens; later code fetches its work
        // area anew through common.
        session->closeAll();
    }
    // Opens the window by name; keys run once it is shown. Returns its result.
    Value run(std::function<void(frmPreDefText&)> keys)
    {
        whenShown<frmPreDefText>(std::move(keys));
        auto result = DoFormByName(QStringLiteral("PreDefText"), qApp, {Value(3.0)});
        EXPECT_TRUE(result);
        // A form that could not be opened yields this marker, which differs from the empty string
        // an ordinary exit returns.
        return result ? *result : Value(QStringLiteral("<refused>"));
    }
    static QString current(frmPreDefText& w)
    {
        // Looks into the form's own data session, so this is the row the form stands on, not the
        // fixture's position.
        data::WorkArea* area = w.dataSession().workArea(u"PreDefText");
        return area->Eof() ? QStringLiteral("<eof>") : area->Field(u"Descript").text();
    }
    // The enabled state of the list page and the five buttons, as "1" and "0".
    static QString states(frmPreDefText& w)
    {
        // The order is list page, Add, Delete, Save, Revert, Exit. For example "111001" means that
        // only Save and Revert are off, and "000111" is the state during an add or edit. The tab
        // index counts from 0, while ActivePage counts from 1.
        QString s;
        for (bool on : {w.pfMain->isTabEnabled(0), w.Std_addbutton1->isEnabled(),
                        w.Std_deletebutton1->isEnabled(), w.Std_savebutton1->isEnabled(),
                        w.Std_revertbutton1->isEnabled(), w.Std_exitbutton1->isEnabled()})
            s += on ? u'1' : u'0';
        return s;
    }
};

TEST_F(PreDefText, ModesFollowAddTypingSaveAndRevert)
{
    addTexts({QStringLiteral("Beta"), QStringLiteral("alpha")});
    struct Step
    {
        const char* what;
        QString mode;
        const char* states; // list page, Add, Delete, Save, Revert, Exit
    };
    std::vector<std::pair<Step, Step>> seen;
    const Value result = run([&](frmPreDefText& w) {
        auto check = [&](const char* what, const QString& mode, const char* expected) {
            EXPECT_EQ(w.icMode(), mode) << what;
            EXPECT_EQ(states(w), QString::fromLatin1(expected)) << what;
        };
        check("opened", fw::EditMode::kDefault, "111001");
        // By character code Beta would come first, as B is 66 and a is 97; in upper case ALPHA
        // precedes BETA.
        EXPECT_EQ(current(w), QStringLiteral("alpha")); // upper-case description order
        press(Qt::Key_A, Qt::AltModifier);
        check("add", fw::EditMode::kAdd, "000111");
        EXPECT_EQ(w.pfMain->ActivePage(), 2);
        EXPECT_TRUE(w.txtDescript->hasFocus());
        // One character more than the field takes: of 81 typed, 80 remain.
        QTest::keyClicks(w.txtDescript, QString(81, u'x'));
        EXPECT_EQ(w.txtDescript->text().size(), 80);
        // The list page cannot be chosen meanwhile.
        QTest::mouseClick(w.pfMain->tabBar(), Qt::LeftButton, {}, w.pfMain->tabBar()->tabRect(0).center());
        EXPECT_EQ(w.pfMain->ActivePage(), 2);
        press(Qt::Key_S, Qt::AltModifier);
        check("saved", fw::EditMode::kDefault, "111001");

        // Removing one of the 80 characters is enough to enter edit mode, and Revert must bring it
        // back.
        QTest::keyClick(w.txtDescript, Qt::Key_End);
        QTest::keyClick(w.txtDescript, Qt::Key_Backspace);
        check("typed", fw::EditMode::kEdit, "000111");
        press(Qt::Key_R, Qt::AltModifier);
        check("reverted", fw::EditMode::kDefault, "111001");
        EXPECT_EQ(w.txtDescript->text(), QString(80, u'x'));
        press(Qt::Key_X, Qt::AltModifier);
    });
    EXPECT_EQ(result, Value(QString()));
    // The stored column comes in the order of insertion, so Beta stands before alpha here although
    // the form lists them the other way round.
    EXPECT_EQ(storedColumn(QStringLiteral("PreDefText"), QStringLiteral("Descript")),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("alpha"), QString(80, u'x')}));
}

TEST_F(PreDefText, DeleteAsksAndDeletesOnlyOnYes)
{
    // answer is what the question box returns, and left lists the descriptions expected in the
    // table afterwards. With Yes the form deletes the row it opens on, Alpha; with no rows at all
    // the question is still asked and nothing fails.
    struct Row
    {
        bool withRows;
        int answer;
        QStringList left;
    };
    const Row rows[] = {
        {true, ui::kAnswerNo, {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {true, ui::kAnswerYes, {QStringLiteral("Beta")}},
        {false, ui::kAnswerYes, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        data::WorkArea* texts = common(QStringLiteral("PreDefText"));
        ASSERT_TRUE(texts);
        // The cases share one table, so what the previous case left is deleted first.
        for ((void)texts->GoTop(); !texts->Eof(); (void)texts->Skip())
            ASSERT_OK(texts->Delete());
        session->closeAll();
        if (row.withRows)
            addTexts({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        // Registered before the form opens, because the box comes up while run is still going.
        // verifyAllUsed then fails if the question was never asked.
        ui->expectMessageBox(row.answer)
            .text(QStringLiteral("Delete Record:  Are you sure?"))
            .style(ui::kButtonsYesNo + ui::kIconQuestion)
            .title(suiteAlertTitle());
        QString after;
        run([&](frmPreDefText& w) {
            press(Qt::Key_D, Qt::AltModifier);
            after = w.icMode();
            QTest::keyClick(w.cntSearch->grdSearch, Qt::Key_Escape);
        });
        EXPECT_EQ(after, fw::EditMode::kDefault);
        EXPECT_TRUE(ui->verifyAllUsed());
        EXPECT_EQ(storedColumn(QStringLiteral("PreDefText"), QStringLiteral("Descript")), row.left);
    }
}

TEST_F(PreDefText, TheListSearchesUpperCaseAndEnterOnlyClearsTheText)
{
    addTexts({QStringLiteral("Crown prep"), QStringLiteral("bridge"), QStringLiteral("Amalgam")});
    QString found, afterEnter, pageAfterEnter;
    run([&](frmPreDefText& w) {
        // The first letter goes to the grid and the second to the search box. The row is found
        // although its description is stored in lower case.
        QTest::keyClick(w.cntSearch->grdSearch, Qt::Key_B);
        QTest::keyClicks(w.cntSearch->txtSearchText, QStringLiteral("r"));
        found = current(w);
        // Enter must neither open the second page nor keep the text; both are read here and
        // compared after the form has closed.
        QTest::keyClick(w.cntSearch->txtSearchText, Qt::Key_Return);
        afterEnter = w.cntSearch->txtSearchText->text();
        pageAfterEnter = QString::number(w.pfMain->ActivePage());
        // The detail page shows the row the search stopped on, so searching moves the form's
        // record and not just the list's highlight.
        w.pfMain->setActivePage(2);
        EXPECT_TRUE(w.txtDescript->hasFocus());
        EXPECT_EQ(w.txtDescript->text(), QStringLiteral("bridge"));
        w.pfMain->setActivePage(1);
        QTest::keyClick(w.cntSearch->grdSearch, Qt::Key_Escape);
    });
    EXPECT_EQ(found, QStringLiteral("bridge"));
    EXPECT_EQ(afterEnter, QString());
    EXPECT_EQ(pageAfterEnter, QStringLiteral("1"));
}

TEST_F(PreDefText, ASaveThatAnotherWorkstationOvertookFailsAndIsReported)
{
    addTexts({QStringLiteral("Alpha")});
    // The message names the table in upper case, unlike the name used to open it.
    ui->expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Sorry, PREDEFTEXT Could Not be updated at this time!"));
    QString mode;
    run([&](frmPreDefText& w) {
        w.pfMain->setActivePage(2);
        // Typing puts the form into an edit of the row as it read it; the change below then makes
        // that reading stale.
        QTest::keyClicks(w.txtDescript, QStringLiteral("Mine"));
        // Another workstation changes the row meanwhile.
        data::WorkArea* other = common(QStringLiteral("PreDefText"));
        ASSERT_OK(other->GoTop());
        ASSERT_OK(other->Replace(QStringLiteral("Descript"), Value(QStringLiteral("Theirs"))));
        // The other change is complete and its session closed before Alt+S, so the form's save
        // meets the new row.
        session->closeAll();
        press(Qt::Key_S, Qt::AltModifier);
        mode = w.icMode();
        press(Qt::Key_X, Qt::AltModifier);
    });
    // The refused save still ends the edit, and the text written by the other side is the one that
    // stays.
    EXPECT_EQ(mode, fw::EditMode::kDefault);
    EXPECT_EQ(storedColumn(QStringLiteral("PreDefText"), QStringLiteral("Descript")),
              QStringList{QStringLiteral("Theirs")});
}

} // namespace
} // namespace tt::test
