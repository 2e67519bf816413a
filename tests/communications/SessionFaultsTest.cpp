#include "programs/common/SettingsStore.h"
#include "tests/communications/SessionTestSupport.h"

#include <QRandomGenerator>

using namespace tt;
using namespace tt::test;

namespace {

const QString kClaim1 = claimFileName(1);
const QString kClaim2 = claimFileName(2);
const QString kClaim3 = claimFileName(3);
const QString kReportA = QStringLiteral("1234A.CR");
const QString kReportB = QStringLiteral("1234B.SR");
const QString kOtherPractice = QStringLiteral("9999Z.CR");

// Both FTP session programs meet the same faults of a server; only their remote names differ.
class SessionFaults : public SessionFixture, public ::testing::WithParamInterface<const SessionProgram*>
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        writeSetting(keys::Pgp, Value(QStringLiteral("N")), Value(QStringLiteral("TT")));
    }

    const SessionProgram& program() const { return *GetParam(); }
    QString runSession(const comm::FtpSessionArgs& args)
    {
        return run(QString::fromLatin1(program().name), args, QString::fromLatin1(program().alert));
    }

    // Three claims to send, two reports of this practice and one of another waiting.
    comm::FtpSessionArgs sessionFor(FtpTestServer& server)
    {
        server.mkdir(QStringLiteral("upload"));
        for (const QString& report : {kReportA, kReportB, kOtherPractice})
            writeAll(server.file(QStringLiteral("download/") + report),
                     "REPORT " + report.toLatin1() + "\r\n");
        comm::FtpSessionArgs a = argsFor(server.host());
        for (const QString& claim : {kClaim1, kClaim2, kClaim3})
            a.toFiles << outBoxFile(claim, QByteArray(2000, 'c') + claim.toLatin1());
        a.tlReceiveFiles = true;
        a.tlArchiveClaims = true;
        return a;
    }

    // The InBox files received from one server name: its stem, then the time or a counter.
    int receivedCopies(const QString& report) const
    {
        const QString stem = report.left(report.indexOf(u'.'));
        return int(filesIn(m_tree.cInBoxFolder)
                       .filter(QRegularExpression(QStringLiteral("^") + stem + u'_'))
                       .size());
    }
};

struct Fault
{
    const char* what = "";
    QStringList flags{}; // "%C1": claim 1's remote name; "%BODY": a file of listingBody
    QByteArray listingBody{};
    bool noSite = false;
    QString password{}; // empty: the right one
    QString customerId = QStringLiteral("1234");
    QStringList unsent{};       // claims that stay; the others go once each
    QStringList arrived{};      // reports fetched
    QStringList leftOnServer{}; // in the download folder afterwards
    QStringList summaryHas{};   // lines; "%H" stands for the server
    QStringList summaryLacks{};
    int attempts = 1;
    QStringList storedOrder{}; // claims in the order they reached the server, when it matters
};

