#include "libs/common/RightsEditor.h"
#include "libs/common/ui/std_consoleform.h"
#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_datacontrols.h"
#include "libs/common/ui/std_de_form.h"
#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/FormsByName.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "tests/libs/common/ClinicFixture.h"
#include "tests/libs/common/DisplayCapture.h"
#include "tests/libs/common/Printers.h"
#include "tests/libs/common/SuiteTestApp.h"

#include <QClipboard>
#include <QMenu>
#include <QTimer>

using namespace tt;
using namespace tt::fw;

namespace {

using DeWindow = test::ClinicWindow<std_de_form>;
using ConsoleWindow = test::ClinicWindow<std_consoleform>;

// Records the rights editor's openings while it lives.
struct RightsEditorSpy
{
    std::vector<std::pair<int, QObject*>> opened;
    RightsEditor previous =
        setAddEditRights([this](int consoleId, QObject* target) { opened.emplace_back(consoleId, target); });
    ~RightsEditorSpy() { setAddEditRights(previous); }
};

// Runs what the user does in the shortcut menu once it shows (the right click waits for it),
// for as long as the returned watch lives.
std::unique_ptr<QTimer> inMenu(std::function<void(QMenu&)> keys)
{
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, keys] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        keys(*menu);
    });
    timer->start(10);
    return poll;
}

QStringList rowsOf(const QMenu& menu)
{
    QStringList rows;
    for (QAction* a : menu.actions())
        rows << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return rows;
}

class SuiteForms : public test::ClinicFixture
{
protected:
    void SetUp() override
    {
        ClinicFixture::SetUp();
        m_previousPracPath = suiteGlobals().gcPracPath;
        suiteGlobals().gcPracPath = folder.file(QStringLiteral("PRACTICES/"));
    }
    void TearDown() override
    {
        suiteGlobals().gcPracPath = m_previousPracPath;
        ClinicFixture::TearDown();
    }
    // The common database with three pre-defined texts.
    void predefinedTexts()
    {
        ASSERT_TRUE(ensureCommonDatabase());
        auto s = data::DataSession::create();
        ASSERT_TRUE(s);
        auto db = (*s)->openDatabase(commonDatabasePath(), commonSchema());
        ASSERT_TRUE(db);
        auto texts = (*s)->openTable(**db, QStringLiteral("PreDefText"));
        ASSERT_TRUE(texts);
        for (const auto& [descript, text] :
             {std::pair{" Recall ", "Recall in six months\r\nSecond line"},
              std::pair{"Allergy", "Allergic to penicillin"}, std::pair{"Missed", "Missed appointment"}}) {
            ASSERT_TRUE((*texts)->AppendBlank());
            ASSERT_TRUE((*texts)->Replace(
                {{QStringLiteral("Descript"), Value(descript)}, {QStringLiteral("Text"), Value(text)}}));
        }
    }

    // A console window with a text box on the city and an edit box on the notes below it.
    ConsoleWindow* cityAndNotes(std_textbox*& box, std_editbox*& notes)
    {
        return show<ConsoleWindow>(dbPath(), [&](ConsoleWindow& win) {
            box = new std_textbox(&win);
            box->ControlSource = QStringLiteral("Patients.cCity");
            box->setGeometry(10, 10, 300, 24);
            notes = new std_editbox(&win);
            notes->ControlSource = QStringLiteral("Patients.mNotes");
            notes->setGeometry(10, 50, 300, 100);
        });
    }

private:
    QString m_previousPracPath;
};

TEST_F(SuiteForms, TheHeightIsCappedBelowTheMainWindowOnlyWithAnApplicationObject)
{
    DeWindow* alone = show<DeWindow>(dbPath(), DeWindow::Build());
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->maximumHeight() > 10000, true);
    alone->Release();
    test::SuiteTestApp app;
    app.mainHeight = 700;
    DeWindow* de = show<DeWindow>(dbPath(), DeWindow::Build());
    ConsoleWindow* console = show<ConsoleWindow>(dbPath(), ConsoleWindow::Build());
    ASSERT_TRUE(de && console);
    EXPECT_EQ(de->maximumHeight(), 648);
    EXPECT_EQ(console->maximumHeight(), 648);
}

