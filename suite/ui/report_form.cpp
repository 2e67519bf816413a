/*
 * Runs a report from its dialog: opens the tables, takes title, sub-title and shading from the
 * controls, and previews or prints the result. Load opens the data, createControls builds the
 * window and Init fills in the texts, so Init needs the controls to exist. Both buttons lead to
 * report(), which gathers the data through GetReportData and then has printreportdata build a job
 * from the layout that cReportform names.
 */
#include "suite/ui/report_form.h"

#include "platform/os/Clock.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/PracticeData.h"
#include "suite/ReportLayouts.h"

#include <QScopeGuard>

namespace tt::suite {

// The title texts are only kept here, because the labels they belong to do not exist before
// createControls; Init copies them over.
report_form::report_form(QString title, QString subTitle, QString parameters)
    : cParameters(std::move(parameters)), m_title(std::move(title)), m_subTitle(std::move(subTitle))
{
    setObjectName(QStringLiteral("report_form"));
    DataSession = DataSessionKind::Private;
    SetDynamicResolution = false;
}

bool report_form::Load()
{
    if (!goApp())
        return false;
    data::DataSession& session = dataSession();
    // The tables are opened in turn, common, dental, then practice, and the first failure ends
    // Load without trying the rest.
    if (!runStep(QStringLiteral("Load"), [&] { return OpenCommon(session); }))
        return false;
    if (!runStep(QStringLiteral("Load"), [&] { return OpenDentalCommon(session); }))
        return false;
    // With no active practice (an id of 0 or less) this step is skipped and Load still succeeds,
    // with the common tables alone.
    if (goApp()->inActivePracticeId() > 0 && !runStep(QStringLiteral("Load"), [&] {
            return OpenPractice(session, goApp()->inActivePracticeId());
        }))
        return false;
    return true;
}

void report_form::createControls()
{
    setGeometry(100, 100, 420, 260);
    // The shadow is created before the title so that the title is stacked above it. It sits 2
    // pixels further right and down, at 12,10 against 10,8.
    lblTitleShadow = new fw::std_label(this);
    lblTitleShadow->setObjectName(QStringLiteral("lblTitleShadow"));
    lblTitleShadow->setText(QStringLiteral("Report Title"));
    lblTitleShadow->setGeometry(12, 10, 400, 28);
    lblReportTitle = new fw::std_label(this);
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    lblReportTitle->setText(QStringLiteral("Report Title"));
    lblReportTitle->setGeometry(10, 8, 400, 28);
    QFont big = lblReportTitle->font();
    big.setPointSize(14);
    big.setBold(true);
    // Both labels need the same font, or the shadow would not line up with the letters above it.
    lblReportTitle->setFont(big);
    lblTitleShadow->setFont(big);
    lblTitleShadow->setStyleSheet(QStringLiteral("color: gray"));

    Ql_shape1 = new fw::ql_shape(this);
    Ql_shape1->setObjectName(QStringLiteral("Ql_shape1"));
    Ql_shape1->setGeometry(6, 44, 408, 60);
    lblReportSubTitle = new fw::std_label(this);
    lblReportSubTitle->setObjectName(QStringLiteral("lblReportSubTitle"));
    lblReportSubTitle->setText(QStringLiteral("Report Sub-Title"));
    lblReportSubTitle->setGeometry(12, 50, 120, 22);
    txtReportSubTitle = new fw::ql_textbox(this);
    txtReportSubTitle->setObjectName(QStringLiteral("txtReportSubTitle"));
    txtReportSubTitle->setGeometry(130, 50, 276, 22);
    chkShading = new fw::ql_checkbox(this);
    chkShading->setObjectName(QStringLiteral("chkShading"));
    chkShading->setText(QStringLiteral("Shading"));
    chkShading->setChecked(true);
    chkShading->setGeometry(130, 76, 120, 22);

    cmdPreview = new fw::std_commandbutton(this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setText(QStringLiteral("Pre&view"));
    cmdPreview->setGeometry(130, 220, 86, 28);
    cmdPrint = new fw::std_commandbutton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setText(QStringLiteral("&Print"));
    cmdPrint->setGeometry(224, 220, 86, 28);
    cmdExit = new fw::std_exitbutton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(318, 220, 86, 28);

    cmdPreview->setClick([this] { report(false); });
    cmdPrint->setClick([this] { report(true); });
}

bool report_form::Init(std::optional<int> consoleId)
{
    // goApp() is used untested here, which relies on Load having refused to go on without an
    // application object.
    setWindowTitle(goApp()->icSystemName() + QStringLiteral(" Reporting"));
    lblReportTitle->setText(m_title.trimmed());
    lblTitleShadow->setText(m_title.trimmed());
    txtReportSubTitle->setText(m_subTitle.trimmed());
    return std_ql_form::Init(consoleId);
}

void report_form::report(bool tlPrint)
{
    // Without data the command ends here, before the main bars are suspended or a layout is looked
    // up.
    if (!GetReportData())
        return;
    printreportdata(tlPrint);
}

void report_form::printreportdata(bool tlPrint)
{
    // Read from the controls at this moment, so a sub-title the user has edited is the one
    // printed. The time is taken once, before the layout runs.
    const ReportValues values{lblReportTitle->text(), txtReportSubTitle->text(), chkShading->isChecked(),
                              reportTime(os::clock().now())};
    // Fetched once, so the object whose bars are suspended is also the one that gets them back.
    ApplicationObject* app = goApp();
    if (app)
        app->suspendMainBars(true);
    // Set up right after suspending, so the bars return on every way out: success, an unknown
    // layout, a failed job or an exception.
    const auto restore = qScopeGuard([app] {
        if (app)
            app->suspendMainBars(false);
    });
    (void)runStep(QStringLiteral("printreportdata"), [&]() -> Status {
        // An unknown name becomes an error that quotes it, before any job is built.
        const std::optional<ReportLayout> layout = reportLayout(cReportform);
        if (!layout)
            return fail(QStringLiteral("Report layout %1 is not found").arg(cReportform.trimmed()), 1);
        // The layout is itself a function that turns the values and this window's data session
        // into a job; its error is passed on unchanged.
        auto job = (*layout)(values, dataSession());
        if (!job)
            return tl::unexpected(job.error());
        // The first star opens the result, the second reaches the job it points to. The flag makes
        // its only difference here: printer dialog or preview.
        auto printed = ui::current().printDocument(**job, tlPrint ? ui::PrintMode::PrinterDialog
                                                                  : ui::PrintMode::Preview);
        if (!printed)
            return tl::unexpected(printed.error());
        return {};
    });
}

} // namespace tt::suite
