/*
 * Drives a report window by keystrokes and checks what reaches the printed PDF, how the main bars
 * are suspended and restored, and that the window is refused without an application. The window's
 * data step copies its controls into a shared list, the registered layout joins that list to the
 * four report values, and the job draws them as lines of text. Because the window is modal, a test
 * queues its keys first and they run while the window is open. The fixture supplies the fixed
 * time, the rows and the default location that the expected lines rest on.
 */
#include "platform/os/Clock.h"
#include "platform/ui/PrintJob.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteSchema.h"
#include "suite/ReportLayouts.h"
#include "suite/ui/report_containers.h"
#include "suite/ui/report_form.h"
#include "tests/programs/common/SuiteTestApp.h"
#include "tests/suite/SuiteWindowFixture.h"
#include "tests/support/PdfText.h"

#include <QPainter>

namespace tt::test {
namespace {

using namespace suite;

// What the report window's data step saw, for its layout to print.
QStringList g_choices;

// A report window with every container.
class ChoicesReport : public report_form
{
public:
    // The blanks before the title and subtitle are deliberate: the printed lines must have the
    // text directly after "title=" and "sub=", which holds only if they are trimmed.
    ChoicesReport()
        : report_form(QStringLiteral("  Choices Report "), QStringLiteral(" All of them "),
                      QStringLiteral("P1"))
    {
        // A path with an extension, which still finds the layout registered as "Choices" because
        // lookup goes by base name without regard to case.
        cReportform = QStringLiteral("REPORTS\\CHOICES.FRX");
    }
    report_status* status = nullptr;
    report_practice_location* location = nullptr;
    report_date_range* dates = nullptr;
    report_name_range* names = nullptr;
    cmbpatientcontracts* contracts = nullptr;
    // The answer the data step gives; false stops the report before its layout is asked for.
    bool dataOk = true;
    int dataCalls = 0;
    int accountCalls = 0;

