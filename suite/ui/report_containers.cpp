/*
 * Provides the choices a report window is put together from: account status, practice location,
 * date range, name range and a patient's contracts. Status and initials are fixed lists filled in
 * the constructors. Locations and contracts come from the data session of the surrounding window,
 * so they are read later, in Init and on a call to getcontracts. Each range listens to both of its
 * ends and moves the other one when a new choice would cross it.
 */
#include "suite/ui/report_containers.h"

#include "libs/common/ui/base_form.h"
#include "platform/os/Clock.h"
#include "programs/common/SettingsStore.h"
#include "suite/ReportChoices.h"
#include "suite/ui/report_form.h"

#include <QKeyEvent>

namespace tt::suite {

namespace {

fw::std_label* label(QWidget* parent, const QString& text, QRect where, const QString& name = {})
{
    auto* l = new fw::std_label(parent);
    l->setObjectName(name);
    l->setText(text);
    l->setGeometry(where);
    return l;
}

fw::ql_combobox* combo(QWidget* parent, const QString& name, QRect where)
{
    auto* c = new fw::ql_combobox(parent);
    c->setObjectName(name);
    c->setGeometry(where);
    c->setEditable(false);
    return c;
}

} // namespace

report_status::report_status(QWidget* parent) : std_container(parent)
{
    setObjectName(QStringLiteral("report_status"));
    resize(220, 30);
    label(this, QStringLiteral("Status"), QRect(4, 4, 60, 22));
    cboAccountStatus = combo(this, QStringLiteral("cboAccountStatus"), QRect(66, 4, 150, 22));
    cboAccountStatus->addItems({QStringLiteral("ALL"), QStringLiteral("CURRENT"), QStringLiteral("OVER 30"),
                                QStringLiteral("OVER 60"), QStringLiteral("OVER 90"),
                                QStringLiteral("OVER 120")});
    // Has to follow addItems, because Qt selects the first row when items enter an empty combo.
    cboAccountStatus->setCurrentIndex(-1);
    // activated fires for the user's choices only, so setting the index in code does not fetch
    // accounts.
    connect(cboAccountStatus, &QComboBox::activated, this,
            fw::guardedInWindow(this, QStringLiteral("InteractiveChange"), [this] {
                // The window is looked up at the moment of the choice; in one that is not a
                // report_form nothing happens.
                if (auto* dialog = dynamic_cast<report_form*>(fw::base_form::formOf(this)))
                    dialog->GetAccounts();
            }));
}

report_practice_location::report_practice_location(QWidget* parent) : std_container(parent)
{
    setObjectName(QStringLiteral("report_practice_location"));
    resize(300, 30);
    label(this, QStringLiteral("Practice Location:"), QRect(4, 4, 110, 22));
    cmbLocation = combo(this, QStringLiteral("cmbLocation"), QRect(116, 4, 180, 22));
}

bool report_practice_location::Init()
{
    if (!std_container::Init())
        return false;
    fw::base_form* form = fw::base_form::formOf(this);
    if (!form)
        return true;
    auto rows =
        runStep(QStringLiteral("Init"), [&] { return locationChoices(form->dataSession(), lIncludeAll); });
    // Without a window or after a failed read the combo stays empty, yet Init succeeds;
    // locationId() then gives 0.
    if (!rows)
        return true;
    for (const LocationChoice& row : *rows)
        cmbLocation->addItem(row.cName, row.iLocationId);
    // The rows are added in the order of the list, so the row number found in the list is also the
    // combo's index.
    cmbLocation->setCurrentIndex(
        defaultLocationRow(*rows, GetUserSetting(QStringLiteral("DEFAULT_LOCATION"))));
    return true;
}

int report_practice_location::locationId() const
{
    return cmbLocation->currentData().toInt();
}

reportdatepicker::reportdatepicker(QWidget* parent) : FoundationWrapper<QDateEdit>(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
}

void reportdatepicker::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // The event is accepted before Release and the picker is not touched after it, since it
        // belongs to the window being released. Outside a window Esc goes to the date edit as
        // usual.
        if (fw::base_form* form = fw::base_form::formOf(this)) {
            e->accept();
            form->Release();
            return;
        }
    }
    QDateEdit::keyPressEvent(e);
}

