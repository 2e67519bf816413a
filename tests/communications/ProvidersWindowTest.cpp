// The providers window, driven by QTest keys and the mouse alone, offscreen, over a copy of
// the installed database.
#define QTEST_QPA_MOUSE_HANDLING

#include "ProvidersTestSupport.h"
#include "SessionTestSupport.h"

#include "communications/ProviderRegistration.h"
#include "communications/ui/SiteInfoPage.h"
#include "communications/ui/frmComSession.h"
#include "communications/ui/frmProviders.h"
#include "communications/ui/frmTavrelTrans.h"
#include "libs/common/EditMode.h"
#include "platform/os/Clock.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/KeyboardInput.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace tt::test {
namespace {

using comm::frmProviders;
using fw::EditMode::kAdd;
using fw::EditMode::kDefault;
using fw::EditMode::kEdit;

const QString kDeleteTitle = QStringLiteral("TavrelDent Dental Alert!");
// Used on both sides of a registration: written to the settings by prepareRegistration and passed
// to the server's script. The two must stay the same value.
const QString kIv = QStringLiteral("0F0E0D0C0B0A09080706050403020100");

// Runs the real window over a stored database with scripted message boxes and a fixed clock. Tests
// open windows through show(), act on them with keys and clicks, and then compare with the
// stored... helpers. Those open a session of their own each time, so they prove what was saved and
// not merely what the window displays.
class ProvidersWindow : public ProvidersFixture
{
protected:
    void SetUp() override
    {
        ProvidersFixture::SetUp();
        ui = std::make_unique<ScriptedUi>();
        Workstation setup = Workstation::open();
        ASSERT_OK(setup.table("SiteInfo")
                      .Replace({{QStringLiteral("cSiteName"), Value("SMILES")},
                                {QStringLiteral("cAddress1"), Value("1 MAIN ST")},
                                {QStringLiteral("cCity"), Value("SPRINGFIELD")},
                                {QStringLiteral("cState"), Value("IL")},
                                {QStringLiteral("cZip"), Value("62701-1234")},
                                {QStringLiteral("cPhone"), Value("217-555-0100")}}));
    }
    void TearDown() override
    {
        // The pointer becomes null once a window has been destroyed, and deleting null does
        // nothing, so windows the test closed itself need no special care. The scripted boxes are
        // dropped only after the windows and their last events are gone.
        for (QPointer<frmProviders>& w : m_open)
            delete w.data();
        QApplication::processEvents();
        ui.reset();
    }

    // The names are chosen so that the orders differ: ANN ZED comes first by first name and by
    // key, BOB ADAMS first by last name. Both payer-id rows belong to ANN; BOB has none.
    void seedProviders()
    {
        Workstation w = Workstation::open();
        addProvider(w.table("Providers"), {.key = 1,
                                           .first = QStringLiteral("ANN"),
                                           .last = QStringLiteral("ZED"),
                                           .chProvId = QStringLiteral("OLD1")});
        addProvider(w.table("Providers"),
                    {.key = 2, .first = QStringLiteral("BOB"), .last = QStringLiteral("ADAMS")});
        addPayerRow(w.table("ProviderIds"), 1, 1, QStringLiteral("AETNA"), QStringLiteral("A1"),
                    QStringLiteral("DE"));
        addPayerRow(w.table("ProviderIds"), 2, 1, QStringLiteral("CIGNA"), QStringLiteral("C1"),
                    QStringLiteral("DE"));
    }

