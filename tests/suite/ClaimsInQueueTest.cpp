/*
 * Checks the scan that finds claims already waiting in a clearinghouse's outbox or archived as
 * sent today. Each test writes small claim files below claimsRoot(), runs the scan for the fixture
 * clock's day and compares the two resulting lists, queue and sentToday, including their order.
 * Archive files also get a chosen modification time, because the scan goes by that as well as by
 * the date in the name. The last test takes the route through LoadClaimsInQueue, where the same
 * results land in the cursors crsQueue and crsSentToday.
 */
#include "suite/ClaimsInQueue.h"

#include "ClaimPracticeFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/FieldShorthand.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QFile>

#include <utime.h>

namespace tt::test {
namespace {

using ClaimsInQueueTest = ClaimPracticeFixture;

// Sets access and modification time alike, in whole seconds. It returns void because ASSERT_EQ
// needs that; a failure marks the test as failed but leaves only this helper, so the test body
// goes on.
void setModified(const QString& path, const QDateTime& when)
{
    struct utimbuf times;
    times.actime = times.modtime = time_t(when.toSecsSinceEpoch());
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Turns each entry into one string such as "100001 @ ACME INC. - B.DEN" in list order, so a single
// comparison covers numbers, files, order and duplicates.
QStringList entries(const suite::ClaimNumbers& numbers)
{
    QStringList out;
    for (const auto& e : numbers.entries)
        out << e.claimNum + QStringLiteral(" @ ") + e.fileDescription;
    return out;
}

TEST_F(ClaimsInQueueTest, NoClaimsFolderFindsNothing)
{
    // Nothing has been written yet, so the scan has to cope with an absent tree and return two
    // empty lists.
    const suite::ClaimsInQueue scan = suite::scanClaimsInQueue(claimsRoot(), m_clock.today());
    EXPECT_TRUE(scan.queue.entries.empty());
    EXPECT_TRUE(scan.sentToday.entries.empty());
}

TEST_F(ClaimsInQueueTest, OutboxesOfEveryClearinghouseFolderInTheirOrder)
{
    ScriptedUi ui;
    // The outbox folders are spelled differently on purpose: the scan has to find them whatever
    // their case. Claim 100002 is in this file and in a.den, and is expected once, under the file
    // read first.
    writeClaimFile(QStringLiteral("ACME INC./Outbox"), QStringLiteral("B.DEN"), {"100001", "100002"});
    writeClaimFile(QStringLiteral("Vidora Divuvur/outbox"), QStringLiteral("a.den"), {"100002", "100003"});
    // Within a folder the .DEN files come before the .MED files, so 100004 is expected last, after
    // F.DEN. The .TXT file and the hidden folder contribute nothing.
    writeClaimFile(QStringLiteral("Vidora Divuvur/outbox"), QStringLiteral("C.MED"), {"100004"});
    writeClaimFile(QStringLiteral("Vidora Divuvur/outbox"), QStringLiteral("D.TXT"), {"100005"});
    writeClaimFile(QStringLiteral(".hidden/OutBox"), QStringLiteral("E.DEN"), {"100006"});
    // Not claim records: lower-case "ca0", a header; a record too short for six characters.
    QFile odd(claimsRoot() + QStringLiteral("Vidora Divuvur/outbox/F.DEN"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    // The claim number starts at offset 20, after CA0 and 17 filler bytes. The second line ends
    // after two digits and is still listed, as claim "12".
    odd.write("ca0xxxxxxxxxxxxxxxxx200001\r\nCA0xxxxxxxxxxxxxxxxx12\n");
    // A 600-byte line is read as two records: its last 100 bytes begin a claim record.
    QByteArray longLine = "CA0" + QByteArray(17, 'x') + "300001" + QByteArray(500 - 26, 'y');
    // 3 + 17 + 6 = 26 bytes precede the padding, so the first part is exactly 500 bytes long and
    // the second 100; with CR and LF that makes 602. The second CA0 therefore starts right at the
    // 500-byte boundary.
    longLine += "CA0" + QByteArray(17, 'z') + "300002" + QByteArray(100 - 26, 'y') + "\r\n";
    ASSERT_EQ(longLine.size(), 602);
    odd.write(longLine);
    odd.close();

    const suite::ClaimsInQueue scan = suite::scanClaimsInQueue(claimsRoot(), m_clock.today());
    EXPECT_EQ(entries(scan.queue),
              strings({"100001 @ ACME INC. - B.DEN", "100002 @ ACME INC. - B.DEN",
                       "100003 @ Vidora Divuvur - a.den", "12 @ Vidora Divuvur - F.DEN",
                       "300001 @ Vidora Divuvur - F.DEN", "300002 @ Vidora Divuvur - F.DEN",
                       "100004 @ Vidora Divuvur - C.MED"}));
    // Progress is shown per file, with the folder spelled as on disk, and the text is gone again
    // once the scan ends.
    EXPECT_TRUE(ui.transientTexts().contains(QStringLiteral("Reading claim file => ") + claimsRoot() +
                                             QStringLiteral("ACME INC./Outbox/B.DEN ...")));
    EXPECT_TRUE(ui.shownTransientText().isEmpty());
}

TEST_F(ClaimsInQueueTest, ArchivedTodayByNameAndTimeNewestFirst)
{
    ScriptedUi ui;
    const QDateTime now = m_clock.now();
    const QString archive = QStringLiteral("Vidora Divuvur/Archive/Claims");
    // Claim 400001 is in this hour-old file and in the one a minute old. The newer file is read
    // first, so the claim is credited to 123456A2026010202.DEN and this file adds no entry.
    setModified(writeClaimFile(archive, QStringLiteral("123456A2026010201.DEN"), {"400001"}),
                now.addSecs(-3600));
    setModified(writeClaimFile(archive, QStringLiteral("123456A2026010202.DEN"), {"400002", "400001"}),
                now.addSecs(-60));
    // Today's name but written yesterday: not read, nor anything older.
    setModified(writeClaimFile(archive, QStringLiteral("123456A2026010203.DEN"), {"400003"}),
                now.addDays(-1));
    setModified(writeClaimFile(archive, QStringLiteral("123456A2026010204.DEN"), {"400004"}),
                now.addDays(-2));
    // Written today without today's date in the name.
    setModified(writeClaimFile(archive, QStringLiteral("123456A2026010101.DEN"), {"400005"}), now);
    // Another prefix, a lower-case .med and other spellings of the archive folders still qualify,
    // since the name contains 20260102 and the time is today's. ACME precedes Vidora Divuvur, so
    // its claim heads the list although folders are not compared by time.
    setModified(
        writeClaimFile(QStringLiteral("ACME/ARCHIVE/claims"), QStringLiteral("X20260102.med"), {"400006"}),
        now);

    const suite::ClaimsInQueue scan = suite::scanClaimsInQueue(claimsRoot(), m_clock.today());
    EXPECT_TRUE(scan.queue.entries.empty());
    EXPECT_EQ(entries(scan.sentToday),
              strings({"400006 @ ACME - X20260102.med", "400002 @ Vidora Divuvur - 123456A2026010202.DEN",
                       "400001 @ Vidora Divuvur - 123456A2026010202.DEN"}));
}

TEST_F(ClaimsInQueueTest, TheRunFillsBothCursors)
{
    ScriptedUi ui;
    writeClaimFile(QStringLiteral("Vidora Divuvur/OutBox"), QStringLiteral("Q.DEN"), {"500001"});
    setModified(writeClaimFile(QStringLiteral("Vidora Divuvur/Archive/Claims"),
                               QStringLiteral("S20260102.DEN"), {"500002"}),
                m_clock.now());
    using namespace data::shorthand;
    // Both cursors have the same two fields and exist before the load that fills them. Six
    // characters fit the claim number.
    for (const char* name : {"crsQueue", "crsSentToday"})
        ASSERT_OK(data::CreateCursor(*m_session, QString::fromLatin1(name),
                                     {c("cClaimNum", 6), c("cClaimFileName", 80)}));
    auto scan = suite::LoadClaimsInQueue(*m_session);
    ASSERT_OK(scan);
    auto queued =
        data::SelectValues(*m_session, QStringLiteral("SELECT cClaimNum, cClaimFileName FROM crsQueue"), {});
    ASSERT_OK(queued);
    ASSERT_EQ(queued->size(), 1u);
    // cClaimFileName holds the description with the clearinghouse folder in front, not the bare
    // file name.
    EXPECT_EQ((*queued)[0][1].text(), QStringLiteral("Vidora Divuvur - Q.DEN"));
    auto sent = data::SelectValues(*m_session, QStringLiteral("SELECT cClaimNum FROM crsSentToday"), {});
    ASSERT_OK(sent);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ((*sent)[0][0].text(), QStringLiteral("500002"));
}

} // namespace
} // namespace tt::test