report_date_range::report_date_range(QWidget* parent) : std_container(parent)
{
    setObjectName(QStringLiteral("report_date_range"));
    setFrameShape(QFrame::NoFrame);
    resize(300, 60);
    label(this, QStringLiteral("Date Range"), QRect(4, 2, 100, 22), QStringLiteral("lblReportDateRange"));
    label(this, QStringLiteral("From:"), QRect(4, 30, 40, 22));
    label(this, QStringLiteral("To:"), QRect(150, 30, 30, 22));
    auto* frame = new fw::std_shape(this);
    frame->setGeometry(0, 26, 300, 32);
    // Created after the labels, the frame would cover them if it were not lowered.
    frame->lower();
    oleStartDate = new reportdatepicker(this);
    oleStartDate->setObjectName(QStringLiteral("oleStartDate"));
    oleStartDate->setGeometry(44, 30, 100, 22);
    oleStopDate = new reportdatepicker(this);
    oleStopDate->setObjectName(QStringLiteral("oleStopDate"));
    oleStopDate->setGeometry(180, 30, 100, 22);
    // With 03/10 to 03/15, a start of 03/20 moves the stop to 03/20. That fires the other handler,
    // which finds the days equal and changes nothing, so the two do not chase each other.
    connect(oleStartDate, &QDateEdit::dateChanged, this, [this](QDate start) {
        if (start > oleStopDate->date())
            oleStopDate->setDate(start);
    });
    connect(oleStopDate, &QDateEdit::dateChanged, this, [this](QDate stop) {
        if (stop < oleStartDate->date())
            oleStartDate->setDate(stop);
    });
}

bool report_date_range::Init()
{
    if (!std_container::Init())
        return false;
    // The clock is read once, so both ends get the same day even around midnight.
    const QDate today = os::clock().today();
    // A new date edit holds 01/01/2000, so with the stop set first the start is still earlier and
    // neither handler has to step in.
    oleStopDate->setDate(today);
    oleStartDate->setDate(today);
    return true;
}

report_name_range::report_name_range(QWidget* parent) : std_container(parent)
{
    setObjectName(QStringLiteral("report_name_range"));
    setFrameShape(QFrame::NoFrame);
    resize(300, 60);
    label(this, QStringLiteral("Name Range"), QRect(4, 2, 100, 22), QStringLiteral("lblReportNameRange"));
    label(this, QStringLiteral("From:"), QRect(4, 30, 40, 22));
    label(this, QStringLiteral("To:"), QRect(150, 30, 30, 22));
    auto* frame = new fw::std_shape(this);
    frame->setGeometry(0, 26, 300, 32);
    frame->lower();
    cboStartingName = combo(this, QStringLiteral("cboStartingName"), QRect(44, 30, 60, 22));
    cboEndingName = combo(this, QStringLiteral("cboEndingName"), QRect(180, 30, 60, 22));
    // The blank is row 0, "A" row 1 and "Z" row 26, so comparing indexes compares letters, with
    // the blank lowest.
    QStringList letters{QString()};
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters << QString(QChar(c));
    for (auto* c : {cboStartingName, cboEndingName}) {
        c->addItems(letters);
        // Done before the handlers are connected, so clearing one combo does not disturb the
        // other.
        c->setCurrentIndex(-1);
    }
    connect(cboStartingName, &QComboBox::currentIndexChanged, this, [this](int start) {
        // Start "M" (13) with end "D" (4) moves the end to "M". An end not yet chosen is -1, so
        // the first start chosen sets it too.
        if (start > cboEndingName->currentIndex())
            cboEndingName->setCurrentIndex(start);
    });
    connect(cboEndingName, &QComboBox::currentIndexChanged, this, [this](int end) {
        // The test for 0 keeps a cleared end (-1) from clearing the start. The blank does count:
        // end blank (0) with start "C" (3) makes the start blank.
        if (end >= 0 && end < cboStartingName->currentIndex())
            cboStartingName->setCurrentIndex(end);
    });
}

cmbpatientcontracts::cmbpatientcontracts(QWidget* parent) : ql_combobox(parent)
{
    setObjectName(QStringLiteral("cmbpatientcontracts"));
    setEditable(false);
}

void cmbpatientcontracts::getcontracts(int tiPatientId)
{
    // Emptied before anything can fail, so the contracts of the patient shown before do not
    // remain; contractId() is then 0.
    clear();
    fw::base_form* form = fw::base_form::formOf(this);
    if (!form)
        return;
    auto rows = runStep(QStringLiteral("getcontracts"),
                        [&] { return patientContracts(form->dataSession(), tiPatientId); });
    if (!rows)
        return;
    for (const ContractChoice& c : *rows) {
        const QString date =
            c.dContractDate ? c.dContractDate->toString(QStringLiteral("MM/dd/yyyy")) : QString();
        // All four texts go in with one arg call, so a "%2" inside a description is not replaced.
        // trimmed() removes the gaps left at the end when the later parts are empty.
        addItem(QStringLiteral("%1  %2  %3  %4").arg(c.cDescription, date, c.cStatusDesc, c.cIType).trimmed(),
                c.iContractId);
    }
    setCurrentIndex(0);
}

int cmbpatientcontracts::contractId() const
{
    return currentData().toInt();
}

} // namespace tt::suite