    frmProviders* show(qint64 chId = 2)
    {
        frmProviders* w = fw::base_form::open<frmProviders>(9999, std::optional<qint64>(chId));
        if (w) {
            w->activateWindow();
            // Typed keys go to the active window, so a test may start typing only once this one is
            // active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        // Recorded even when opening failed, so m_open.back() is the result of the latest call.
        m_open.emplace_back(w);
        return w;
    }

    static void click(QWidget* widget, QPoint at = {})
    {
        // A null point stands for the widget's centre. QPoint(0, 0) counts as null too, so a click
        // on the very corner cannot be asked for.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QApplication::processEvents();
    }
    static void clickPage(frmProviders* w, int page)
    {
        // Callers count pages from 1 as the window does, while the tab bar counts from 0.
        QTabBar* tabs = w->pfMain->tabBar();
        click(tabs, tabs->tabRect(page - 1).center());
    }
    static std::array<bool, 4> pages(frmProviders* w)
    {
        return {w->pfMain->isTabEnabled(0), w->pfMain->isTabEnabled(1), w->pfMain->isTabEnabled(2),
                w->pfMain->isTabEnabled(3)};
    }
    static void clickCell(QTableView* grid, int row, int column)
    {
        // visualRect is in viewport coordinates, so the click has to go to the viewport and not to
        // the grid around it.
        click(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
    }

    // Stored rows, read afresh: "key first last" per provider, "key provider payor id type" per payer row.
    static QStringList storedProviders()
    {
        Workstation w = Workstation::open();
        data::WorkArea& p = w.table("Providers");
        EXPECT_OK(p.SetOrder(QStringLiteral("ProviderId")));
        const QStringList keys = columnOf(p, "iProviderId"), first = columnOf(p, "cFirstName"),
                          last = columnOf(p, "cLastName");
        QStringList rows;
        for (qsizetype i = 0; i < keys.size(); ++i)
            rows << keys[i] + u' ' + first[i] + u' ' + last[i];
        return rows;
    }
    static QStringList storedPayerRows()
    {
        Workstation w = Workstation::open();
        data::WorkArea& p = w.table("ProviderIds");
        EXPECT_OK(p.SetOrder(QStringLiteral("ProvIdId")));
        QStringList rows;
        // Each column is read in a pass of its own in key order, so equal indexes belong to the
        // same row.
        const QStringList columns[] = {columnOf(p, "iProvIdId"), columnOf(p, "iProviderId"),
                                       columnOf(p, "cPayorId"), columnOf(p, "cIdNum"),
                                       columnOf(p, "cInsurance_Type")};
        // An empty field still gets its separator and shows as two blanks in a row: key 3 without
        // an id number reads "3 1 BCBS  MC".
        for (qsizetype i = 0; i < columns[0].size(); ++i)
            rows << QStringList{columns[0][i], columns[1][i], columns[2][i], columns[3][i], columns[4][i]}
                        .join(u' ');
        return rows;
    }
    static Value storedField(const char* table, const char* keyField, int key, const char* field)
    {
        Workstation w = Workstation::open();
        data::WorkArea& t = w.table(table);
        auto found = t.Locate([&](const data::RecordView& r) {
            return int(r.field(QString::fromLatin1(keyField)).number()) == key;
        });
        // The first part says that the search itself worked, the second that a row matched. Locate
        // leaves that row current, and the field is then read from it.
        EXPECT_TRUE(found && *found) << table << " " << key;
        return t.Field(QString::fromLatin1(field));
    }

    void prepareRegistration(const FtpTestServer& server);

    // Gives stamps a known time, so they can be compared exactly. It is declared before m_scoped,
    // which refers to it, and is therefore destroyed after it.
    os::InstantClock m_clock{QDateTime(QDate(2026, 1, 2), QTime(9, 30, 0))};
    os::ScopedClock m_scoped{m_clock};
    std::unique_ptr<ScriptedUi> ui;
    std::vector<QPointer<frmProviders>> m_open;
    // Set by prepareRegistration and empty until then.
    QString m_outBox;
};

TEST_F(ProvidersWindow, AddTypeAndSaveStampsTheNewProvider)
{
    frmProviders* w = show();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Providers for: SMILES [WS1]"));
    EXPECT_EQ(focusName(), QStringLiteral("txtSearchText"));
    EXPECT_EQ(pages(w), (std::array<bool, 4>{true, false, false, true})) << "no provider yet";

    // Alt+A starts an add: the window goes to page 2, fills in the site's address and leaves only
    // pages 2 and 3 open until a save or revert.
    press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(w->icMode(), kAdd);
    EXPECT_EQ(w->pfMain->ActivePage(), 2);
    EXPECT_EQ(focusName(), QStringLiteral("txtFirstName"));
    EXPECT_EQ(pages(w), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_EQ(w->txtAddress1->text(), QStringLiteral("1 MAIN ST")) << "the site's address";
    EXPECT_EQ(w->txtZip->text(), QStringLiteral("62701-1234"));
    // Typed in small letters; the stored row further down has ANN, Q and ZED in capitals.
    type(QStringLiteral("ann"));
    press(Qt::Key_Tab);
    type(QStringLiteral("q"));
    press(Qt::Key_Tab);
    type(QStringLiteral("zed"));
    press(Qt::Key_S, Qt::AltModifier);
    // The wait allows for a save that finishes only after the key press has been handled. The
    // return to the default mode is the sign that it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->icMode() == kDefault; }, 5000));
    EXPECT_EQ(storedProviders(), QStringList{QStringLiteral("1 ANN ZED")});
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cMI"), Value("Q"));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cCity"), Value("SPRINGFIELD"));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "tLastEdit"), Value(m_clock.now()));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cLastEditBy"), Value("WS1"));
    // Now there is a current provider, so pages 2 and 3 are open too, unlike at the start.
    EXPECT_EQ(pages(w), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_FALSE(w->cmdSave->isEnabled());
}

TEST_F(ProvidersWindow, SearchOrderByHeaderAndChooseWithEnter)
{
    seedProviders();
    frmProviders* w = show();
    ASSERT_TRUE(w);
    QHeaderView* header = w->cntSearchGrid->grdSearch->horizontalHeader();
    const auto clickHeader = [&](int column) {
        // The section's position is relative to the header's viewport, so the click goes there,
        // five pixels in from the section's left edge.
        click(header->viewport(), QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The search follows the current order. At first that is by first name, so "b" finds BOB;
    // after the click on the second header it is by last name, so "z" finds ZED, which is ANN's
    // row.
    type(QStringLiteral("b"));
    EXPECT_EQ(w->state().providers().Field(u"cFirstName").text(), QStringLiteral("BOB"));
    clickHeader(1); // "Last Name"
    EXPECT_EQ(w->state().providers().Order(), QStringLiteral("LASTNAME"));
    // The focus has to be in the search box again after the click, because the next letter is
    // typed without clicking there first.
    EXPECT_EQ(focusName(), QStringLiteral("txtSearchText"));
    type(QStringLiteral("z"));
    EXPECT_EQ(w->state().providers().Field(u"cFirstName").text(), QStringLiteral("ANN"));
    clickHeader(2); // "City": no tag, no change
    EXPECT_EQ(w->state().providers().Order(), QStringLiteral("LASTNAME"));
    press(Qt::Key_Return);
    EXPECT_EQ(w->pfMain->ActivePage(), 2);
    EXPECT_EQ(focusName(), QStringLiteral("txtFirstName"));
    EXPECT_EQ(w->txtFirstName->text(), QStringLiteral("ANN"));
    // Page 3 shows the same provider; the id the clearinghouse gave is on it.
    clickPage(w, 3);
    EXPECT_EQ(w->txtChProvId->text(), QStringLiteral("OLD1"));
}

TEST_F(ProvidersWindow, EditingLocksThePagesAndRevertUndoesAnAdd)
{
    seedProviders();
    frmProviders* w = show();
    ASSERT_TRUE(w);
    press(Qt::Key_Return); // the first provider in first-name order: ANN
    // The first key in a field of page 2 is what turns the mode to EDIT and closes pages 1 and 4;
    // merely opening the page with Enter does not.
    type(QStringLiteral("anna"));
    EXPECT_EQ(w->icMode(), kEdit);
    EXPECT_EQ(pages(w), (std::array<bool, 4>{false, true, true, false}));
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(w->icMode(), kDefault);
    EXPECT_EQ(pages(w), (std::array<bool, 4>{true, true, true, true}));
    // The revert has to bring the old name back into the text box as well as into the buffer.
    EXPECT_EQ(w->txtFirstName->text(), QStringLiteral("ANN"));

    // Revert right after Add: the new row goes, and the provider current before is again.
    press(Qt::Key_A, Qt::AltModifier);
    type(QStringLiteral("cid"));
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(w->icMode(), kDefault);
    EXPECT_EQ(w->state().providers().Field(u"cFirstName").text(), QStringLiteral("ANN"));
    // Neither the reverted edit "anna" nor the reverted add "cid" may have reached the stored
    // table.
    EXPECT_EQ(storedProviders(), (QStringList{QStringLiteral("1 ANN ZED"), QStringLiteral("2 BOB ADAMS")}));

    // The mandatory names: a save without a last name is refused, the mode stays.
    press(Qt::Key_A, Qt::AltModifier);
    type(QStringLiteral("cid"));
    // Expected boxes are queued with their answer before the key that raises them, because the box
    // is answered while that key press is still being handled.
    ui->expectMessageBox(ui::kAnswerOk).text(QStringLiteral("Sorry, you have omitted some mandatory data!"));
    press(Qt::Key_S, Qt::AltModifier);
    // The focus is sent to the field that was left empty; that control's name is spelled with a
    // small n.
    EXPECT_TRUE(QTest::qWaitFor([] { return focusName() == u"txtLastname"; }, 5000));
    EXPECT_EQ(w->icMode(), kAdd);
    EXPECT_EQ(storedProviders().size(), 2);
    // Ends the unfinished add, so that no edit is left open when TearDown deletes the window.
    press(Qt::Key_R, Qt::AltModifier);
}

TEST_F(ProvidersWindow, PayerRowsTypedInTheGridAreSavedWithTheirOwnStamp)
{
    seedProviders();
    frmProviders* w = show();
    ASSERT_TRUE(w);
    clickPage(w, 4);
    QTableView* grid = w->grdProviderIds;
    ASSERT_EQ(grid->model()->rowCount(), 2) << "ANN's rows only";

    // A new row: its PayorId cell first. The list in its row is a data control: its first
    // change switches to EDIT and locks the other pages.
    click(w->cmdAddProviderId);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // Adding the row does not change the mode by itself; only the first typed key does.
    EXPECT_EQ(w->icMode(), kDefault);
    type(QStringLiteral("bcbs"));
    press(Qt::Key_Return);
    EXPECT_EQ(w->icMode(), kEdit) << "a key in a text cell";
    EXPECT_EQ(pages(w), (std::array<bool, 4>{true, true, true, true})) << "the pages stay open";
    // Saved at this point so that the mode is back to default, and the switch to EDIT further down
    // can only come from the list.
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->icMode() == kDefault; }, 5000));

