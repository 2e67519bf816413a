#include "communications/ui/ClaimsToSendPage.h"

#include "communications/SessionPrograms.h"
#include "communications/ui/FileListModel.h"
#include "communications/ui/FileRowList.h"
#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "tests/communications/ClaimsToSendTestSupport.h"

#include <QHeaderView>
#include <QTest>

using namespace tt;
using namespace tt::comm;
using namespace Qt::StringLiterals;

namespace {

class ClaimsToSendPageTest : public test::ClaimsFixture
{
protected:
    void TearDown() override { sessionPrograms().unregister(u"pagetest"_s); }
};

TEST_F(ClaimsToSendPageTest, ShowsTheOutBoxAndHandsClicksToTheLogic)
{
    put(outBox() + u"1_01_.DEN"_s, "a");
    put(outBox() + u"1_02_.DEN"_s, QByteArray(1234, 'b'));
    put(outBox() + u"X.TIF"_s, "x");
    ClaimsToSendPage page(core);
    page.resize(800, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.clearinghouseChanged();
    page.Activate();

    auto* claims = page.findChild<FileRowList*>(u"lstClaimFiles"_s);
    auto* images = page.findChild<FileRowList*>(u"lstXRays"_s);
    auto* selectAll = page.findChild<QCheckBox*>(u"chkSelectAllClaimFiles"_s);
    auto* sendClaims = page.findChild<QCheckBox*>(u"chkSendClaims"_s);
    auto* begin = page.findChild<QPushButton*>(u"cmdCommSession"_s);
    ASSERT_TRUE(claims && images && selectAll && sendClaims && begin);
    // The captions are the header's sections, and every column fits the list.
    for (auto [list, first] :
         {std::pair{claims, u"Claim File Name"_s}, std::pair{images, u"X-Ray File Name"_s}}) {
        const QStringList captions{first, u"Date"_s, u"Time"_s, u"Size"_s};
        for (int c = 0; c < captions.size(); ++c)
            EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_LE(list->header()->length(), list->viewport()->width());
        EXPECT_GT(list->header()->sectionSize(0), list->header()->sectionSize(3));
    }
    ASSERT_EQ(claims->rowCount(), 2);
    const FileListRow& newest = page.logic().state().lstClaimFiles.rows[0];
    EXPECT_EQ(claims->cellText(0, 0), u"1_02_.DEN"_s);
    EXPECT_EQ(claims->cellText(0, 1), newest.date());
    EXPECT_EQ(claims->cellText(0, 2), newest.time());
    EXPECT_EQ(claims->cellText(0, 3), u"     1,234"_s);
    EXPECT_TRUE(claims->isRowSelected(0));
    EXPECT_EQ(images->rowCount(), 1);
    EXPECT_TRUE(sendClaims->isChecked() && sendClaims->isEnabled());
    EXPECT_TRUE(begin->isEnabled());
    EXPECT_EQ(begin->text(), u"&Begin Session"_s);

    QTest::mouseClick(claims->viewport(), Qt::LeftButton, {},
                      claims->visualRect(claims->model()->index(1, 0)).center());
    EXPECT_EQ(page.logic().state().lstClaimFiles.selected, (QList<bool>{false, true}));
    EXPECT_EQ(page.logic().state().lstClaimFiles.current, 1);

    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_TRUE(page.logic().state().lstClaimFiles.allSelected());
    EXPECT_TRUE(claims->isRowSelected(0) && claims->isRowSelected(1));

    // A session: page 1 is wanted, then page 2 once reports arrived.
    ASSERT_TRUE(core.chInfo().Replace(u"cFTP_Proc"_s, Value(u"pagetest"_s)));
    sessionPrograms().registerFtp(u"pagetest"_s, [](const FtpSessionArgs& args, SessionContext&) {
        put(args.tcInboxFolder + u"R.CR"_s, "report");
    });
    QList<int> wanted;
    QObject::connect(&page, &ClaimsToSendPage::pageWanted, [&](int p) { wanted << p; });
    QTest::mouseClick(begin, Qt::LeftButton);
    EXPECT_EQ(wanted, (QList<int>{1, 2}));

    // Without a clearinghouse everything is off and nothing is listed.
    ASSERT_FALSE(core.SetCommProperties(42));
    page.clearinghouseChanged();
    EXPECT_EQ(claims->rowCount(), 0);
    EXPECT_FALSE(begin->isEnabled() || selectAll->isEnabled() || claims->isEnabled());
}

TEST_F(ClaimsToSendPageTest, TenThousandFilesAreOneSharedRowEachAndSelectedInOneRange)
{
    constexpr int kFiles = 10'000;
    for (int i = 0; i < kFiles; ++i)
        put(outBox() + u"C%1_01_.DEN"_s.arg(i, 5, 10, QLatin1Char('0')), "c");
    ClaimsToSendPage page(core);
    page.clearinghouseChanged();
    page.Activate();

    auto* claims = page.findChild<FileRowList*>(u"lstClaimFiles"_s);
    ASSERT_TRUE(claims);
    const FileListState& rows = page.logic().state().lstClaimFiles;
    EXPECT_EQ(claims->model()->rowCount(), kFiles);
    // The list shows the page's own rows, not a copy of them.
    EXPECT_TRUE(claims->listing().rows.isSharedWith(rows.rows));
    EXPECT_EQ(claims->cellText(0, 0), u"C09999_01_.DEN"_s);
    EXPECT_EQ(claims->cellText(kFiles - 1, 0), u"C00000_01_.DEN"_s);

    page.findChild<QCheckBox*>(u"chkSelectAllClaimFiles"_s)->click();
    EXPECT_TRUE(rows.allSelected());
    EXPECT_EQ(claims->selectionModel()->selection().size(), 1);
    EXPECT_EQ(claims->selectedRows(), QList<bool>(kFiles, true));
}

// The header's height and the fixed columns' widths follow the list's font.
TEST_F(ClaimsToSendPageTest, TheListHeaderIsAsHighAsItsCaptionsInTheListsFont)
{
    ClaimsToSendPage page(core);
    page.resize(800, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* claims = page.findChild<FileRowList*>(u"lstClaimFiles"_s);
    ASSERT_TRUE(claims);

    // As high as a plain header measures the same captions in the same font.
    const auto plainHeight = [claims] {
        QHeaderView plain(Qt::Horizontal);
        plain.setModel(claims->model());
        plain.setFont(claims->header()->font());
        return plain.sizeHint().height();
    };
    const int before = claims->header()->sizeHint().height();
    EXPECT_EQ(before, plainHeight());
    const int sizeColumn = claims->header()->sectionSize(FileListModel::Size);

    QFont larger = claims->font();
    larger.setPointSize(larger.pointSize() * 3);
    claims->setFont(larger);
    page.resize(900, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(claims->header()->sizeHint().height(), plainHeight());
    EXPECT_GT(claims->header()->sizeHint().height(), before);
    EXPECT_EQ(claims->header()->height(), claims->header()->sizeHint().height());
    EXPECT_GT(claims->header()->sectionSize(FileListModel::Size), sizeColumn * 2);
}

} // namespace
