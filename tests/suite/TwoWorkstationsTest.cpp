/*
 * Runs the claim program as separate processes on one shared folder and checks what they leave
 * behind. The tests add claims through the fixture's session, close its tables, start workstations
 * with start() and collect their output with finish(). The results are then read from the OutBox
 * files, the Batches table and the printed findings. Between them they cover two workstations
 * building at once, one killed during its work, and one seeing what another has recorded.
 */
#include "ClaimPracticeFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>
#include <utime.h>

namespace tt::test {
namespace {

class TwoWorkstationsTest : public ClaimPracticeFixture
{
protected:
    // The fixture owns the process and the returned pointer is only borrowed. A process still
    // running when the fixture is destroyed is killed by QProcess's destructor.
    QProcess* start(const QStringList& args)
    {
        auto* p = new QProcess;
        m_processes.emplace_back(p);
        p->start(QStringLiteral(TT_CLAIM_WORKSTATION), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // Waits up to two minutes. A timeout or a nonzero exit code fails the test but doesn't stop
    // it, and the output is returned in any case.
    QString finish(QProcess* p)
    {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        return QString::fromUtf8(p->readAllStandardOutput());
    }
    QString check() { return finish(start({QStringLiteral("check"), m_folder.path()})); }

    // Each file holds one whole batch of the two claims.
    static void expectWholeBatchFiles(const QString& outBox, const QStringList& files)
    {
        for (const QString& name : files) {
            QFile f(QDir(outBox).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The header at the start, "END" at the end and exactly two "CA0" records together
            // rule out a file that is cut short, holds one claim or has two batches run together.
            EXPECT_TRUE(bytes.startsWith("HDR D\r\n") && bytes.endsWith("END\r\n") && bytes.count("CA0") == 2)
                << name.toStdString();
        }
    }
    // One row: the distinct batch numbers and the Batches rows.
    Result<std::vector<std::vector<Value>>> batchNumberCounts()
    {
        if (!common(QStringLiteral("Batches")))
            return fail(QStringLiteral("Batches cannot be opened"));
        return data::SelectValues(
            *m_session, QStringLiteral("SELECT COUNT(DISTINCT nBatchNumber), COUNT(*) FROM Batches"), {});
    }

    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(TwoWorkstationsTest, TwentyBatchesEachAtOnceGetFortyNumbersAndFortyWholeFiles)
{
    addClaim(1, QStringLiteral("100001"));
    addClaim(2, QStringLiteral("100002"));
    // The workstations open the databases themselves; this session lets go of them.
    m_session->closeAll();
    const QStringList args{QStringLiteral("batches"), m_folder.path(), QStringLiteral("20")};
    // Both are started before either is waited for; finishing the first before starting the second
    // would leave nothing for them to compete over.
    QProcess* a = start(args);
    QProcess* b = start(args);
    finish(a);
    finish(b);

    const QString outBox = claimsRoot() + QStringLiteral("Vidora Divuvur/OutBox");
    // Hidden files are listed too, so a leftover working file under a dot name would break the
    // count of 40.
    const QStringList files = QDir(outBox).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 40) << files.join(u' ').toStdString();
    // The number is padded to two digits, from 123456A2026010201.DEN to 123456A2026010240.DEN.
    // Sets are compared because it doesn't matter which workstation took which number.
    QSet<QString> expected;
    for (int n = 1; n <= 40; ++n)
        expected.insert(QStringLiteral("123456A20260102%1.DEN").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), expected);
    expectWholeBatchFiles(outBox, files);
    const auto rows = batchNumberCounts();
    ASSERT_OK(rows);
    // 40 distinct numbers in 40 rows means that no number was given out twice.
    EXPECT_EQ((*rows)[0][0].number(), 40);
    EXPECT_EQ((*rows)[0][1].number(), 40);

    // The other workstation finds both claims queued.
    const QString findings = check();
    EXPECT_TRUE(findings.contains(
        QStringLiteral("100001|100001CLAIM ALREADY IN QUEUE - Vidora Divuvur - 123456A2026010201.DEN")))
        << findings.toStdString();
}

TEST_F(TwoWorkstationsTest, AWorkstationKilledWhileItBuildsLeavesOnlyWholeFiles)
{
    addClaim(1, QStringLiteral("100001"));
    addClaim(2, QStringLiteral("100002"));
    m_session->closeAll();
    const QString outBox = claimsRoot() + QStringLiteral("Vidora Divuvur/OutBox");
    for (int round = 0; round < 5; ++round) {
        QProcess* p = start({QStringLiteral("batches"), m_folder.path(), QStringLiteral("50")});
        // The waits are 150, 270, 390, 510 and 630 ms, so the kills fall at different points of
        // the work.
        QThread::msleep(150 + 120 * round);
        ::kill(pid_t(p->processId()), SIGKILL);
        // Waited for directly, since finish() would expect exit code 0 from a killed process. The
        // next round starts only after this one has ended.
        p->waitForFinished();
    }
    // Only finished names are matched here, because a killed workstation may leave other files
    // behind.
    const QStringList files = QDir(outBox).entryList({QStringLiteral("*.DEN")}, QDir::Files);
    // Without at least one file the check below would pass without testing anything.
    ASSERT_FALSE(files.isEmpty());
    expectWholeBatchFiles(outBox, files);
    // Every file has its own number; a number whose file never came is spent, not reused.
    const auto rows = batchNumberCounts();
    ASSERT_OK(rows);
    EXPECT_EQ((*rows)[0][0].number(), (*rows)[0][1].number());
    EXPECT_GE((*rows)[0][1].number(), files.size());
    // A later workstation goes on after the highest number taken.
    finish(start({QStringLiteral("batches"), m_folder.path(), QStringLiteral("1")}));
    // Exactly one more file: a reused number would have met an existing name and left the count
    // unchanged.
    EXPECT_EQ(QDir(outBox).entryList({QStringLiteral("*.DEN")}, QDir::Files).size(), files.size() + 1);
}

TEST_F(TwoWorkstationsTest, ACorrectionByOneIsSeenByTheOther)
{
    addClaim(5, QStringLiteral("100005"));
    m_session->closeAll();
    const QString archived = writeClaimFile(QStringLiteral("Vidora Divuvur/Archive/Claims"),
                                            QStringLiteral("123456A2026010201.DEN"), {"100005"});
    // The file gets the time of the fixture's clock; otherwise it would carry the real time of the
    // test run and not count as sent today.
    struct utimbuf times;
    times.actime = times.modtime = time_t(m_clock.now().toSecsSinceEpoch());
    ASSERT_EQ(::utime(QFile::encodeName(archived).constData(), &times), 0);
    const QString first = check();
    EXPECT_TRUE(first.contains(QStringLiteral("100005|CLAIM # 100005 ALREADY SENT EARLIER TODAY")))
        << first.toStdString();
    // A new process gives the second answer, so the changed wording must come from something the
    // first check stored, not from its memory.
    const QString second = check();
    EXPECT_TRUE(second.contains(QStringLiteral("100005|CLAIM # 100005 ALREADY SENT TODAY")))
        << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("EARLIER")));
}

} // namespace
} // namespace tt::test