    // Row 2 is the third row, the one just added, and column 2 holds the list widget for the
    // insurance type.
    auto* list = grid->indexWidget(grid->model()->index(2, 2));
    ASSERT_TRUE(list);
    click(list); // opens its list
    press(Qt::Key_Down);
    // Down and Enter choose an entry; the new row, whose type was blank so far, is stored with MC.
    press(Qt::Key_Return);
    EXPECT_EQ(w->icMode(), kEdit);
    // Here the pages do lock, unlike after the text typed into a cell above: a change in the list
    // counts as an edit made from page 4.
    EXPECT_EQ(pages(w), (std::array<bool, 4>{false, false, false, true}));
    // Row 1, column 3 is the id number of the CIGNA row, which goes from C1 to C2. The click also
    // makes that row the current one, so the second save stamps row 2 although it writes the
    // change to row 3 too.
    clickCell(grid, 1, 3);
    type(QStringLiteral("c2"));
    press(Qt::Key_Return);
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->icMode() == kDefault; }, 5000));
    EXPECT_EQ(storedPayerRows(),
              (QStringList{QStringLiteral("1 1 AETNA A1 DE"), QStringLiteral("2 1 CIGNA C2 DE"),
                           QStringLiteral("3 1 BCBS  MC")}));
    // Each save from page 4 stamped the payer-id row current then, and nothing else.
    EXPECT_EQ(storedField("ProviderIds", "iProvIdId", 3, "cLastEditBy"), Value("WS1")); // the first save
    EXPECT_EQ(storedField("ProviderIds", "iProvIdId", 2, "cLastEditBy"), Value("WS1")); // the second
    // Row 1 was not current at either save, so its stamp must still be blank, and so must the
    // provider's.
    EXPECT_EQ(storedField("ProviderIds", "iProvIdId", 1, "cLastEditBy"), Value(""));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cLastEditBy"), Value(""));
}

