/*
 * Shows the claim totals and the current claim files of one claim type and location, and lets the
 * user create, view or delete files. The work is done by the ClaimFileBuilder in m_core; this form
 * draws its state and passes it the selected list row. Init creates and opens m_core and then
 * calls showState, which fills the labels and the list. Row 0 of the list stands for a new batch,
 * and the files follow from row 1, a numbering the button states and the handlers rely on.
 */
#include "suite/ui/claimfilebuilder.h"

#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_line.h"
#include "libs/common/ui/ql_listbox.h"
#include "libs/common/ui/ql_shape.h"

#include <QKeyEvent>

namespace tt::suite {

namespace {

// The parent owns the label, so callers may drop the returned pointer, as the fixed captions do.
fw::ql_label* label(QWidget* parent, const char* name, const QString& text, const QRect& at)
{
    auto* l = new fw::ql_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setText(text);
    l->setGeometry(at);
    return l;
}

fw::ql_commandbutton* button(QWidget* parent, const char* name, const QString& caption, const QRect& at)
{
    auto* b = new fw::ql_commandbutton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setGeometry(at);
    return b;
}

// A list row: name, date, time and size in their columns.
QString listRow(const ClaimFileRow& f)
{
    // The columns are 34, 12, 10 and 9 characters wide, 65 in all. Padding does not cut: a name of
    // 40 characters pushes the rest of its row 6 places to the right.
    return f.name.leftJustified(34) + f.date.leftJustified(12) + f.time.leftJustified(10) +
           f.size.rightJustified(9);
}

} // namespace

// Only stores the arguments and names the window; m_core is not made before Init.
claimfilebuilder::claimfilebuilder(QString tcClaim_Type, int tiLocation_Id, bool tlPrompt_To_Send)
    : iLocation_Id(tiLocation_Id), lPrompt_To_Send(tlPrompt_To_Send), cClaimType(std::move(tcClaim_Type))
{
    setObjectName(QStringLiteral("claimfilebuilder"));
    setWindowTitle(QStringLiteral("Electronic Claim File Builder"));
}

claimfilebuilder::~claimfilebuilder() = default;

void claimfilebuilder::createControls()
{
    resize(560, 420);
    lblWarning1 =
        label(this, "lblWarning1", QStringLiteral(">>> CLEARINGHOUSE NOT FOUND! <<<"), {150, 4, 260, 18});
    lblWarning2 =
        label(this, "lblWarning2", QStringLiteral("Call Technical Support A.S.A.P.!"), {150, 22, 260, 18});
    // Both warnings stay hidden until showState knows whether the clearinghouse was found.
    lblWarning1->hide();
    lblWarning2->hide();
    auto* frame = new fw::ql_shape(this);
    frame->setGeometry(10, 44, 540, 112);
    lblCHName = label(this, "lblCHName", QString(), {20, 50, 520, 20});
    lblClaimType = label(this, "lblClaimType", QString(), {20, 72, 200, 18});
    label(this, "lblSelectedCaption", QStringLiteral("Total Claims Selected:"), {20, 92, 180, 18});
    label(this, "lblRejectedCaption", QStringLiteral("Total Claims Rejected:"), {20, 110, 180, 18});
    label(this, "lblPassedCaption", QStringLiteral("Total Claims To Be Sent:"), {20, 128, 180, 18});
    lblSelected = label(this, "lblSelected", QString(), {210, 92, 50, 18});
    lblRejected = label(this, "lblRejected", QString(), {210, 110, 50, 18});
    lblPassed = label(this, "lblPassed", QString(), {210, 128, 50, 18});
    lblSelectedAmt = label(this, "lblSelectedAmt", QString(), {280, 92, 140, 18});
    lblRejectedAmt = label(this, "lblRejectedAmt", QString(), {280, 110, 140, 18});
    lblPassedAmt = label(this, "lblPassedAmt", QString(), {280, 128, 140, 18});
    // Right alignment lines up the digits of the three counts and of the three amounts.
    for (fw::ql_label* l :
         {lblSelected, lblRejected, lblPassed, lblSelectedAmt, lblRejectedAmt, lblPassedAmt})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* line = new fw::ql_line(this);
    line->setGeometry(10, 162, 540, 2);
    label(this, "lblFilesCaption", QStringLiteral("Current Claim Files"), {14, 170, 200, 18});
    label(this, "lblDateCaption", QStringLiteral("Date"), {250, 170, 60, 18});
    label(this, "lblTimeCaption", QStringLiteral("Time"), {330, 170, 60, 18});
    label(this, "lblSizeCaption", QStringLiteral("Size"), {410, 170, 60, 18});
    lstClaimFiles = new fw::ql_listbox(this);
    lstClaimFiles->setObjectName(QStringLiteral("lstClaimFiles"));
    lstClaimFiles->setGeometry(10, 190, 540, 180);
    // The rows are lined up with blanks, so the list needs a fixed-width font; the style hint
    // picks one where "Monospace" is not installed.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    lstClaimFiles->setFont(fixed);
    cmdCreateClaimsFile = button(this, "cmdCreateClaimsFile", QStringLiteral("&Create"), {10, 380, 100, 28});
    cmdDeleteClaimsFiles =
        button(this, "cmdDeleteClaimsFiles", QStringLiteral("Delete"), {120, 380, 100, 28});
    cmdViewClaimsFile = button(this, "cmdViewClaimsFile", QStringLiteral("&View"), {230, 380, 100, 28});
    cmdExit = button(this, "cmdExit", QStringLiteral("E&xit"), {450, 380, 100, 28});
    // Nothing can be created, deleted or viewed until showState and rowChanged have decided the
    // buttons.
    for (fw::ql_commandbutton* b : {cmdCreateClaimsFile, cmdDeleteClaimsFiles, cmdViewClaimsFile})
        b->setEnabled(false);

    // Each button runs its handler inside guard, under the event name "Click".
    connect(cmdCreateClaimsFile, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { CreateClaimFile(); }); });
    connect(cmdDeleteClaimsFiles, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { DeleteClaimFile(); }); });
    connect(cmdViewClaimsFile, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { ViewClaimFile(); }); });
    connect(cmdExit, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("Click"), [this] { close(); }); });
    connect(lstClaimFiles, &QListWidget::currentRowChanged, this, [this] { rowChanged(); });
    connect(lstClaimFiles, &QListWidget::itemDoubleClicked, this, [this] {
        guard(QStringLiteral("DblClick"), [this] {
            // A double click on row 0, the new batch, does nothing, as there is no file to view.
            if (lstClaimFiles->currentRow() > 0)
                ViewClaimFile();
        });
    });
}

