#pragma once

#include "libs/common/FoundationWrapper.h"
#include "libs/common/ui/ql_combobox.h"
#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_datacontrols.h"

#include <QDateEdit>

namespace tt::suite {

// The account status choice: "ALL", "CURRENT", "OVER 30" ... "OVER 120", none chosen at
// first; each change the user makes calls the report window's GetAccounts.
class report_status : public fw::std_container
{
    Q_OBJECT
public:
    explicit report_status(QWidget* parent = nullptr);
    fw::ql_combobox* cboAccountStatus = nullptr;
};

// The practice location choice: the practice's locations with "ALL LOCATIONS" (when
// lIncludeAll) and "MAIN OFFICE"; the user's DEFAULT_LOCATION is chosen at first. The
// combo's value is the location id.
class report_practice_location : public fw::std_container
{
    Q_OBJECT
public:
    explicit report_practice_location(QWidget* parent = nullptr);
    int iLocationId = 1;
    bool lIncludeAll = true;
    fw::ql_combobox* cmbLocation = nullptr;
    bool Init() override;
    // The chosen location's id.
    int locationId() const;
};

// A date picker of the report dialogs: Esc releases the dialog at once.
class reportdatepicker : public fw::FoundationWrapper<QDateEdit>
{
    Q_OBJECT
public:
    explicit reportdatepicker(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A date range, both days today at first; the day just chosen wins, dragging the other along.
class report_date_range : public fw::std_container
{
    Q_OBJECT
public:
    explicit report_date_range(QWidget* parent = nullptr);
    reportdatepicker* oleStartDate = nullptr;
    reportdatepicker* oleStopDate = nullptr;
    bool Init() override;
};

// A range of initials: a blank and "A" to "Z" in each combo; the one just chosen wins.
class report_name_range : public fw::std_container
{
    Q_OBJECT
public:
    explicit report_name_range(QWidget* parent = nullptr);
    fw::ql_combobox* cboStartingName = nullptr;
    fw::ql_combobox* cboEndingName = nullptr;
};

// A combo of one patient's contracts (getcontracts): description, date, status and type,
// "NONE" first; its value is the contract id, 0 for "NONE". A change leaves the window's
// edit mode alone.
class cmbpatientcontracts : public fw::ql_combobox
{
    Q_OBJECT
public:
    explicit cmbpatientcontracts(QWidget* parent = nullptr);
    void getcontracts(int tiPatientId);
    int contractId() const;
};

} // namespace tt::suite