TEST_F(ProvidersWindow, DeletionsAskAndYesSavesThemAtOnce)
{
    seedProviders();
    frmProviders* w = show();
    ASSERT_TRUE(w);
    // A payer-id row: No keeps it, Yes deletes it.
    clickPage(w, 4);
    ui->expectMessageBox(ui::kAnswerNo)
        .text(QStringLiteral("Delete this Provider ID:  Are you sure?"))
        .title(kDeleteTitle)
        .style(ui::kButtonsYesNo + ui::kIconStop);
    click(w->cmdDeleteProviderId);
    // The count is taken from the stored rows, so it shows that No left the table itself alone.
    EXPECT_EQ(storedPayerRows().size(), 2);
    ui->expectMessageBox(ui::kAnswerYes).text(QStringLiteral("Delete this Provider ID:  Are you sure?"));
    click(w->cmdDeleteProviderId);
    // No save key was pressed: Yes alone has stored the deletion. The AETNA row was the current
    // one, so CIGNA remains.
    EXPECT_EQ(storedPayerRows(), QStringList{QStringLiteral("2 1 CIGNA C1 DE")});

    // The provider with its payer-id rows: No, then Yes.
    ui->expectMessageBox(ui::kAnswerNo)
        .text(QStringLiteral("Delete this Provider:  Are you sure?"))
        .title(kDeleteTitle)
        .style(ui::kButtonsYesNo + ui::kIconStop);
    press(Qt::Key_D, Qt::AltModifier);
    // After No both providers are still stored.
    EXPECT_EQ(storedProviders().size(), 2);
    ui->expectMessageBox(ui::kAnswerYes).text(QStringLiteral("Delete this Provider:  Are you sure?"));
    press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(storedProviders(), QStringList{QStringLiteral("2 BOB ADAMS")});
    // The remaining payer-id row belonged to ANN and must go with her in the same step.
    EXPECT_EQ(storedPayerRows(), QStringList());
    EXPECT_EQ(w->icMode(), kDefault);
    EXPECT_EQ(w->grdProviderIds->model()->rowCount(), 0) << "BOB has no payer-id rows";
}

