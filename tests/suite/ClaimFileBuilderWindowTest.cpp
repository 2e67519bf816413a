/*
 * Drives the claim file builder window and checks that its labels, buttons and file list follow
 * the builder's state. One test opens it on three claims, creates a batch by clicking, deletes it
 * and closes the window with Escape; the other opens it on a claim whose clearinghouse is unknown.
 * The window is held in m_window, which the fixture deletes at teardown if a test has left it
 * open.
 */
#include "ClaimBuilderWindowFixture.h"

#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_label.h"
#include "libs/common/ui/ql_listbox.h"
#include "suite/checkforerrors.h"

#include <QFile>
#include <QTest>

namespace tt::test {
namespace {

class ClaimFileBuilderWindowTest : public ClaimBuilderWindowFixture
{
protected:
    QStringList rows() const
    {
        QStringList out;
        // The first 34 characters of an item hold the file name; what follows is cut off so that
        // the rows compare by name.
        for (int i = 0; i < m_window->lstClaimFiles->count(); ++i)
            out << m_window->lstClaimFiles->item(i)->text().left(34).trimmed();
        return out;
    }
};

TEST_F(ClaimFileBuilderWindowTest, ChecksPreviewsCountsAndCreatesABatch)
{
    const QString report = openOnThreeClaims();
    ASSERT_TRUE(m_window);
    EXPECT_TRUE(report.contains(QStringLiteral("Claims Tested: 3")) &&
                report.contains(QStringLiteral("Claims Rejected: 1")))
        << report.toStdString();

    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Electronic Claim File Builder"));
    EXPECT_EQ(m_window->lblSelected->text(), QStringLiteral("   3"));
    EXPECT_EQ(m_window->lblRejected->text(), QStringLiteral("   1"));
    EXPECT_EQ(m_window->lblPassed->text(), QStringLiteral("   2"));
    EXPECT_EQ(m_window->lblPassedAmt->text(), QStringLiteral("$     201.00"));
    EXPECT_EQ(m_window->lblCHName->text(), QStringLiteral("Vidora Divuvur"));
    EXPECT_EQ(m_window->lblClaimType->text(), QStringLiteral("DENTAL CLAIMS"));
    EXPECT_FALSE(m_window->lblWarning1->isVisible());
    EXPECT_TRUE(m_window->cmdCreateClaimsFile->isEnabled());
    // The new batch row is selected at first, and there is no file behind it to view.
    EXPECT_FALSE(m_window->cmdViewClaimsFile->isEnabled());
    EXPECT_EQ(rows(), strings({"NEW BATCH"}));

    QTest::mouseClick(m_window->cmdCreateClaimsFile, Qt::LeftButton);
    EXPECT_EQ(rows(), strings({"NEW BATCH", "123456A2026010201.DEN"}));
    // After a batch is made the selection is on the new batch row, not on the file just written.
    EXPECT_EQ(m_window->lstClaimFiles->currentRow(), 0);
    const QByteArray bytes = m_folder.read(
        QStringLiteral("PRACTICES/Practice1/Claims/Vidora Divuvur/OutBox/123456A2026010201.DEN"));
    EXPECT_EQ(bytes.count("CA0"), 2);

    // Choosing the file enables View and Delete; Delete asks and the list is read again.
    ScriptedUi ui;
    m_window->lstClaimFiles->setCurrentRow(1);
    EXPECT_TRUE(m_window->cmdViewClaimsFile->isEnabled());
    EXPECT_TRUE(m_window->cmdDeleteClaimsFiles->isEnabled());
    ui.expectMessageBox(ui::kAnswerYes).textContains(QStringLiteral(":  Are you sure?"));
    QTest::mouseClick(m_window->cmdDeleteClaimsFiles, Qt::LeftButton);
    EXPECT_EQ(rows(), strings({"NEW BATCH"}));
    EXPECT_FALSE(m_window->cmdDeleteClaimsFiles->isEnabled());

    QTest::keyClick(m_window, Qt::Key_Escape);
    // Lets pending events run before looking; the QPointer turns null once the window has really
    // been destroyed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window.isNull());
}

TEST_F(ClaimFileBuilderWindowTest, ClearinghouseNotFound)
{
    // Marked as tested so that opening runs no check and no report has to be expected.
    addClaim(1, QStringLiteral("100001"),
             {{QStringLiteral("iPrimaryChId"), 9}, {QStringLiteral("lTested"), true}});
    handOverClaims();
    ScriptedUi ui;
    m_window = fw::base_form::open<suite::claimfilebuilder>(0, QStringLiteral("D"), 0, false);
    ASSERT_TRUE(m_window);
    EXPECT_EQ(m_window->lblCHName->text(), QStringLiteral("*** CLEARINGHOUSE NOT FOUND ***"));
    EXPECT_TRUE(m_window->lblWarning1->isVisible());
    EXPECT_TRUE(m_window->lblWarning2->isVisible());
    EXPECT_FALSE(m_window->cmdCreateClaimsFile->isEnabled());
    EXPECT_FALSE(m_window->lstClaimFiles->isEnabled());
    // Exit must stay usable, or the user could not leave by button while the rest is disabled.
    EXPECT_TRUE(m_window->cmdExit->isEnabled());
}

} // namespace
} // namespace tt::test
