/*
 * Runs the payor field band inside a real data-entry window and follows values from a stored
 * record into text boxes and back. The fixture stores the definitions and one patient whose City
 * holds the packed text; the window opens that patient, builds a box for each defined field that
 * fits, and fills the boxes. Tests type or set text, have the band write it, and close the window.
 * Results are then read through a separate data session, so they show what was really stored and
 * not what the window still holds.
 */
#include "libs/common/ui/de_form.h"
#include "programs/common/PracticeData.h"
#include "suite/ui/abstracttextbox.h"
#include "suite/ui/insuranceinfoabstract.h"
#include "tests/suite/SuiteWindowFixture.h"

#include <QLineEdit>

namespace tt::test {
namespace {

using suite::abstracttextbox;
using suite::insuranceinfoabstract;

// A data-entry window standing on patient 1 with the payor fields of "DELTA" in a band.
class PayorWindow : public fw::de_form
{
public:
    // A private session keeps the window's tables and record position apart from those of the
    // fixture's session.
    PayorWindow() { DataSession = DataSessionKind::Private; }
    insuranceinfoabstract* payor = nullptr;

protected:
    // Succeeds only if the practice and the Patients table open and there is a first record to
    // stand on; the band reads and writes City on that current record.
    bool Load() override
    {
        auto db = OpenPractice(dataSession(), 1);
        if (!db || !dataSession().openTable(**db, QStringLiteral("Patients")))
            return false;
        return dataSession().workArea(u"Patients")->GoTop().has_value();
    }
    void createControls() override
    {
        setGeometry(50, 50, 700, 300);
        payor = new insuranceinfoabstract(this);
        // This name becomes part of the children's names, as in txtoPayor1 and lbloPayor3, by
        // which the tests find them.
        payor->setObjectName(QStringLiteral("oPayor"));
        payor->move(10, 20);
    }
    bool Init(std::optional<int> consoleId) override
    {
        if (!de_form::Init(consoleId))
            return false;
        // With the position set above, the band runs from 10 to 610 and from 20 to 72: a width of
        // 600 and a height of 52, which is two lines of 26 in each column.
        payor->nRight = 610;
        payor->nBottom = 72;
        payor->cPayorId = QStringLiteral("DELTA");
        payor->cControlSource = QStringLiteral("Patients.City");
        // The order matters: creation needs the payor id and the limits set above, and loading
        // needs the boxes and the control source.
        payor->createdataobjects();
        payor->loaddataobjects();
        return true;
    }
};

class PayorFieldsWindow : public SuiteWindowFixture
{
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        data::WorkArea* defs = common(QStringLiteral("AbstractDef"));
        ASSERT_TRUE(defs);
        struct Def
        {
            int number;
            const char* name;
            int length;
            const char* format;
            const char* valid;
        };
        // The lengths of either payor add up to 12, the size of the stored City text. DELTA cuts
        // it at 5, 3 and 4 into "12   ", ABC and NOTE. WIDE cuts the same text at 2, 2, 2, 2 and
        // 4, so NOTE is its last field as well.
        const std::vector<std::pair<const char*, Def>> rows = {{"DELTA", {1, "MEMBER", 5, "", "digits"}},
                                                               {"DELTA", {2, "GROUP", 3, "!", "in:ABC,XYZ"}},
                                                               {"DELTA", {3, "NOTE", 4, "", "DELETE FILE x"}},
                                                               {"WIDE", {1, "W1", 2, "", ""}},
                                                               {"WIDE", {2, "W2", 2, "", ""}},
                                                               {"WIDE", {3, "W3", 2, "", ""}},
                                                               {"WIDE", {4, "W4", 2, "", ""}},
                                                               {"WIDE", {5, "W5", 4, "", ""}}};
        for (const auto& [payorId, d] : rows)
            ASSERT_OK(defs->insertRow(
                {{QStringLiteral("PayorId"), Value(QString::fromLatin1(payorId))},
                 {QStringLiteral("nFieldNumber"), Value(double(d.number))},
                 {QStringLiteral("cPrompt"), Value(QStringLiteral("Prompt ") + QString::fromLatin1(d.name))},
                 {QStringLiteral("cFieldName"), Value(QString::fromLatin1(d.name))},
                 {QStringLiteral("nLength"), Value(double(d.length))},
                 {QStringLiteral("Format"), Value(QString::fromLatin1(d.format))},
                 {QStringLiteral("Valid"), Value(QString::fromLatin1(d.valid))}}));
        auto db = OpenPractice(*session, 1);
        ASSERT_OK(db);
        auto patients = session->openTable(**db, QStringLiteral("Patients"));
        ASSERT_OK(patients);
        ASSERT_OK((*patients)->insertRow({{QStringLiteral("PatientId"), Value(1.0)},
                                          {QStringLiteral("City"), Value(QStringLiteral("12   ABCNOTE"))}}));
        // Closes the tables used for seeding before a window opens them in its own session.
        session->closeAll();
    }