TEST_F(ProvidersWindow, ClosingWhileEditingAsksToSave)
{
    seedProviders();
    // A guarded pointer, because closing may destroy the window and the wait below still has to
    // ask about it.
    QPointer<frmProviders> w = show();
    ASSERT_TRUE(w);
    press(Qt::Key_Return);
    type(QStringLiteral("anne"));
    ui->expectTimedMessageBox(ui::kAnswerYes).text(QStringLiteral("Would you like to SAVE your changes?"));
    press(Qt::Key_Escape);
    // Either outcome counts as closed: the window is already destroyed, or it is marked as
    // released and about to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w || w->isReleased(); }, 2000));
    // value(0) gives an empty string when the list is empty, so a lost row fails the comparison
    // instead of ending the test run.
    EXPECT_EQ(storedProviders().value(0), QStringLiteral("1 ANNE ZED"));
}

TEST_F(ProvidersWindow, AChangeAnotherWorkstationSavedFirstFailsTheSave)
{
    seedProviders();
    frmProviders* w = show();
    ASSERT_TRUE(w);
    press(Qt::Key_Return);
    // By now the window has its copy of the row and a pending change; the other session writes
    // only after that, which is what makes the save below a conflict.
    type(QStringLiteral("anne"));
    {
        Workstation other = Workstation::open();
        data::WorkArea& p = other.table("Providers");
        ASSERT_OK(p.Locate([](const data::RecordView& r) { return r.field(u"iProviderId").number() == 1; }));
        ASSERT_OK(p.Replace(QStringLiteral("cCity"), Value("ELSEWHERE")));
    }
    ui->expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Sorry, PROVIDERS Could Not be updated at this time!"))
        .style(ui::kButtonsOk + ui::kIconStop);
    press(Qt::Key_S, Qt::AltModifier);
    // After the refusal the window is out of its edit mode and the typed name is not stored, while
    // the other workstation's city stays as written.
    EXPECT_EQ(w->icMode(), kDefault);
    EXPECT_EQ(storedProviders().value(0), QStringLiteral("1 ANN ZED"));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cCity"), Value("ELSEWHERE"));
}