    // Reads the controls at the moment of printing and replaces the list of the previous call. The
    // call is counted and recorded before the answer is given, so a refused report counts too.
    bool GetReportData() override
    {
        ++dataCalls;
        g_choices = {QStringLiteral("status=") + status->cboAccountStatus->currentText(),
                     QStringLiteral("location=%1").arg(location->locationId()),
                     QStringLiteral("from=") + dates->oleStartDate->date().toString(Qt::ISODate),
                     QStringLiteral("to=") + dates->oleStopDate->date().toString(Qt::ISODate),
                     QStringLiteral("names=") + names->cboStartingName->currentText() + u'-' +
                         names->cboEndingName->currentText(),
                     QStringLiteral("contract=%1").arg(contracts->contractId())};
        return dataOk;
    }
    void GetAccounts() override { ++accountCalls; }

protected:
    void createControls() override
    {
        // The base must go first, since it makes the three buttons moved at the end. The control
        // pointers stay null until this method has run.
        report_form::createControls();
        setGeometry(100, 100, 420, 480);
        status = new report_status(this);
        status->move(10, 110);
        location = new report_practice_location(this);
        location->move(10, 144);
        dates = new report_date_range(this);
        dates->move(10, 178);
        names = new report_name_range(this);
        names->move(10, 242);
        contracts = new cmbpatientcontracts(this);
        contracts->setGeometry(10, 306, 390, 22);
        // The contract box ends at 306 + 22 = 328, so a top of 440 puts the buttons clear of the
        // added controls and still inside the 480 high window. Their horizontal places are kept.
        for (QWidget* w : std::initializer_list<QWidget*>{cmdPreview, cmdPrint, cmdExit})
            w->move(w->x(), 440);
    }
};

// The layout: the four values and the choices, one line each.
class ChoicesJob : public ui::PrintJob
{
public:
    explicit ChoicesJob(QStringList lines) : m_lines(std::move(lines)) {}
    QString documentName() const override { return QStringLiteral("Choices"); }
    Status render(ui::PrintSurface& surface) const override
    {
        QPainter& p = surface.painter();
        QFont f = p.font();
        // Letters a sixth of an inch high on lines a quarter of an inch apart do not overlap at
        // any resolution: at 300 dots per inch that is 50 pixels on steps of 75. The text must
        // stay legible to the PDF reader that the test uses.
        f.setPixelSize(surface.dotsPerInch() / 6);
        p.setFont(f);
        // drawText takes the baseline, so starting at 0 would put the first line above the page.
        qreal y = surface.dotsPerInch() / 2.0;
        for (const QString& line : m_lines) {
            p.drawText(QPointF(0, y), line);
            y += surface.dotsPerInch() / 4.0;
        }
        return {};
    }

private:
    QStringList m_lines;
};

// The main bars as the report leaves them.
class BarsApp : public SuiteTestApp
{
public:
    // Notes the calls in order, true for suspended and false for restored, so a test can check
    // that they come in pairs.
    void suspendMainBars(bool suspended) override { calls << suspended; }
    QList<bool> calls;
};

class ReportForm : public SuiteWindowFixture
{
protected:
    void SetUp() override
    {
        SuiteWindowFixture::SetUp();
        // The application object has to exist before a window is opened; without one openModal
        // returns null, as the last test shows.
        app = std::make_unique<BarsApp>();
        clock = std::make_unique<os::ScopedClock>(instant);
        clearReportLayouts();
        registerReportLayout(
            QStringLiteral("Choices"),
            [](const ReportValues& v, data::DataSession&) -> Result<std::unique_ptr<ui::PrintJob>> {
                QStringList lines{QStringLiteral("title=") + v.lcReportTitle,
                                  QStringLiteral("sub=") + v.lcSubTitle,
                                  QStringLiteral("shading=") + (v.llShading ? u'Y' : u'N'),
                                  QStringLiteral("time=") + v.lcReportTime};
                // The list is read when the layout is called, not when it is registered, so it
                // holds what the latest data step recorded.
                return std::make_unique<ChoicesJob>(lines + g_choices);
            });
        ASSERT_OK(ensureDentalCommonDatabase());
        auto db = OpenPractice(*session, 1);
        ASSERT_OK(db);
        auto locations = session->openTable(**db, QStringLiteral("Locations"));
        ASSERT_OK(locations);
        ASSERT_OK((*locations)
                      ->insertRow({{QStringLiteral("iLocationId"), Value(3.0)},
                                   {QStringLiteral("cName"), Value(QStringLiteral("NORTH"))}}));
        auto contracts = session->openTable(**db, QStringLiteral("Contracts"));
        ASSERT_OK(contracts);
        ASSERT_OK((*contracts)
                      ->insertRow({{QStringLiteral("iContractId"), Value(8.0)},
                                   {QStringLiteral("iPatientId"), Value(5.0)},
                                   {QStringLiteral("cDescription"), Value(QStringLiteral("BRACES"))},
                                   {QStringLiteral("cStatus"), Value(QStringLiteral("2"))}}));
        // The rows are stored by now, and none of the table pointers above is used after this.
        session->closeAll();
        // The id of the NORTH row added above, which the window must preselect.
        SetUserSetting(QStringLiteral("DEFAULT_LOCATION"), Value(QStringLiteral("3")));
    }
    // Undoes SetUp in reverse, with the clock and the application gone before the base fixture
    // takes down what it set up.
    void TearDown() override
    {
        clearReportLayouts();
        clock.reset();
        app.reset();
        SuiteWindowFixture::TearDown();
    }
    // The keys are queued first because openModal returns only when the window has closed. They
    // must therefore end by closing it, by Release or Esc, or the test would not get past this
    // call.
    void run(std::function<void(ChoicesReport&)> keys)
    {
        whenShown<ChoicesReport>(std::move(keys));
        fw::base_form::openModal<ChoicesReport>(nullptr, 4);
    }

    // Source of the expected "time=09:05:07 AM" and of the starting dates. It is declared before
    // the scoped clock that is built on it, so it is destroyed after it.
    os::InstantClock instant{QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))};
    std::unique_ptr<os::ScopedClock> clock;
    std::unique_ptr<BarsApp> app;
};

