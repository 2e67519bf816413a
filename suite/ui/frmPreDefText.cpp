/*
 * Maintains a table of reusable texts on two pages, a searchable list and a details page for one
 * record. Load opens PreDefText in the form's data session, and the grid, the control sources and
 * texts() all find it by that name, so the name has to stay the same in each. Edit mode and pages
 * are tied together: followMode locks the list page while a record is being changed, and
 * pageActivated refreshes the form on a page switch.
 */
#include "suite/ui/frmPreDefText.h"

#include "libs/common/EditMode.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/PracticeData.h"

#include <QTimer>

namespace tt::suite {

namespace {

constexpr int kAnswerYes = 6;
constexpr int kDescriptionWidth = 80;

// The list chooses nothing here: Enter only clears the search text.
class TextSearchGrid : public fw::base_searchgrid
{
public:
    using base_searchgrid::base_searchgrid;
    void SelectControl() override { txtSearchText->setText(QString()); }
};

} // namespace

frmPreDefText::frmPreDefText()
{
    setObjectName(QStringLiteral("frmPreDefText"));
    setWindowTitle(QStringLiteral("Pre-Defined Text"));
    // Set in the constructor, before Load uses dataSession() to open the tables.
    DataSession = DataSessionKind::Private;
    icPrimaryTable = QStringLiteral("PreDefText");
    setMode(fw::EditMode::kDefault);
}

data::WorkArea* frmPreDefText::texts() const
{
    return dataSession().workArea(u"PreDefText");
}

bool frmPreDefText::Load()
{
    if (!std_de_form::Load())
        return false;
    auto common = runStep(QStringLiteral("Load"), [this] { return OpenCommon(dataSession()); });
    if (!common)
        return false;
    // texts() is used without a null test in the next step, which is sound only because a failed
    // opening returns here.
    if (!runStep(QStringLiteral("Load"),
                 [&] { return dataSession().openTable(**common, QStringLiteral("PreDefText")); }))
        return false;
    // The lambda stops at the first step that fails and passes its Status on, so the form does not
    // open on a table that is unbuffered or unordered.
    return runStep(QStringLiteral("Load"),
                   [this]() -> Status {
                       if (auto s = texts()->SetBuffering(data::BufferMode::Row); !s)
                           return s;
                       if (auto s = texts()->SetOrder(QStringLiteral("DESCRIPT")); !s)
                           return s;
                       return texts()->GoTop();
                   })
        .has_value();
}

void frmPreDefText::createControls()
{
    setGeometry(100, 100, 520, 400);
    pfMain = new fw::std_pageframe(this);
    pfMain->setObjectName(QStringLiteral("pfMain"));
    pfMain->setGeometry(8, 8, 504, 340);
    pfMain->setTabText(0, QStringLiteral("Pre-defined Text Listing"));
    pfMain->setTabText(1, QStringLiteral("Predefined Text"));

    cntSearch = new TextSearchGrid(pfMain->Pages(1), QRect(4, 4, 490, 300));
    cntSearch->setObjectName(QStringLiteral("cntSearch"));
    cntSearch->nColumnCount = 1;
    cntSearch->setRecordSource(QStringLiteral("PreDefText"));
    // The search list orders by the same field that Load chose for the table.
    cntSearch->setColumn(1, QStringLiteral("descript"), QStringLiteral("Description"),
                         QStringLiteral("descript"));

    QWidget* details = pfMain->Pages(2);
    auto* descriptLabel = new fw::std_label(details);
    descriptLabel->setText(QStringLiteral("Description"));
    descriptLabel->setGeometry(10, 13, 90, 18);
    txtDescript = new fw::std_textbox(details);
    txtDescript->setObjectName(QStringLiteral("txtDescript"));
    txtDescript->ControlSource = QStringLiteral("predeftext.descript");
    txtDescript->setMaxLength(kDescriptionWidth);
    txtDescript->FirstEditField = true;
    txtDescript->setGeometry(100, 10, 390, 24);
    auto* textLabel = new fw::std_label(details);
    textLabel->setText(QStringLiteral("Text"));
    textLabel->setGeometry(10, 43, 90, 18);
    edtText = new fw::std_editbox(details);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->ControlSource = QStringLiteral("predeftext.text");
    edtText->setGeometry(100, 40, 390, 260);

    Std_addbutton1 = new fw::std_addbutton(this);
    Std_addbutton1->setObjectName(QStringLiteral("Std_addbutton1"));
    Std_addbutton1->setGeometry(8, 360, 80, 28);
    // The Add button gets a handler of its own, because adding has to bring up the details page
    // first.
    Std_addbutton1->setClick([this] { addText(); });
    Std_deletebutton1 = new fw::std_deletebutton(this);
    Std_deletebutton1->setObjectName(QStringLiteral("Std_deletebutton1"));
    Std_deletebutton1->setGeometry(96, 360, 80, 28);
    Std_savebutton1 = new fw::std_savebutton(this);
    Std_savebutton1->setObjectName(QStringLiteral("Std_savebutton1"));
    Std_savebutton1->setGeometry(184, 360, 80, 28);
    Std_revertbutton1 = new fw::std_revertbutton(this);
    Std_revertbutton1->setObjectName(QStringLiteral("Std_revertbutton1"));
    Std_revertbutton1->setGeometry(272, 360, 80, 28);
    Std_exitbutton1 = new fw::std_exitbutton(this);
    Std_exitbutton1->setObjectName(QStringLiteral("Std_exitbutton1"));
    Std_exitbutton1->setGeometry(432, 360, 80, 28);

    // Qt counts tabs from 0 and the page frame's Pages and setActivePage from 1, so index 0
    // arrives as page 1.
    connect(pfMain, &QTabWidget::currentChanged, this,
            [this](int index) { guard(QStringLiteral("Activate"), [&] { pageActivated(index + 1); }); });
}

bool frmPreDefText::Init(std::optional<int> consoleId)
{
    if (!std_de_form::Init(consoleId))
        return false;
    // currentChanged is not sent when the page is already the current one, so the focus is set
    // here as well and not left to pageActivated.
    pfMain->setActivePage(1);
    cntSearch->grdSearch->setFocus();
    return true;
}

// The page lock is worked out again after the base class has set its buttons, as it is after a
// change of mode.
void frmPreDefText::SetButtons()
{
    std_de_form::SetButtons();
    followMode();
}

void frmPreDefText::modeChanged()
{
    std_de_form::modeChanged();
    followMode();
}

// pfMain is null until createControls has run, while the constructor already sets a mode, hence
// the test. Tab 0 is the list; locking it keeps the user from moving to another record in the
// middle of a change.
void frmPreDefText::followMode()
{
    if (pfMain)
        pfMain->setTabEnabled(0, !fw::EditMode::isChanging(icMode()));
}

// The page is switched before AddData, so the Refresh that a switch sets off comes before the new
// record and not on top of it. The focus goes last, to the first field to fill in.
void frmPreDefText::addText()
{
    pfMain->setActivePage(2);
    AddData();
    txtDescript->SetFocus();
}

// Asks first, then makes sure there is a current row; past either end nothing is deleted.
void frmPreDefText::DeleteData()
{
    if (SysMsgBox(QStringLiteral("Delete Record:  Are you sure?"), 20) != kAnswerYes)
        return;
    data::WorkArea* area = texts();
    if (!area || area->Eof() || area->Bof())
        return;
    // The table is row buffered, so the deletion is followed by SaveData; a failed deletion
    // returns before that.
    if (!runStep(QStringLiteral("DeleteData"), [area] { return area->Delete(); }))
        return;
    (void)SaveData();
    Refresh();
}

// Refreshes before moving the focus, so the controls show the current record when the user
// arrives: the list on page 1, the description on page 2.
void frmPreDefText::pageActivated(int page)
{
    Refresh();
    if (page == 1)
        cntSearch->grdSearch->setFocus();
    else
        txtDescript->SetFocus();
}

} // namespace tt::suite