TEST_F(SuiteForms, RightsAreLoadedBeforeTheControlsTestThemAndASecuredWindowNeedsAccess)
{
    test::SuiteTestApp app;
    app.secured << QStringLiteral("PATIENTS.CFIRST");
    QStringList seenWhenAsked;
    std_textbox* box = nullptr;
    auto build = [&](auto& w) {
        box = new std_textbox(&w);
        box->ControlSource = QStringLiteral("Patients.cFirst");
        seenWhenAsked.clear();
    };
    ConsoleWindow* console = show<ConsoleWindow>(dbPath(), [&](ConsoleWindow& w) {
        build(w);
        seenWhenAsked = app.calls;
    });
    ASSERT_TRUE(console);
    EXPECT_EQ(seenWhenAsked, (QStringList{QStringLiteral("LoadSecure"), QStringLiteral("LoadRights")}));
    app.calls.clear();
    DeWindow* de = show<DeWindow>(dbPath(), [&](DeWindow& w) {
        build(w);
        seenWhenAsked = app.calls;
    });
    ASSERT_TRUE(de);
    EXPECT_EQ(seenWhenAsked, QStringList{QStringLiteral("LoadRights")});

    // A secured window without the ACCESS right is refused with a message; a supervisor or the
    // right lets it open.
    app.secured << QStringLiteral("FRMCLINIC");
    ui->expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Sorry, but you do not have access rights for this form!\rForm : Clinic"))
        .title(QStringLiteral("TavrelDent Alert!"))
        .style(ui::kButtonsOk + ui::kIconStop);
    EXPECT_FALSE(
        show<ConsoleWindow>(dbPath(), [](ConsoleWindow& w) { w.setWindowTitle(QStringLiteral("Clinic")); }));
    app.supervisor = true;
    EXPECT_TRUE(show<ConsoleWindow>(dbPath(), ConsoleWindow::Build()));
    app.supervisor = false;
    app.grant(QStringLiteral("FRMCLINIC"), QStringLiteral("ACCESS"));
    EXPECT_TRUE(show<ConsoleWindow>(dbPath(), ConsoleWindow::Build()));
}

TEST_F(SuiteForms, TheRightsEditorOpensForTheControlBoundToExactlyThatField)
{
    RightsEditorSpy editor;
    std_textbox* longer = nullptr;
    std_textbox* exact = nullptr;
    std_textbox* inContainer = nullptr;
    std_textbox* onPage = nullptr;
    auto build = [&](QWidget& w) {
        longer = new std_textbox(&w);
        longer->ControlSource = QStringLiteral("patients.cfirstname");
        auto* frame = new std_pageframe(&w);
        frame->setGeometry(10, 40, 300, 200);
        auto* box = new std_container(frame->Pages(1));
        inContainer = new std_textbox(box);
        inContainer->ControlSource = QStringLiteral("Patients.cLast");
        onPage = new std_textbox(frame->Pages(2));
        onPage->ControlSource = QStringLiteral("Patients.cCity");
        exact = new std_textbox(&w);
        exact->ControlSource = QStringLiteral(" Patients.cFirst ");
        exact->move(10, 250);
    };
    DeWindow* de = show<DeWindow>(dbPath(), [&](DeWindow& w) { build(w); });
    ASSERT_TRUE(de);
    EXPECT_TRUE(de->FindInContainer(de, QStringLiteral("PATIENTS.CFIRST")));
    EXPECT_TRUE(de->FindInContainer(de, QStringLiteral("patients.clast"))); // deep, in a container on a page
    EXPECT_FALSE(de->FindInContainer(de, QStringLiteral("patients.c")));
    ASSERT_EQ(editor.opened.size(), 2u);
    EXPECT_EQ(editor.opened[0].second, exact);
    EXPECT_EQ(editor.opened[1].second, inContainer);
    EXPECT_EQ(editor.opened[0].first, 9999);

    editor.opened.clear();
    ConsoleWindow* console = show<ConsoleWindow>(dbPath(), [&](ConsoleWindow& w) { build(w); });
    ASSERT_TRUE(console);
    console->SetControlSecurity(QStringLiteral("patients.clast")); // in a container: not reached
    console->SetControlSecurity(QStringLiteral("patients.ccity")); // directly on a page
    console->SetControlSecurity(QStringLiteral("patients.cfirst"));
    ASSERT_EQ(editor.opened.size(), 2u);
    EXPECT_EQ(editor.opened[0].second, onPage);
    EXPECT_EQ(editor.opened[1].second, exact);
}

