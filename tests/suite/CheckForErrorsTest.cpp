/*
 * Runs the claim check over a small practice and reads the outcome in three places: the tested and
 * passed flags in crsClaims, the text of the printed report, and the stored tables as another
 * session sees them. Each test adds claims with chosen defects, scripts the print that is to come,
 * runs CheckForErrors and then compares. Expected prints must be scripted before the run. The
 * attachment tests also change process-wide settings.
 */
#include "suite/checkforerrors.h"

#include "ClaimPracticeFixture.h"

#include "programs/common/SuiteGlobals.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedUi.h"

#include <QMap>

#include <algorithm>
#include <utime.h>
#include <vector>

namespace tt::test {
namespace {

// Adds two readers to the practice fixture: one for a claim's flags, one for the report's text.
class CheckForErrorsTest : public ClaimPracticeFixture
{
protected:
    // The claim's flags in crsClaims: "tested/passed".
    QString flags(int claimId)
    {
        // Moves crsClaims to the claim's row, and the flags are then read from that current row.
        // Locate can succeed without a hit, so both the result and the value in it are checked.
        auto found = claims()->Locate([claimId](const data::RecordView& row) {
            return int(row.field(u"ClaimId").number()) == claimId;
        });
        EXPECT_TRUE(found && *found);
        return QStringLiteral("%1/%2")
            .arg(claims()->Field(u"lTested").logical())
            .arg(claims()->Field(u"lPassed").logical());
    }
    // Takes the newest print, so after a second run with the same ScriptedUi it gives the second
    // report. Pages are joined so that a search can cover the whole report.
    QString reportText(ScriptedUi& ui)
    {
        const QStringList pdfs = ui.printedPdfs();
        EXPECT_FALSE(pdfs.isEmpty());
        return pdfs.isEmpty() ? QString() : pdfPages(pdfs.last()).join(u'\n');
    }
};

// Answers the status of each attachment from a table; counts the questions.
class TableAttachmentService : public suite::AttachmentService
{
public:
    // Maps attachment ids to status codes in place of the real service.
    explicit TableAttachmentService(QMap<int, QString> statuses) : m_statuses(std::move(statuses)) {}
    QString GetAttachmentStatus(int attachmentId) override
    {
        // An id that is not in the table gets status "1".
        return m_statuses.value(attachmentId, QStringLiteral("1"));
    }

private:
    QMap<int, QString> m_statuses;
};

// One claim without defects, one with an empty Pos, one with an ampersand in its group name and
// one not selected. The first three are tested and just the second fails, so the report must count
// 3 tested, 2 passed and 1 rejected.
TEST_F(CheckForErrorsTest, ThreeClaimsOneRejectedPreviewedWithTheirFindingsAndCounts)
{
    addClaim(1, QStringLiteral("100001"));
    addClaim(2, QStringLiteral("100002"), {{QStringLiteral("Pos"), ""}});
    addClaim(3, QStringLiteral("100003"), {{QStringLiteral("P_GroupName"), "ACME & SONS"}});
    // Has the same empty Pos as claim 2 but is not selected: its flags stay 0/0 and its number
    // must be missing from the report.
    addClaim(4, QStringLiteral("100004"),
             {{QStringLiteral("lSelected"), false}, {QStringLiteral("Pos"), ""}});
    ScriptedUi ui;
    ui.expectPrint(false).text(QStringLiteral("Claim Check Report"));
    ASSERT_OK(suite::CheckForErrors(*m_session));

    EXPECT_EQ(flags(1), QStringLiteral("1/1"));
    EXPECT_EQ(flags(2), QStringLiteral("1/0"));
    EXPECT_EQ(flags(3), QStringLiteral("1/1"));
    EXPECT_EQ(flags(4), QStringLiteral("0/0"));
    const QString text = reportText(ui);
    for (const char* part : {"100001", "100002", "100003", "MISSING PLACE OF SERVICE",
                             "POS: HOSPITAL NEEDS FACILITY NAME!", "* NEEDS CORRECTION *", "LOOKS GOOD",
                             "SMITH", "Claims Tested: 3", "Claims Passed: 2", "Claims Rejected: 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("100004")));
    // The findings stand under their claim: 100002's before 100003's row.
    EXPECT_LT(text.indexOf(QStringLiteral("MISSING PLACE OF SERVICE")),
              text.indexOf(QStringLiteral("100003")));
    // Together with the check above this places the finding between the rows of 100002 and 100003,
    // under the claim it belongs to.
    EXPECT_GT(text.indexOf(QStringLiteral("MISSING PLACE OF SERVICE")),
              text.indexOf(QStringLiteral("100002")));
    // The run's cursors are gone, crsClaims is selected.
    for (const char* name : {"crsStatus", "crsErrors", "crsQueue", "crsSentToday"})
        EXPECT_EQ(m_session->workArea(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(m_session->selected(), claims());
}

// Claim ids 9 and 2 carry the numbers 100001 and 100002, so sorting by id and sorting by number
// give opposite orders. Findings joined to the report in the wrong order would end up under the
// other claim or be printed twice.
TEST_F(CheckForErrorsTest, FindingsStandUnderTheirClaimWhenIdsRunAgainstTheReportsOrder)
{
    // The report runs by claim number; the findings are kept by claim id.
    addClaim(9, QStringLiteral("100001"), {{QStringLiteral("Pos"), ""}});
    addClaim(2, QStringLiteral("100002"), {{QStringLiteral("cPrimary_Claim_Type"), "M"}});
    ScriptedUi ui;
    ui.expectPrint(false);
    ASSERT_OK(suite::CheckForErrors(*m_session, QStringLiteral("B")));
    const QString text = reportText(ui);
    // Each claim's findings under it, in the order they were found.
    std::vector<qsizetype> order;
    // The texts are listed in the order they must appear, and their positions are collected for
    // the sort check.
    for (const char* part : {"100001", "MISSING PLACE OF SERVICE", "HOSPITAL NEEDS FACILITY NPI!", "100002",
                             "CLAIM REQUIRES AT LEAST 1 DIAG CODE!", "MISSING TYPE OF SERVICE!"})
        order.push_back(text.indexOf(QString::fromLatin1(part)));
    // A text that is not found gives -1. With the first position at least 0 and the list sorted,
    // none of the later ones can be -1 either.
    EXPECT_GE(order.front(), 0) << text.toStdString();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << text.toStdString();
    // Counted as well, because a position shows the first hit and would hide a repeated finding.
    EXPECT_EQ(text.count(QStringLiteral("HOSPITAL NEEDS FACILITY NPI!")), 1);
    EXPECT_EQ(text.count(QStringLiteral("MISSING TYPE OF SERVICE!")), 1);
}

// Claim 1 is medical by its primary type, claim 2 by its secondary type, and claim 3 keeps the
// fixture's own type. A run for a type none of them has must test nothing; a run for "B" must test
// all three, each by the rules of its type.
TEST_F(CheckForErrorsTest, EachClaimWithItsOwnTypeAndNothingOfAnotherType)
{
    addClaim(1, QStringLiteral("100001"), {{QStringLiteral("cPrimary_Claim_Type"), "M"}});
    addClaim(2, QStringLiteral("100002"),
             {{QStringLiteral("lSend_Secondary"), true}, {QStringLiteral("cSecondary_Claim_Type"), "M"}});
    addClaim(3, QStringLiteral("100003"));
    {
        // This run has a ScriptedUi of its own, so its report and expected print stay apart from
        // those of the next run.
        ScriptedUi ui;
        ui.expectPrint(false);
        ASSERT_OK(suite::CheckForErrors(*m_session, QStringLiteral("X")));
        // An untested claim shows 0/0, which differs from a tested and rejected one at 1/0.
        EXPECT_EQ(flags(1), QStringLiteral("0/0"));
        EXPECT_TRUE(reportText(ui).contains(QStringLiteral("Claims Tested: 0")));
    }
    ScriptedUi ui;
    ui.expectPrint(false);
    ASSERT_OK(suite::CheckForErrors(*m_session, QStringLiteral("B")));
    // Medical claims need a diagnosis on the claim and on each line.
    EXPECT_EQ(flags(1), QStringLiteral("1/0"));
    EXPECT_EQ(flags(2), QStringLiteral("1/0"));
    EXPECT_EQ(flags(3), QStringLiteral("1/1"));
    const QString text = reportText(ui);
    // Once for each of the two medical claims; the third claim must not add to the count.
    EXPECT_EQ(text.count(QStringLiteral("CLAIM REQUIRES AT LEAST 1 DIAG CODE!")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("REQUIRES AT LEAST 1 DIAG POINTER!")), 2);
}

// Three claims set off three different corrections: a sent date, a removed attachment and a
// changed attachment status. They must be in the stored tables right after the run, not just in
// the cursors of the session that ran it.
TEST_F(CheckForErrorsTest, CorrectionsAreWrittenAtOnceForEveryoneToSee)
{
    suiteGlobals().glNEAPracticeInterface = true;
    // The factory is process-wide; the one before is kept and put back at the end of the test.
    auto previous = suite::setAttachmentServiceFactory([] {
        return std::make_unique<TableAttachmentService>(
            QMap<int, QString>{{71, QStringLiteral("3")}, {72, QStringLiteral("4")}});
    });
    // The insurer requires x-rays for D2100-D2199: claims 2 and 3 have documentation requirements.
    ASSERT_OK(table(QStringLiteral("Insurers"))->Locate([](const data::RecordView&) { return true; }));
    // "M1" ties the insurer to the NEAData row added below, whose range 2100-2199 covers the
    // procedure D2150 that the report must name.
    ASSERT_OK(table(QStringLiteral("Insurers"))->Replace(u"cNEA_MasterId", Value("M1")));
    addRow(QStringLiteral("PatientInsData"),
           {{QStringLiteral("PatientId"), 10}, {QStringLiteral("InscoId"), 3}});
    addRow(QStringLiteral("NEAData"),
           {{QStringLiteral("MIID"), "M1"}, {QStringLiteral("mComments"), "2100-2199 X"}});
    addRow(QStringLiteral("NEAAttachments"),
           {{QStringLiteral("iAttachment_Id"), 72}, {QStringLiteral("cNEA_Status"), "S"}});

    addClaim(1, QStringLiteral("100001"));
    addClaim(2, QStringLiteral("100002"), {{QStringLiteral("iPrimary_Attachment_Id"), 99}});
    addClaim(3, QStringLiteral("100003"));
    // The ids are put into ClaimMaster after the claims are added: claim 2 gets 71, answered with
    // "3", and claim 3 gets 72, answered with "4". The 99 given to claim 2 before is not in the
    // table and would be answered with "1".
    for (const auto& [claimId, attachment] : {std::pair{2, 71}, std::pair{3, 72}}) {
        data::WorkArea* master = table(QStringLiteral("ClaimMaster"));
        ASSERT_OK(master->Locate(
            [claimId](const data::RecordView& r) { return int(r.field(u"ClaimId").number()) == claimId; }));
        ASSERT_OK(master->Replace(u"iPrimary_Attachment_Id", Value(attachment)));
    }
    // Claim 1 went out in a batch archived today.
    const QString archived = writeClaimFile(QStringLiteral("Vidora Divuvur/Archive/Claims"),
                                            QStringLiteral("123456A2026010201.DEN"), {"100001"});
    struct utimbuf times;
    // "Today" is the test clock's day, so the file's time is set from that clock. Its real time of
    // writing would place it on another day.
    times.actime = times.modtime = time_t(m_clock.now().toSecsSinceEpoch());
    ASSERT_EQ(::utime(QFile::encodeName(archived).constData(), &times), 0);

    ScriptedUi ui;
    ui.expectPrint(false);
    ASSERT_OK(suite::CheckForErrors(*m_session));
    const QString text = reportText(ui);
    EXPECT_TRUE(text.contains(QStringLiteral("ALREADY SENT EARLIER TODAY"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PLEASE CREATE ANOTHER"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PRIMARY ATTACHMENT WAS REJECTED")));
    EXPECT_TRUE(text.contains(QStringLiteral("D2150 [ X-Ray(s) ]")));

    // Another workstation's session reads the corrections.
    EXPECT_EQ(stored(QStringLiteral("ClaimMaster"), QStringLiteral("ClaimId"), Value(1),
                     QStringLiteral("SentDate")),
              Value(m_clock.today()));
    // Status "3" for attachment 71 removes it from the claim: the stored id goes from 71 to 0.
    EXPECT_EQ(stored(QStringLiteral("ClaimMaster"), QStringLiteral("ClaimId"), Value(2),
                     QStringLiteral("iPrimary_Attachment_Id")),
              Value(0));
    // Status "4" for attachment 72 marks it rejected: the stored status goes from "S" to "R".
    EXPECT_EQ(stored(QStringLiteral("NEAAttachments"), QStringLiteral("iAttachment_Id"), Value(72),
                     QStringLiteral("cNEA_Status")),
              Value("R"));

    // The next run: rule 61 for the removed attachment. Claim 1's SentDate in crsClaims is
    // the caller's copy, so rule 3 reports it again and writes the same date.
    ui.expectPrint(false);
    ASSERT_OK(suite::CheckForErrors(*m_session));
    EXPECT_TRUE(reportText(ui).contains(QStringLiteral("PRIMARY ATTACHMENT DOES NOT EXIST BUT THERE ARE")));
    suite::setAttachmentServiceFactory(previous);
}

// No factory is installed here, and an attachment whose status cannot be learned must count
// against the claim: it is tested but does not pass.
TEST_F(CheckForErrorsTest, WithoutAServiceEveryAttachmentStatusIsUnknown)
{
    suiteGlobals().glNEAPracticeInterface = true;
    addClaim(1, QStringLiteral("100001"));
    data::WorkArea* master = table(QStringLiteral("ClaimMaster"));
    // The first row will do, as this test adds a single claim.
    ASSERT_OK(master->Locate([](const data::RecordView&) { return true; }));
    // Any id other than 0 makes the run ask for a status; 5 has no further meaning here.
    ASSERT_OK(master->Replace(u"iPrimary_Attachment_Id", Value(5)));
    ScriptedUi ui;
    ui.expectPrint(false);
    ASSERT_OK(suite::CheckForErrors(*m_session));
    EXPECT_TRUE(reportText(ui).contains(QStringLiteral("PRIMARY ATTACHMENT STATUS UNKNOWN")));
    EXPECT_EQ(flags(1), QStringLiteral("1/0"));
}

} // namespace
} // namespace tt::test