TEST_F(ProvidersWindow, RegistrationNeedsAClearinghouseThatAllowsItAndNothingPending)
{
    // Id 1 is a clearinghouse without registration and id 77 has no row at all; the button must be
    // disabled, with the same tooltip, for both.
    for (qint64 chId : {1, 77}) {
        frmProviders* w = show(chId);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->cmdRegisterProviders->isEnabled()) << chId;
        EXPECT_EQ(w->cmdRegisterProviders->toolTip(),
                  QStringLiteral("Provider registration is not available for this clearinghouse."));
        // Closes this window before the next one is opened, so the keys sent later go to the right
        // one.
        w->Release();
    }
    seedProviders();
    frmProviders* w = show(2);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->cmdRegisterProviders->isEnabled());
    press(Qt::Key_Return);
    type(QStringLiteral("anne"));
    ui->expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Please Save or Revert your changes before registering providers."))
        .title(QStringLiteral("Registration Alert!"));
    click(w->cmdRegisterProviders);
    // The refusal must not end the edit: the typed name is still pending and can be saved or
    // reverted.
    EXPECT_EQ(w->icMode(), kEdit);
}

// Runs the keys once a window of that class is the active modal one, and focused.
template <class Window> void whenModal(std::function<void(Window*)> keys)
{
    // The click that opens a modal window does not return until that window closes, so the keys
    // have to come from a timer running inside its event loop. It must therefore be started before
    // the click.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
        auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
        // All three are needed: the modal window may already exist while it is not yet active or
        // has no focused control, and keys sent then would not arrive. The timer simply tries
        // again ten milliseconds later.
        if (!w || !w->isActiveWindow() || !QApplication::focusWidget())
            return;
        // Stopped before the keys are sent, since they process events and would otherwise let the
        // timer fire again. Its deletion is deferred because this function is still running from
        // the timer's own signal.
        poll->stop();
        poll->deleteLater();
        keys(w);
    });
    poll->start(10);
}

TEST_F(ProvidersWindow, TheSiteInfoPagesButtonOpensItModallyForTheChosenClearinghouse)
{
    QPointer<comm::frmTavrelTrans> main =
        fw::base_form::open<comm::frmTavrelTrans>(0, Value(QStringLiteral("03.02.01")));
    ASSERT_TRUE(main);
    main->setClearinghouseValue(QStringLiteral("2"));
    // The value is set from code here, so the handler for a changed clearinghouse is called
    // explicitly before the page is used.
    main->clearinghouseChanged();
    main->pfMain->setActivePage(comm::kSiteInfoPage);
    auto* button = main->pgSiteInfo()->findChild<QPushButton*>(QStringLiteral("cmdProviders"));
    ASSERT_TRUE(button && button->isEnabled());
    // Captured by reference in the function below. That works because the click returns only after
    // the modal window has closed, while these variables still exist.
    int consoleId = 0;
    bool registration = false;
    // The values are copied out while the window is open, since it may be gone by the time they
    // are checked.
    whenModal<frmProviders>([&](frmProviders* w) {
        consoleId = w->inConsoleId;
        registration = w->cmdRegisterProviders->isEnabled();
        press(Qt::Key_Escape); // Exit
    });
    click(button); // returns once the window has closed
    EXPECT_EQ(consoleId, 9999);
    EXPECT_TRUE(registration) << "opened for Vidora Divuvur";
    main->Release();
    QApplication::processEvents();
}