    // City of patient 1 as another workstation reads it.
    QString storedCity()
    {
        // A new session for each call, so the value comes from the table and not from a buffer of
        // the window. A practice or table that does not open gives an empty text, which fails the
        // comparisons below.
        auto s = data::DataSession::create();
        auto db = OpenPractice(**s, 1);
        if (!db)
            return {};
        auto area = (*s)->openTable(**db, QStringLiteral("Patients"));
        return area && (*area)->GoTop() ? (*area)->Field(u"City").text() : QString();
    }
};

TEST_F(PayorFieldsWindow, BoxesLoadRefuseBadValuesAndStoreForAnotherSession)
{
    QStringList shown;
    QString modeAfterTyping;
    QRect firstBox, thirdLabel;
    // The window outside keeps the record; its own question on closing is answered No.
    ui->expectTimedMessageBox(ui::kAnswerNo).text(QStringLiteral("Would you like to SAVE your changes?"));
    // Types a refused and then an accepted value into the first two boxes, and into the third a
    // value whose rule cannot be parsed. The focus shows the verdict: Tab stays on the box after a
    // refusal and moves on after an accepted value.
    whenShown<PayorWindow>([&](PayorWindow& w) {
        auto* member = w.findChild<abstracttextbox*>(QStringLiteral("txtoPayor1"));
        auto* group = w.findChild<abstracttextbox*>(QStringLiteral("txtoPayor2"));
        auto* note = w.findChild<abstracttextbox*>(QStringLiteral("txtoPayor3"));
        ASSERT_TRUE(member && group && note);
        for (auto* box : {member, group, note})
            shown << box->text();
        // Geometry is copied now because the widgets are gone by the time the positions are
        // compared.
        firstBox = member->geometry();
        thirdLabel = w.findChild<QWidget*>(QStringLiteral("lbloPayor3"))->geometry();

        member->setFocus();
        member->selectAll();
        QTest::keyClicks(member, QStringLiteral("12a"));
        // Taken before leaving the box: typing alone has to switch the window to EDIT, even though
        // the value is refused afterwards.
        modeAfterTyping = w.icMode();
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), member); // "12a" is not digits
        member->selectAll();
        QTest::keyClicks(member, QStringLiteral("98765"));
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), group);
        group->selectAll();
        QTest::keyClicks(group, QStringLiteral("qq"));
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), group); // not one of the choices
        group->selectAll();
        // Typed in small letters, yet it passes in:ABC,XYZ because the field's format ! turns it
        // into capitals first. It is stored as XYZ too.
        QTest::keyClicks(group, QStringLiteral("xyz"));
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), note);
        // A rule that does not parse accepts; it is never run.
        note->selectAll();
        QTest::keyClicks(note, QStringLiteral("anyt"));
        // The band writes here, before the window asks about saving, so the No given to that
        // question does not undo it. The last box still has the focus, which shows that its text
        // is taken without leaving it.
        w.payor->updatecontrolsource();
        w.Release();
    });
    fw::base_form::openModal<PayorWindow>(nullptr, 3);

    // The boxes show the values at full width, so the member number keeps its three blanks.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("12   "), QStringLiteral("ABC"), QStringLiteral("NOTE")}));
    EXPECT_EQ(modeAfterTyping, QStringLiteral("EDIT"));
    // The band's first line and the third field in the second column (two lines a column).
    EXPECT_EQ(firstBox.topLeft(), QPoint(10 + 144, 20));
    EXPECT_EQ(firstBox.width(), 5 * 18);
    // The third field opens the second column: 10 + 600 / 2 = 310, with the label 2 below the
    // band's top of 20.
    EXPECT_EQ(thirdLabel.topLeft(), QPoint(10 + 300, 22));
    // The three values joined without separators: 5 + 3 + 4 characters.
    EXPECT_EQ(storedCity(), QStringLiteral("98765XYZanyt"));
}