TEST_F(SuiteForms, ASupervisorFindsSetDataSecurityInTheWindowsShortcutMenu)
{
    RightsEditorSpy editor;
    for (bool supervisor : {false, true}) {
        test::SuiteTestApp app;
        app.supervisor = supervisor;
        ConsoleWindow* w = show<ConsoleWindow>(dbPath(), ConsoleWindow::Build());
        ASSERT_TRUE(w);
        QStringList rows;
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(400, 300));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        rows = rowsOf(*menu);
        if (supervisor) {
            EXPECT_EQ(rows, (QStringList{QStringLiteral("Reset to Default\tCTRL+R"), QStringLiteral("-"),
                                         QStringLiteral("Close Form\tALT+X"), QStringLiteral("-"),
                                         QStringLiteral("Set Data Security")}));
            QTest::keyClick(menu, Qt::Key_Up); // the last row
            QTest::keyClick(menu, Qt::Key_Return);
            ASSERT_EQ(editor.opened.size(), 1u);
            EXPECT_EQ(editor.opened[0], (std::pair<int, QObject*>{9999, w}));
        } else {
            EXPECT_EQ(rows.size(), 3);
            menu->close();
        }
        w->Release();
    }
}

TEST_F(SuiteForms, TheDataControlsMenuPastesAPredefinedTextIntoTheField)
{
    predefinedTexts();
    test::SuiteTestApp app;
    app.supervisor = true;
    QApplication::clipboard()->setText(QStringLiteral("the user's own"));
    std_textbox* box = nullptr;
    std_editbox* notes = nullptr;
    ConsoleWindow* w = cityAndNotes(box, notes);
    ASSERT_TRUE(w);
    QStringList top;
    QStringList texts;
    auto first = inMenu([&](QMenu& menu) {
        top = rowsOf(menu);
        QTest::keyClick(&menu, Qt::Key_P); // "&Pre-Defined Text" opens its submenu
        QMenu* sub = menu.actions().value(0)->menu();
        ASSERT_TRUE(sub);
        texts = rowsOf(*sub);
        QTest::keyClick(sub,
                        Qt::Key_Return); // the first, current as it opens: " Recall", whose blank sorts first
    });
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_EQ(top,
              (QStringList{QStringLiteral("&Pre-Defined Text"), QStringLiteral("&Maintain Pre-Defined Text"),
                           QStringLiteral("-"), QStringLiteral("&Set Data Security")}));
    // By Descript as stored, each shown without its surrounding blanks.
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Recall"), QStringLiteral("Allergy"), QStringLiteral("Missed"),
                           QStringLiteral("Insert MDY()"), QStringLiteral("Insert DateTime Stamp")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->text().contains(QStringLiteral("Recall")); }, 5000));
    EXPECT_EQ(box->text(), QStringLiteral("Recall in six months")); // the first line
    EXPECT_EQ(w->patients()->Field(u"cCity").text(), QStringLiteral("Recall in six months"));
    EXPECT_EQ(w->icMode(), QStringLiteral("EDIT")); // as typed
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own"));

    // In an edit box the whole text.
    auto second = inMenu([&](QMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_P);
        QTest::keyClick(menu.actions().value(0)->menu(), Qt::Key_Return);
    });
    QTest::mouseClick(notes->viewport(), Qt::RightButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return notes->toPlainText().contains(QStringLiteral("Second line")); }, 5000));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Recall in six months\nSecond line"));
    w->CancelData();
}