// The customer, provider 1's tax id (so that it is in the request), the AES settings, the
// clearinghouse pointed at the server with its folders made, the status window and the program.
void ProvidersWindow::prepareRegistration(const FtpTestServer& server)
{
    // Everything here is stored through a session of its own before the window is opened, so the
    // window reads these values when it loads.
    Workstation setup = Workstation::open();
    ASSERT_OK(setup.table("SiteInfo").Replace(QStringLiteral("cCustomerId"), Value("1234")));
    data::WorkArea& p = setup.table("Providers");
    ASSERT_OK(p.Locate([](const data::RecordView& r) { return r.field(u"iProviderId").number() == 1; }));
    ASSERT_OK(p.Replace(QStringLiteral("cTaxId"), Value("111111111")));
    writeSetting(keys::AesIv, Value(kIv), Value(QStringLiteral("TT")));
    // Needs a running server, since the clearinghouse row is pointed at it; callers check
    // server.running() first.
    pointRegistrationAt(setup.table("ChInfo"), 2, server);
    // The main window made the clearinghouse's folders when it was chosen.
    auto tree = comm::ClaimsFolderTree::forClearinghouse(QStringLiteral("VIDORA DIVUVUR"), m_folder.path());
    // The providers window creates no folders itself, so they have to exist before a registration
    // writes its request.
    ASSERT_TRUE(tree && tree->createMissing());
    // Kept so that a test can check afterwards that no request file was left there.
    m_outBox = tree->cOutBoxFolder;
    // Installs the status window for the whole program, not just for this fixture, so the tests
    // that call this clear the factory again at their end.
    comm::installComSessionWindow();
    comm::registerRegistrationProgram();
}

TEST_F(ProvidersWindow, ARegistrationFromTheWindowStoresAndShowsTheIds)
{
    seedProviders();
    // The script is started on an upload and plays the clearinghouse by answering the request. It
    // gets the same IV as the settings, as it has to read what the program sends.
    FtpTestServer server({}, {QStringLiteral("--on-upload"),
                              QStringLiteral("/usr/bin/python3 '%1/tests/support/clearinghouse.py' --iv %2")
                                  .arg(sourceDir(), kIv)});
    ASSERT_TRUE(server.running());
    // The folder has to exist on the server before the window is told to register.
    server.mkdir(QStringLiteral("registration"));
    prepareRegistration(server);

    frmProviders* w = show(2);
    ASSERT_TRUE(w);
    clickPage(w, 3);
    EXPECT_EQ(w->txtChProvId->text(), QStringLiteral("OLD1"));
    // Two boxes in this order: the question before anything is sent, then the report with the id
    // each provider was given.
    ui->expectMessageBox(ui::kAnswerYes)
        .text(QStringLiteral("Register Provider Information with Vidora Divuvur:  Are you sure?"));
    ui->expectMessageBox(ui::kAnswerOk)
        .title(QStringLiteral("Vidora Divuvur Registration Alert!"))
        .textContains(QStringLiteral("   ANN ZED - VD0001 - UPDATED\r\n"));
    click(w->cmdRegisterProviders);
    // Page 3 was open with OLD1 throughout, so the new id can appear only if the window refreshes
    // its controls after the registration.
    EXPECT_EQ(w->txtChProvId->text(), QStringLiteral("VD0001")) << "the id shows at once";
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cCHProvId"), Value("VD0001"));
    // The table is unbuffered during the registration and must be buffered again before the user
    // goes on editing.
    EXPECT_EQ(w->state().providers().Buffering(), data::BufferMode::Table);

    // The window has the keys again, and its next save starts from the rows as stored: no
    // conflict.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    click(w->txtNPI);
    type(QStringLiteral("1234567893"));
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->icMode() == kDefault; }, 5000));
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cNPI"), Value("1234567893"));
    // Checked again after the save, because writing the row back from an old buffer would have
    // restored OLD1.
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cCHProvId"), Value("VD0001"));
    (void)comm::setSessionStatusWindowFactory({});
}

