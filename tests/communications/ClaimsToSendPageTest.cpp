#include "communications/ui/ClaimsToSendPage.h"

#include "communications/SessionPrograms.h"
#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_listbox.h"
#include "tests/communications/ClaimsToSendTestSupport.h"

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

    auto* claims = page.findChild<QListWidget*>(u"lstClaimFiles"_s);
    auto* images = page.findChild<QListWidget*>(u"lstXRays"_s);
    auto* selectAll = page.findChild<QCheckBox*>(u"chkSelectAllClaimFiles"_s);
    auto* sendClaims = page.findChild<QCheckBox*>(u"chkSendClaims"_s);
    auto* begin = page.findChild<QPushButton*>(u"cmdCommSession"_s);
    ASSERT_TRUE(claims && images && selectAll && sendClaims && begin);
    ASSERT_EQ(claims->count(), 2);
    EXPECT_EQ(claims->item(0)->text(), fileListRowText(page.logic().state().lstClaimFiles.rows[0]));
    EXPECT_TRUE(claims->item(0)->text().startsWith(u"1_02_.DEN"_s));
    EXPECT_TRUE(claims->item(0)->text().endsWith(u"     1,234"_s));
    EXPECT_TRUE(claims->item(0)->isSelected());
    EXPECT_EQ(images->count(), 1);
    EXPECT_TRUE(sendClaims->isChecked() && sendClaims->isEnabled());
    EXPECT_TRUE(begin->isEnabled());
    EXPECT_EQ(begin->text(), u"&Begin Session"_s);

    QTest::mouseClick(claims->viewport(), Qt::LeftButton, {},
                      claims->visualItemRect(claims->item(1)).center());
    EXPECT_EQ(page.logic().state().lstClaimFiles.selected, (QList<bool>{false, true}));
    EXPECT_EQ(page.logic().state().lstClaimFiles.current, 1);

    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_TRUE(page.logic().state().lstClaimFiles.allSelected());
    EXPECT_TRUE(claims->item(0)->isSelected() && claims->item(1)->isSelected());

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
    EXPECT_EQ(claims->count(), 0);
    EXPECT_FALSE(begin->isEnabled() || selectAll->isEnabled() || claims->isEnabled());
}

} // namespace