TEST_F(ReportForm, ChoicesByKeysReachThePrintedReportWithItsFourValues)
{
    ui->expectPrint(true).printMode(ui::PrintMode::PrinterDialog);
    // Counters are copied out while the window is open, because the window is not available once
    // run returns.
    int accountCalls = 0;
    run([&](ChoicesReport& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("TavrelDent Dental Reporting"));
        EXPECT_EQ(w.cParameters, QStringLiteral("P1"));
        EXPECT_EQ(w.location->cmbLocation->currentText(), QStringLiteral("NORTH"));
        // All locations, the main office and NORTH.
        EXPECT_EQ(w.location->cmbLocation->count(), 3);
        // The contract list is filled on request for one patient: the NONE row and BRACES make
        // two.
        w.contracts->getcontracts(5);
        EXPECT_EQ(w.contracts->count(), 2);

        w.status->cboAccountStatus->setFocus();
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        // The ending name first, then a later starting name drags it along.
        w.names->cboEndingName->setFocus();
        // C is chosen as the end and then M as the start. M lies after C, so the end moves along
        // and the report prints "names=M-M".
        QTest::keyClicks(w.names->cboEndingName, QStringLiteral("C"));
        w.names->cboStartingName->setFocus();
        QTest::keyClicks(w.names->cboStartingName, QStringLiteral("M"));
        // The stop day a month back drags the start day with it.
        w.dates->oleStopDate->setFocus();
        press(Qt::Key_Down);
        w.contracts->setFocus();
        // One step down from NONE reaches BRACES, hence "contract=8" in the print.
        press(Qt::Key_Down);
        accountCalls = w.accountCalls;
        press(Qt::Key_P, Qt::AltModifier);
        // Printing leaves the window open, so it is closed here explicitly.
        w.Release();
    });
    EXPECT_EQ(accountCalls, 2);
    const QStringList pdfs = ui->printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    // The PDF's text is searched for each line, so the check covers the whole path from control to
    // page without depending on exact positions.
    const QString text = pdfPages(pdfs.first()).join(u'\n');
    for (const char* line :
         {"title=Choices Report", "sub=All of them", "shading=Y", "time=09:05:07 AM", "status=CURRENT",
          "location=3", "from=2026-02-04", "to=2026-02-04", "names=M-M", "contract=8"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(app->calls, (QList<bool>{true, false}));
}

TEST_F(ReportForm, TheBarsComeBackAfterPreviewRefusedDataAndAnUnknownLayout)
{
    ui->expectPrint(false).printMode(ui::PrintMode::Preview);
    // The message must name the layout that could not be found; it belongs to the third attempt
    // below.
    ui->expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("NOPE"));
    int dataCalls = 0;
    run([&](ChoicesReport& w) {
        press(Qt::Key_V, Qt::AltModifier); // previewed, closed without printing
        w.dataOk = false;
        press(Qt::Key_P, Qt::AltModifier); // stops before the layout
        w.dataOk = true;
        w.cReportform = QStringLiteral("NOPE.FRX");
        press(Qt::Key_P, Qt::AltModifier);
        dataCalls = w.dataCalls;
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(dataCalls, 3);
    // Three attempts give two pairs, so one of them ends without touching the bars. What matters
    // is that each true is followed by its false.
    EXPECT_EQ(app->calls, (QList<bool>{true, false, true, false}));
    // Only the preview reached a layout.
    EXPECT_EQ(ui->printedPdfs().size(), 1);
}

TEST_F(ReportForm, LocationsWithoutAllAndRefusedWithoutAnApplication)
{
    // Replaces the fixture's default with an id that has no row, so the window falls back to its
    // first row, all locations, whose id is 0.
    SetUserSetting(QStringLiteral("DEFAULT_LOCATION"), Value(QStringLiteral("9")));
    run([&](ChoicesReport& w) {
        EXPECT_EQ(w.location->cmbLocation->currentIndex(), 0);
        EXPECT_EQ(w.location->locationId(), 0);
        // Esc in a date picker releases the dialog at once.
        w.dates->oleStartDate->setFocus();
        press(Qt::Key_Escape);
    });
    app.reset();
    // No keys are queued, since no window is to appear. TearDown resets the application again,
    // which does nothing on an empty pointer.
    EXPECT_TRUE(fw::base_form::openModal<ChoicesReport>(nullptr, 4).isNull());
}

} // namespace
} // namespace tt::test