// Random listings come from a seed a failure names; TT_RANDOM_SEED=<seed> repeats that run.
quint32 randomSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("TT_RANDOM_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

QByteArray randomBytes(QRandomGenerator& random, int size)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

TEST_P(SessionFaults, AFaultOfTheServerCostsNoClaimAndNoReportAndTheSummarySaysWhatHappened)
{
    const QString cannotList = QStringLiteral("Unable to list the reports on the server.");
    const QString cannotRead = QStringLiteral("The server's list of reports could not be read.");
    const QString noReports = QStringLiteral("No Reports Found at this time!");
    const QStringList all{kClaim1, kClaim2, kClaim3};
    const QStringList waiting{kReportA, kReportB, kOtherPractice};
    const quint32 seed = randomSeed();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    const Fault faults[] = {
        {.what = "connection dropped during one claim's upload",
         .flags = {QStringLiteral("--drop-stor-once"), QStringLiteral("%C1")},
         .arrived = {kReportA, kReportB},
         .leftOnServer = {kOtherPractice},
         .attempts = 2,
         .storedOrder = {kClaim2, kClaim3, kClaim1}},
        {.what = "connection lost during a download",
         .flags = {QStringLiteral("--drop-retr-once"), kReportA},
         .arrived = {kReportA, kReportB},
         .leftOnServer = {kOtherPractice},
         .summaryHas = {QStringLiteral("Unable to download report 1234A.CR"),
                        QStringLiteral("New report found: 1234A.CR")},
         .attempts = 2},
        {.what = "listing refused",
         .flags = {QStringLiteral("--fail-list")},
         .leftOnServer = waiting,
         .summaryHas = {cannotList},
         .summaryLacks = {noReports},
         .attempts = 3},
        {.what = "listing of random bytes",
         .flags = {QStringLiteral("--listing-body"), QStringLiteral("%BODY")},
         .listingBody = randomBytes(random, 4000),
         .leftOnServer = waiting,
         .summaryHas = {cannotRead},
         .summaryLacks = {noReports},
         .attempts = 3},
        {.what = "listing of ISO-dated lines",
         .flags = {QStringLiteral("--listing-body"), QStringLiteral("%BODY")},
         .listingBody = "2026-01-02 09:30        17 1234A.CR\r\n2026-01-02 09:31        17 1234B.SR\r\n",
         .leftOnServer = waiting,
         .summaryHas = {cannotRead},
         .summaryLacks = {noReports},
         .attempts = 3},
        {.what = "delete refused",
         // The download that breaks makes a second pass, which must not fetch A again.
         .flags = {QStringLiteral("--fail-dele"), kReportA, QStringLiteral("--drop-retr-once"), kReportB},
         .arrived = {kReportA, kReportB},
         .leftOnServer = {kReportA, kOtherPractice},
         .summaryHas = {QStringLiteral(
             "Report 1234A.CR could not be deleted on the server; it will be received again.")},
         .attempts = 2},
        {.what = "login refused",
         .password = QStringLiteral("not-the-password"),
         .unsent = all,
         .leftOnServer = waiting,
         .summaryHas = {QStringLiteral("Login refused by %H.")},
         .attempts = 3},
        {.what = "no FTP site",
         .noSite = true,
         .unsent = all,
         .leftOnServer = waiting,
         .summaryHas = {QStringLiteral("Unable to connect: no FTP site is set")},
         .attempts = 3},
        {.what = "no customer id",
         .customerId = QString(),
         .leftOnServer = waiting,
         .summaryHas = {QStringLiteral("No customer id is set: reports were not received.")},
         .summaryLacks = {noReports}},
        {.what = "a wildcard for a customer id",
         .customerId = QStringLiteral("*"),
         .leftOnServer = waiting,
         .summaryHas = {QStringLiteral("No customer id is set: reports were not received.")},
         .summaryLacks = {noReports}},
        {.what = "server keeps half of one upload",
         .flags = {QStringLiteral("--short-stor"), QStringLiteral("%C1")},
         .unsent = {kClaim1},
         .arrived = {kReportA, kReportB},
         .leftOnServer = {kOtherPractice},
         .attempts = 3},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        QTemporaryDir work;
        const QString body = work.filePath(QStringLiteral("listing"));
        writeAll(body, f.listingBody);
        QStringList flags;
        for (const QString& flag : f.flags) {
            flags << (flag == QStringLiteral("%C1")     ? program().remoteName(kClaim1)
                      : flag == QStringLiteral("%BODY") ? body
                                                        : flag);
        }
        FtpTestServer server({}, flags);
        ASSERT_TRUE(server.running());
        comm::FtpSessionArgs a = sessionFor(server);
        if (f.noSite)
            a.tcFTPSite.clear();
        if (!f.password.isEmpty())
            a.tcPassword = f.password;
        a.tcCustomerId = f.customerId;
        m_status = {};

        const QString summary = runSession(a);
        const QStringList stored = server.eventsStartingWith(QStringLiteral("STOR /upload/"));
        EXPECT_EQ(attempts(), f.attempts) << summary.toStdString();
        for (const QString& claim : all) {
            const bool sent = !f.unsent.contains(claim);
            const QString remote = program().remoteName(claim);
            EXPECT_TRUE(summary.contains(sentLine(claim, sent))) << claim.toStdString();
            // Once each, and nothing of a claim that did not go.
            if (sent) {
                EXPECT_EQ(stored.count(QStringLiteral("STOR /upload/") + remote), 1) << claim.toStdString();
            }
            EXPECT_EQ(QFileInfo::exists(server.file(QStringLiteral("upload/") + remote)), sent)
                << claim.toStdString();
            EXPECT_EQ(QFileInfo::exists(m_tree.cClaimsArchiveFolder + claim), sent) << claim.toStdString();
        }
        EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), sorted(f.unsent));
        if (!f.storedOrder.isEmpty()) {
            QStringList expected;
            for (const QString& claim : f.storedOrder)
                expected << QStringLiteral("STOR /upload/") + program().remoteName(claim);
            EXPECT_EQ(stored.filter(QStringLiteral("STOR /upload/1234202601")), expected);
        }

        for (const QString& report : waiting)
            EXPECT_EQ(receivedCopies(report), f.arrived.contains(report) ? 1 : 0) << report.toStdString();
        EXPECT_EQ(filesIn(m_tree.cInBoxFolder).size(), f.arrived.size());
        EXPECT_EQ(filesIn(server.file(QStringLiteral("download"))), sorted(f.leftOnServer));
        for (const QString& report : f.arrived)
            EXPECT_TRUE(
                summary.contains(QStringLiteral("New report found: ") + report + QStringLiteral("\r\n")));
        for (QString line : f.summaryHas) {
            line.replace(QStringLiteral("%H"), server.host());
            EXPECT_TRUE(summary.contains(line + QStringLiteral("\r\n"))) << line.toStdString() << "\n"
                                                                         << summary.toStdString();
            EXPECT_EQ(summary.count(line), 1) << line.toStdString();
        }
        for (const QString& line : f.summaryLacks)
            EXPECT_FALSE(summary.contains(line)) << line.toStdString();

        for (const QString& folder :
             {m_tree.cInBoxFolder, m_tree.cClaimsArchiveFolder, m_tree.cOutBoxFolder, m_tree.cLogFolder}) {
            for (const QString& file : filesIn(folder))
                QFile::remove(folder + file);
        }
        m_clock.advance(std::chrono::seconds(5));
    }
}

TEST_P(SessionFaults, ASentClaimWhoseArchiveCopyFailsStaysInTheOutBox)
{
    FtpTestServer server;
    comm::FtpSessionArgs a = sessionFor(server);
    a.tlReceiveFiles = false;
    // Something in the archive under the claim's name that no copy can replace.
    ASSERT_TRUE(QDir().mkpath(m_tree.cClaimsArchiveFolder + kClaim2 + QStringLiteral("/held")));

    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim2, true)));
    EXPECT_TRUE(summary.contains(QStringLiteral("Unable to archive ") + kClaim2 +
                                 QStringLiteral("; it stays in the OutBox.\r\n")));
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim2});
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), sorted({kClaim1, kClaim3}));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SessionFaults,
                         ::testing::Values(&kExpressLaneProgram, &kVidoraProgram),
                         [](const ::testing::TestParamInfo<const SessionProgram*>& param) {
                             return std::string(param.param == &kExpressLaneProgram ? "ExpressLane"
                                                                                    : "Vidora");
                         });