// A registration waiting for a response that never comes: while the status window shows the
// countdown, a click on the registration button and a close of the window do nothing; Esc in
// the status window asks, and Yes ends the wait.
TEST_F(ProvidersWindow, WhileARegistrationWaitsTheWindowStaysAndEscStopsTheWait)
{
    seedProviders();
    FtpTestServer server; // no clearinghouse behind it
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    prepareRegistration(server);
    frmProviders* w = show(2);
    ASSERT_TRUE(w);

    // The four boxes come in this order: the go-ahead, the question raised by Esc, the offer to
    // try again, and the final report. Answering No to the third is what lets the registration end
    // instead of waiting again.
    ui->expectMessageBox(ui::kAnswerYes)
        .text(QStringLiteral("Register Provider Information with Vidora Divuvur:  Are you sure?"));
    ui->expectMessageBox(ui::kAnswerYes).text(QStringLiteral("Stop Registration Response Retrieval?"));
    ui->expectMessageBox(ui::kAnswerNo)
        .text(QStringLiteral("Registration Response Failed.  Would you like to try again?"));
    ui->expectMessageBox(ui::kAnswerOk)
        .title(QStringLiteral("Vidora Divuvur Registration Alert!"))
        .text(QStringLiteral("Unable to retrieve Registration Response File at this time!\r\n"));

    QPointer<comm::frmComSession> status;
    bool escPressed = false;
    QTimer watch; // runs whenever the registration lets events through
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so the
    // first countdown text is caught without a fixed delay.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<comm::frmComSession*>(top);
            // The status window may be visible before the wait begins, so its text is checked too.
            // Acting earlier would test a different stage of the registration.
            if (shown && shown->isVisible() &&
                shown->lblLastMessage->text().startsWith(QStringLiteral("Wait time remaining")))
                status = shown;
        }
        if (!status)
            return;
        // Stopped before events are processed below, as the timer would otherwise enter this
        // function a second time.
        watch.stop();
        EXPECT_EQ(QApplication::activeModalWidget(), status.data());
        // Sent to the window itself, at the button's position within it, so that the modal status
        // window blocks it as it would a real click. A second registration would raise a box that
        // is not in the script.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          w->cmdRegisterProviders->mapTo(w, w->cmdRegisterProviders->rect().center()));
        // Must have no effect while the registration is running, as the code that started it still
        // needs the window.
        w->close();
        QApplication::processEvents();
        QTest::keyClick(status.data(), Qt::Key_Escape);
        // Set last, so it proves that the click, the close and the Esc were all carried out.
        escPressed = true;
    });
    // Started before the click, which does not return while the registration is waiting.
    watch.start();
    click(w->cmdRegisterProviders); // returns once the registration has ended

    ASSERT_TRUE(escPressed) << "the registration never waited";
    EXPECT_FALSE(status) << "the status window has gone";
    // The pauses are measured on the test's clock; a total below 180 seconds shows that Esc cut
    // the wait short.
    EXPECT_LT(m_clock.totalPaused(), std::chrono::seconds(180)) << "the wait ended early";
    // The guarded pointer is tested first, because w is a plain pointer and the next line uses it.
    ASSERT_TRUE(m_open.back()) << "the window is still there";
    EXPECT_TRUE(w->isVisible());
    // Without a response the id from before must stay as it was.
    EXPECT_EQ(storedField("Providers", "iProviderId", 1, "cCHProvId"), Value("OLD1"));
    EXPECT_EQ(filesIn(m_outBox), QStringList()) << "no request left";
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    (void)comm::setSessionStatusWindowFactory({});
}

} // namespace
} // namespace tt::test