// Right after the menu closes no window may be active yet: the typed rows still reach the
// field that was right-clicked, the Enter after them too.
TEST_F(SuiteForms, TheInsertRowsTypeIntoTheFieldWhileNoWindowIsActive)
{
    predefinedTexts();
    os::InstantClock clock(QDateTime(QDate(2026, 5, 1), QTime(21, 5, 9)));
    os::ScopedClock installed(clock);
    test::SuiteTestApp app;
    std_textbox* box = nullptr;
    std_editbox* notes = nullptr;
    ConsoleWindow* w = cityAndNotes(box, notes);
    ASSERT_TRUE(w);
    // Chooses the row and leaves no window active before the typing waiting in the queue.
    bool focusLeft = false;
    auto chooseOn = [&](QWidget* control, QWidget* under, const QString& row) {
        QApplication::setActiveWindow(w);
        control->setFocus();
        focusLeft = false;
        auto watch = inMenu([&focusLeft, row](QMenu& menu) {
            QTest::keyClick(&menu, Qt::Key_P);
            QMenu* sub = menu.actions().value(0)->menu();
            ASSERT_TRUE(sub);
            for (QAction* a : sub->actions())
                if (a->text() == row)
                    sub->setActiveAction(a);
            QTest::keyClick(sub, Qt::Key_Return);
            QApplication::setActiveWindow(nullptr);
            focusLeft = !QApplication::focusWidget();
        });
        QTest::mouseClick(under, Qt::RightButton);
    };

    chooseOn(box, box, QStringLiteral("Insert MDY()"));
    EXPECT_TRUE(focusLeft);
    // The Enter moves on to the next control; the box shows the blank as typed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->focusWidget() == notes; }, 5000));
    EXPECT_EQ(box->text(), QStringLiteral("May 1, 2026 "));
    EXPECT_EQ(w->patients()->Field(u"cCity").text(), QStringLiteral("May 1, 2026"));

    chooseOn(notes, notes->viewport(), QStringLiteral("Insert DateTime Stamp"));
    EXPECT_TRUE(focusLeft);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notes->toPlainText().endsWith(u'\n'); }, 5000));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("05/01/2026 09:05:09 PM - ADM \n"));
    w->CancelData();
}

TEST_F(SuiteForms, TheMenuOffersWhatTheControlAndTheUserAllow)
{
    predefinedTexts();
    RightsEditorSpy editor;
    std::vector<Value> maintainedWith;
    ScopedNamedForm preDefText(QStringLiteral("PreDefText"), [&](QObject*, const std::vector<Value>& args) {
        maintainedWith = args;
        return Value();
    });
    struct Case
    {
        bool supervisor;
        bool enabled;
        bool menu;
    };
    for (Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, true},
                   Case{false, false, false}}) {
        test::SuiteTestApp app;
        app.supervisor = c.supervisor;
        std_checkbox* check = nullptr;
        ConsoleWindow* w = show<ConsoleWindow>(dbPath(), [&](ConsoleWindow& win) {
            check = new std_checkbox(&win);
            check->ControlSource = QStringLiteral("Patients.lActive");
            check->setGeometry(10, 10, 150, 24);
        });
        ASSERT_TRUE(w);
        check->setEnabled(c.enabled);
        QStringList rows;
        bool shown = false;
        auto watch = inMenu([&](QMenu& menu) {
            shown = true;
            rows = rowsOf(menu);
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        QTest::mouseClick(check, Qt::RightButton, {}, QPoint(8, 12));
        QTest::qWait(50);
        EXPECT_EQ(shown, c.menu) << c.supervisor << c.enabled;
        if (c.menu) {
            EXPECT_EQ(rows, QStringList{QStringLiteral("Set Data Security")});
            ASSERT_FALSE(editor.opened.empty());
            EXPECT_EQ(editor.opened.back().second, check);
        }
        if (auto* stray = QApplication::activePopupWidget())
            stray->close();
        w->Release();
        QApplication::processEvents();
    }

    // "Maintain Pre-Defined Text" opens that window with the console id.
    test::SuiteTestApp app;
    std_textbox* box = nullptr;
    ConsoleWindow* w = show<ConsoleWindow>(dbPath(), [&](ConsoleWindow& win) {
        box = new std_textbox(&win);
        box->setGeometry(10, 10, 150, 24);
    });
    ASSERT_TRUE(w);
    auto watch = inMenu([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_M); });
    QTest::mouseClick(box, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !maintainedWith.empty(); }, 5000));
    EXPECT_EQ(maintainedWith, std::vector<Value>{Value(9999)});
}

