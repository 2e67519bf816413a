#pragma once

#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_shape.h"
#include "libs/common/ui/ql_textbox.h"
#include "libs/common/ui/std_commandbutton.h"
#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_ql_form.h"
#include "libs/common/ui/std_recordbuttons.h"

namespace tt::suite {

// The base of the suite's report dialogs. A report window derives from it, places the
// parameter containers it needs, names its layout in cReportform and prepares the data in
// GetReportData; Preview and Print then hand the layout registered under that name (see
// ReportLayouts.h) the title, sub-title, shading and time of printing. The dialog has its own
// data session, opens the suite's databases there, and refuses to open without a suite
// product's application object.
class report_form : public fw::std_ql_form
{
    Q_OBJECT
public:
    report_form(QString title, QString subTitle, QString parameters = {});

    QString cReportform;
    QString cParameters;

    fw::std_label* lblReportTitle = nullptr;
    fw::std_label* lblTitleShadow = nullptr;
    fw::std_label* lblReportSubTitle = nullptr;
    fw::ql_textbox* txtReportSubTitle = nullptr;
    fw::ql_checkbox* chkShading = nullptr;
    fw::std_commandbutton* cmdPreview = nullptr;
    fw::std_commandbutton* cmdPrint = nullptr;
    fw::std_exitbutton* cmdExit = nullptr;
    fw::ql_shape* Ql_shape1 = nullptr;

    bool Init(std::optional<int> consoleId) override;
    // Prepares the report's data in the dialog's session; false stops the report before its
    // layout runs.
    virtual bool GetReportData() { return true; }
    // Called after each change of a status container's choice.
    virtual void GetAccounts() {}
    // Runs the layout: printed (true) or previewed (false). The main toolbar and menu bar are
    // out of use meanwhile and in use again on every way out. An unknown layout raises
    // error 1.
    void printreportdata(bool tlPrint);

protected:
    bool Load() override;
    void createControls() override;

private:
    void report(bool tlPrint);

    QString m_title;
    QString m_subTitle;
};

} // namespace tt::suite