// Two ways in which nothing may be written: a control source whose alias is not open, reported in
// a single message that names it, and a payor without definitions, for which no box is built.
TEST_F(PayorFieldsWindow, ABadControlSourceWritesNothingAndAnUnknownPayorBuildsNothing)
{
    ui->expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("Nowhere"));
    whenShown<PayorWindow>([&](PayorWindow& w) {
        auto* member = w.findChild<abstracttextbox*>(QStringLiteral("txtoPayor1"));
        ASSERT_TRUE(member);
        member->setText(QStringLiteral("55555"));
        w.payor->cControlSource = QStringLiteral("Nowhere.City");
        w.payor->updatecontrolsource();
        w.payor->cPayorId = QStringLiteral("NOBODY");
        // Building again has to remove the previous payor's boxes at once, since the lookup below
        // expects the first one to be gone already.
        w.payor->createdataobjects();
        EXPECT_EQ(w.findChild<abstracttextbox*>(QStringLiteral("txtoPayor1")), nullptr);
        // The list still has one entry although the payor has no fields, so its size does not tell
        // how many boxes exist.
        EXPECT_EQ(w.payor->aDataObjects.size(), 1u);
        // The control source is valid again, so what keeps City unchanged now is the lack of
        // fields. Packing an empty set of values and storing it would wipe the patient's data.
        w.payor->cControlSource = QStringLiteral("Patients.City");
        w.payor->initializedataobjects();
        w.payor->updatecontrolsource();
        w.Release();
    });
    fw::base_form::openModal<PayorWindow>(nullptr, 3);
    EXPECT_EQ(storedCity(), QStringLiteral("12   ABCNOTE"));
}

TEST_F(PayorFieldsWindow, AFieldBeyondTheBandKeepsItsStoredValue)
{
    whenShown<PayorWindow>([&](PayorWindow& w) {
        // Two columns of two lines hold four of the five fields.
        w.payor->cPayorId = QStringLiteral("WIDE");
        w.payor->createdataobjects();
        // The fifth field keeps its entry but has no box, so code that walks the list has to
        // expect a null first.
        EXPECT_EQ(w.payor->aDataObjects.size(), 5u);
        EXPECT_EQ(w.payor->aDataObjects[4].first, nullptr);
        EXPECT_NE(w.payor->aDataObjects[3].first, nullptr);
        w.payor->loaddataobjects();
        // A value can be asked for by field name even without a box; NOTE is what remains after
        // the first four fields of two characters.
        EXPECT_EQ(w.payor->value(QStringLiteral("W5")), QStringLiteral("NOTE"));
        // Set after loading, which would otherwise overwrite it. Writing then joins 99, two
        // blanks, a blank with A, BC and the unseen NOTE, so the text beyond the band survives.
        w.payor->aDataObjects[0].first->setText(QStringLiteral("99"));
        w.payor->updatecontrolsource();
        w.Release();
    });
    fw::base_form::openModal<PayorWindow>(nullptr, 3);
    EXPECT_EQ(storedCity(), QStringLiteral("99   ABCNOTE"));
}

} // namespace
} // namespace tt::test