TEST_F(SuiteForms, TheOpenersOpenTheSuitesDatabasesAndNeverCloseUnsavedPracticeData)
{
    test::DisplayCapture display;
    test::SuiteTestApp app;
    ConsoleWindow* w = show<ConsoleWindow>(dbPath(), ConsoleWindow::Build());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->OpenCommon()); // never created
    ASSERT_EQ(display.shown.size(), 1);
    ASSERT_TRUE(ensureCommonDatabase());
    ASSERT_TRUE(ensurePracticeDatabase(1));
    ASSERT_TRUE(ensurePracticeDatabase(2));
    EXPECT_TRUE(w->OpenCommon());
    EXPECT_TRUE(w->OpenPractice());
    auto practiceDb = [&]() -> data::Database* {
        for (data::Database* d : w->dataSession().databases())
            if (d->schema().name == u"Practice")
                return d;
        return nullptr;
    };
    ASSERT_TRUE(practiceDb());
    EXPECT_EQ(practiceDb()->path(), QFileInfo(*practiceDatabasePath(1)).absoluteFilePath());
    EXPECT_EQ(w->dataSession().selected()->alias(), QStringLiteral("Practice"));

    // A change not saved in the first practice's tables keeps it open.
    const data::TableSchema& firstTable = practiceDb()->schema().tables.front();
    auto area = w->dataSession().openTable(*practiceDb(), firstTable.name);
    ASSERT_TRUE(area && (*area)->SetBuffering(data::BufferMode::Table) && (*area)->AppendBlank());
    app.practiceId = 2;
    display.shown.clear();
    EXPECT_FALSE(w->OpenPractice());
    EXPECT_EQ(display.shown.size(), 1);
    EXPECT_EQ(practiceDb()->path(), QFileInfo(*practiceDatabasePath(1)).absoluteFilePath());
    ASSERT_TRUE((*area)->TableRevert());
    EXPECT_TRUE(w->OpenPractice());
    EXPECT_EQ(practiceDb()->path(), QFileInfo(*practiceDatabasePath(2)).absoluteFilePath());

    // Without their folders the dental and medical databases cannot open.
    display.shown.clear();
    EXPECT_FALSE(w->OpenDentalCommon());
    EXPECT_FALSE(w->OpenMedicalCommon());
    EXPECT_EQ(display.shown.size(), 2);
}

TEST_F(SuiteForms, TheLoadStepSetsHowTypedDatesAreRead)
{
    os::InstantClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    os::ScopedClock installed(clock);
    de_textbox* born = nullptr;
    DeWindow* w = show<DeWindow>(dbPath(), [&](DeWindow& win) {
        born = new de_textbox(&win);
        born->ControlSource = QStringLiteral("Patients.dBorn");
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dataSession().dateEntry().rollover, 36);
    born->setFocus();
    QTest::keyClicks(born, QStringLiteral("1/2/35"));
    EXPECT_EQ(w->patients()->Field(u"dBorn").date(), QDate(2035, 1, 2));
    born->selectAll();
    QTest::keyClicks(born, QStringLiteral("1/2/36"));
    EXPECT_EQ(w->patients()->Field(u"dBorn").date(), QDate(1936, 1, 2));
    w->CancelData();
}

} // namespace