bool claimfilebuilder::Init(std::optional<int> lnConsoleId)
{
    if (!std_ql_form::Init(lnConsoleId))
        return false;
    // The core works on the form's data session, so it is made only after the base class has
    // initialised.
    m_core = std::make_unique<ClaimFileBuilder>(dataSession(), cClaimType, iLocation_Id);
    Status opened = Status();
    guard(QStringLiteral("Init"), [&] { opened = m_core->open(); });
    // A failed opening is logged but does not refuse the form: it still appears, showing whatever
    // state the core holds.
    if (!opened)
        qWarning("The claim file builder could not open: %s", qPrintable(opened.error().message));
    showState();
    return true;
}

// Copies the core's whole state to the screen, so m_core must exist. Without a clearinghouse both
// warnings show and the list is disabled.
void claimfilebuilder::showState()
{
    const ClaimFileBuilder& c = *m_core;
    lblSelected->setText(claimCountText(c.selected()));
    lblRejected->setText(claimCountText(c.rejected()));
    lblPassed->setText(claimCountText(c.passed()));
    lblSelectedAmt->setText(claimAmountText(c.selectedAmount()));
    lblRejectedAmt->setText(claimAmountText(c.rejectedAmount()));
    lblPassedAmt->setText(claimAmountText(c.passedAmount()));
    lblClaimType->setText(c.claimTypeCaption());
    lblCHName->setText(c.chName());
    lblWarning1->setVisible(!c.clearinghouseFound());
    lblWarning2->setVisible(!c.clearinghouseFound());
    cmdCreateClaimsFile->setEnabled(c.createEnabled());
    lstClaimFiles->setEnabled(c.clearinghouseFound());
    fillList();
}

void claimfilebuilder::fillList()
{
    lstClaimFiles->clear();
    // The new batch row comes first, even without a clearinghouse. The first file therefore sits
    // in row 1, the second in row 2.
    lstClaimFiles->addItem(ClaimFileBuilder::newBatchCaption());
    if (m_core->clearinghouseFound()) {
        for (const ClaimFileRow& f : m_core->files())
            lstClaimFiles->addItem(listRow(f));
    }
    lstClaimFiles->setCurrentRow(0);
    // Called directly as well, because currentRowChanged is not sent when row 0 is current
    // already, and the buttons must still be decided.
    rowChanged();
}

void claimfilebuilder::rowChanged()
{
    // View and Delete need a file row: row 0 is the new batch, and -1 means no row is current.
    // m_core is tested because the list is connected before Init makes it.
    const bool fileRow = m_core && m_core->clearinghouseFound() && lstClaimFiles->currentRow() > 0;
    cmdViewClaimsFile->setEnabled(fileRow);
    cmdDeleteClaimsFiles->setEnabled(fileRow);
}

void claimfilebuilder::GetCurrentClaimFiles()
{
    (void)m_core->GetCurrentClaimFiles();
    // The list is redrawn from the core whatever the reading returned.
    fillList();
}

void claimfilebuilder::CreateClaimFile()
{
    // The row goes to the core as it is, with 0 for a new batch and a higher number for a listed
    // file. Refilling afterwards moves the selection back to row 0.
    m_core->CreateClaimFile(lstClaimFiles->currentRow());
    fillList();
}

void claimfilebuilder::ViewClaimFile()
{
    // Viewing does not refill the list, so the selected row stays selected.
    m_core->ViewClaimFile(lstClaimFiles->currentRow());
}

void claimfilebuilder::DeleteClaimFile()
{
    // The row must be passed before fillList, which clears the list and selects row 0. That also
    // disables Delete again until another file is picked.
    m_core->DeleteClaimFile(lstClaimFiles->currentRow());
    fillList();
}

void claimfilebuilder::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Escape presses the Exit button, so both ways of leaving take the same guarded path to
        // close().
        cmdExit->click();
        return;
    }
    std_ql_form::keyPressEvent(e);
}

} // namespace tt::suite
