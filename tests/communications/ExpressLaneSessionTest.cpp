#include "communications/CommSession.h"
#include "platform/zip/ZipComponent.h"
#include "tests/communications/SessionTestSupport.h"

#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace tt;
using namespace tt::test;
using namespace std::chrono_literals;

namespace {

const QString kProgram = QStringLiteral("emsftpsession2");
const QString kAlert = QStringLiteral("ExpressLane Medical Solutions Communications Alert!");
const QString kTested = QStringLiteral("Communications with ExpressLane Medical Solutions were tested!\r\n");

const QString kClaim1 = QStringLiteral("1234202601020 1_TXT.DEN");
const QString kClaim2 = QStringLiteral("123420260102 02_TXT.DEN");
const QString kClaim3 = QStringLiteral("12342026010203_.DEN");
const QString kImage1 = QStringLiteral("PAN1.TIF");
const QString kImage2 = QStringLiteral("BW2.JPG");

// The names and bytes an archive holds, unpacked by the zip component.
QMap<QString, QByteArray> zipContents(const QString& zipPath)
{
    QMap<QString, QByteArray> contents;
    QTemporaryDir into;
    zip::ZipComponent reader;
    if (reader.OpenZip(zipPath) != 1 || reader.UnzipMatchingInto(into.path(), QStringLiteral("*"), 0) != 1)
        return contents;
    for (const QString& name : filesIn(into.path()))
        contents.insert(name, readAll(into.filePath(name)));
    return contents;
}

class ExpressLaneSession : public SessionFixture
{
protected:
    QString runSession(const comm::FtpSessionArgs& args) { return run(kProgram, args, kAlert); }

    // Three claims and two images in the OutBox, all selected.
    comm::FtpSessionArgs withFiles(const QString& host)
    {
        comm::FtpSessionArgs a = argsFor(host);
        for (const QString& claim : {kClaim1, kClaim2, kClaim3})
            a.toFiles << outBoxFile(claim, "CLAIM " + claim.toLatin1() + "\r\n");
        for (const QString& image : {kImage1, kImage2})
            a.toXRayFiles << outBoxFile(image, QByteArray(3000, 'x') + image.toLatin1());
        return a;
    }
};

} // namespace

TEST_F(ExpressLaneSession, ConnectionTestMakesOneAttemptWithOrWithoutAServer)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    struct Case
    {
        QString host;
        QString summary;
    };
    const QString unreachable = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const Case cases[] = {
        {server.host(), kTested + QStringLiteral("Connection was established on attempt # 1\r\n")},
        {unreachable, kTested + QStringLiteral("Unable to connect to ") + unreachable +
                          QStringLiteral(": Couldn't connect to server\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        m_status = {};
        const auto pausedBefore = m_clock.totalPaused();
        EXPECT_EQ(runSession(argsFor(c.host)), c.summary);
        EXPECT_EQ(attempts(), 1);
        EXPECT_EQ(m_status.caption, QStringLiteral("ExpressLane Medical Solutions - FTP Session"));
        EXPECT_EQ(m_status.current.first(), QStringLiteral("Connecting to ") + c.host);
        EXPECT_EQ(m_status.last.first(), QStringLiteral(" Attempt # 1"));
        EXPECT_EQ(m_status.released, 1);
        const bool connected = c.host == server.host();
        EXPECT_EQ(m_clock.totalPaused() - pausedBefore, connected ? 4000ms : 3000ms);
        EXPECT_EQ(m_status.current.contains(QStringLiteral("Successfully Connected!")), connected);

        // The flag file is written afresh; the log went to the log folder with the summary.
        EXPECT_EQ(m_folder.read(QStringLiteral("1234.FINISHED")),
                  QByteArray("File Transfer is complete!\r\n"));
        const QString log = sessionLog();
        EXPECT_TRUE(log.startsWith(QStringLiteral("::: SESSION STARTED: 01/02/2026 09:3")))
            << log.toStdString();
        EXPECT_TRUE(log.endsWith(c.summary));
        EXPECT_TRUE(log.contains(QStringLiteral("::: SESSION HAS ENDED: ")));
        EXPECT_FALSE(log.contains(FtpTestServer::kPassword));
        EXPECT_EQ(filesIn(m_folder.path()).filter(QStringLiteral("LOG")), QStringList());
        QFile::remove(m_tree.cLogFolder + filesIn(m_tree.cLogFolder).value(0));
        m_clock.advance(5s);
    }
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("LOGIN ")),
              QStringList{QStringLiteral("LOGIN practice")});
}

TEST_F(ExpressLaneSession, ReportsArriveUnderTheirReceivedNamesAndLeaveTheServer)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    server.mkdir(QStringLiteral("download"));
    const QMap<QString, QByteArray> waiting{{QStringLiteral("1234A.CR"), "CONFIRMATION A\r\n"},
                                            {QStringLiteral("1234_EF77.CR"), "0A1B2C"},
                                            {QStringLiteral("1234B.SR"), "STATUS B\r\n"},
                                            {QStringLiteral("1234C.WSR"), "WEEKLY C\r\n"},
                                            {QStringLiteral("9999D.CR"), "SOMEONE ELSE\r\n"}};
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        writeAll(server.file(QStringLiteral("download/") + it.key()), it.value());
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;

    const QString summary = runSession(a);
    for (const char* name : {"1234A.CR", "1234_EF77.CR", "1234B.SR", "1234C.WSR"})
        EXPECT_TRUE(summary.contains(QStringLiteral("New report found: ") + QString::fromLatin1(name) +
                                     QStringLiteral("\r\n")))
            << name;
    EXPECT_FALSE(summary.contains(QStringLiteral("No Reports Found")));
    EXPECT_EQ(attempts(), 1);

    // "_EF" names are kept; the others get the time of their download before the type.
    const QStringList inbox = filesIn(m_tree.cInBoxFolder);
    ASSERT_EQ(inbox.size(), 4) << inbox.join(u' ').toStdString();
    EXPECT_TRUE(inbox.contains(QStringLiteral("1234_EF77.CR")));
    const QRegularExpression stamped(QStringLiteral("^(1234[ABC])_2026010209\\d{4}\\.(CR|SR|WSR)$"));
    for (const QString& name : inbox) {
        if (name == QStringLiteral("1234_EF77.CR"))
            continue;
        const auto m = stamped.match(name);
        ASSERT_TRUE(m.hasMatch()) << name.toStdString();
        EXPECT_EQ(readAll(m_tree.cInBoxFolder + name), waiting.value(m.captured(1) + u'.' + m.captured(2)));
    }
    EXPECT_EQ(readAll(m_tree.cInBoxFolder + QStringLiteral("1234_EF77.CR")), QByteArray("0A1B2C"));
    EXPECT_EQ(filesIn(server.file(QStringLiteral("download"))), QStringList{QStringLiteral("9999D.CR")});
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("DELE ")).size(), 4);
    // Every listing, download and delete went over the one control connection of the login.
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("LOGIN ")).size(), 1);
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Found 2 files!")));
    EXPECT_TRUE(m_status.current.contains(QStringLiteral("Downloading Weekly Status Reports...")));
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("1234B.SR has been deleted!")));
}

TEST_F(ExpressLaneSession, AReportNeverReplacesOneAlreadyInTheInBox)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    server.mkdir(QStringLiteral("download"));
    writeAll(server.file(QStringLiteral("download/1234_EF77.CR")), "NEW");
    // One that could not be decrypted earlier waits under the same name.
    writeAll(m_tree.cInBoxFolder + QStringLiteral("1234_EF77.CR"), "OLD");
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;

    runSession(a);

    EXPECT_EQ(readAll(m_tree.cInBoxFolder + QStringLiteral("1234_EF77.CR")), QByteArray("OLD"));
    EXPECT_EQ(readAll(m_tree.cInBoxFolder + QStringLiteral("1234_EF77_2.CR")), QByteArray("NEW"));
    EXPECT_TRUE(filesIn(server.file(QStringLiteral("download"))).isEmpty());
}

TEST_F(ExpressLaneSession, NoReportsWaiting)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("download"));
    writeAll(server.file(QStringLiteral("download/9999D.CR")), "SOMEONE ELSE\r\n");
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;
    EXPECT_EQ(runSession(a), QStringLiteral("No Reports Found at this time!\r\n"));
    EXPECT_EQ(attempts(), 1);
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder), QStringList());
}

TEST_F(ExpressLaneSession, ClaimsZippedOneByOneImagesTogetherThenTheFlagFile)
{
    struct Case
    {
        bool archiveClaims;
        bool archiveXRays;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.archiveClaims);
        FtpTestServer server;
        server.mkdir(QStringLiteral("upload"));
        server.mkdir(QStringLiteral("download"));
        comm::FtpSessionArgs a = withFiles(server.host());
        a.tlArchiveClaims = c.archiveClaims;
        a.tlArchiveXRays = c.archiveXRays;
        m_status = {};

        const QString summary = runSession(a);
        EXPECT_EQ(summary,
                  QStringLiteral("The following is the status of the claim files marked to be sent:\r\n") +
                      sentLine(kClaim1, true) + sentLine(kClaim2, true) + sentLine(kClaim3, true) +
                      sentLine(kImage1, true) + sentLine(kImage2, true) + QStringLiteral("\r\n"));
        EXPECT_EQ(attempts(), 1);

        const QStringList uploaded = filesIn(server.file(QStringLiteral("upload")));
        ASSERT_EQ(uploaded.size(), 5) << uploaded.join(u' ').toStdString();
        for (const QString& claim : {kClaim1, kClaim2, kClaim3}) {
            const QString zipName = claim.left(claim.size() - 4) + QStringLiteral(".ZIP");
            EXPECT_EQ(zipContents(server.file(QStringLiteral("upload/") + zipName)),
                      (QMap<QString, QByteArray>{{claim, "CLAIM " + claim.toLatin1() + "\r\n"}}));
        }
        const QStringList images =
            uploaded.filter(QRegularExpression(QStringLiteral("^1234_\\d{14}_CLAIMIMAGES\\.ZIP$")));
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(zipContents(server.file(QStringLiteral("upload/") + images.first())).keys(),
                  sorted({kImage1, kImage2}));
        // The flag goes last, into the upload folder.
        EXPECT_EQ(readAll(server.file(QStringLiteral("upload/1234.FINISHED"))),
                  QByteArray("File Transfer is complete!\r\n"));
        EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")).last(),
                  QStringLiteral("STOR /upload/1234.FINISHED"));
        EXPECT_EQ(server.eventsStartingWith(QStringLiteral("PORT")).size() +
                      server.eventsStartingWith(QStringLiteral("EPRT")).size(),
                  0);
        // Six uploads over the one control connection of the login.
        EXPECT_EQ(server.eventsStartingWith(QStringLiteral("LOGIN ")).size(), 1);

        // Nothing is left in the OutBox: no zip, and every sent file put away or deleted.
        EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
        EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder).size(), c.archiveClaims ? 3 : 0);
        EXPECT_EQ(filesIn(m_tree.cXRayArchiveFolder).size(), c.archiveXRays ? 2 : 0);
        if (c.archiveClaims) {
            EXPECT_EQ(readAll(m_tree.cClaimsArchiveFolder + kClaim2), "CLAIM " + kClaim2.toLatin1() + "\r\n");
        }
        EXPECT_TRUE(m_status.current.contains(QStringLiteral("Sending Images Files...")));
        EXPECT_TRUE(m_status.last.contains(QStringLiteral("Zipping ") + kClaim1 + QStringLiteral(" ...")));
        for (const QString& f : filesIn(m_tree.cClaimsArchiveFolder) + filesIn(m_tree.cXRayArchiveFolder) +
                                    filesIn(m_tree.cLogFolder)) {
            QFile::remove(m_tree.cClaimsArchiveFolder + f);
            QFile::remove(m_tree.cXRayArchiveFolder + f);
            QFile::remove(m_tree.cLogFolder + f);
        }
    }
}

TEST_F(ExpressLaneSession, ClaimRefusedOnceIsSentInTheSecondAttemptAndNothingTwice)
{
    FtpTestServer server({{}, {QStringLiteral("123420260102 02_TXT.ZIP")}, {}, {}});
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = withFiles(server.host());
    a.tlArchiveClaims = true;
    a.tlArchiveXRays = true;

    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim2, true)));
    EXPECT_EQ(attempts(), 2);
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("LOGIN ")).size(), 2);
    const QStringList stored = server.eventsStartingWith(QStringLiteral("STOR "));
    EXPECT_EQ(stored.filter(QStringLiteral("CLAIMIMAGES")).size(), 1);
    EXPECT_EQ(stored.filter(QStringLiteral("FINISHED")),
              QStringList{QStringLiteral("STOR /upload/1234.FINISHED")});
    EXPECT_EQ(stored.filter(QStringLiteral(".ZIP")).size(), 4);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder).size(), 3);
}

TEST_F(ExpressLaneSession, FilesThatWereNotSentStayInTheOutBox)
{
    // No upload folder on the server: three attempts, nothing sent, nothing put away.
    FtpTestServer server;
    comm::FtpSessionArgs a = withFiles(server.host());
    a.tlArchiveClaims = true;
    const QString summary = runSession(a);
    for (const QString& name : {kClaim1, kClaim2, kClaim3, kImage1, kImage2})
        EXPECT_TRUE(summary.contains(sentLine(name, false))) << name.toStdString();
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(m_status.last.filter(QStringLiteral("Unable to find Upload Directory!")).size(), 3);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), sorted({kClaim1, kClaim2, kClaim3, kImage1, kImage2}));
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), QStringList());
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")), QStringList());
}

TEST_F(ExpressLaneSession, OneClaimRefusedEveryTimeStaysAndTheOthersGo)
{
    FtpTestServer server({{QStringLiteral("12342026010203_.ZIP")}, {}, {}, {}});
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = withFiles(server.host());
    a.tlArchiveClaims = true;
    a.tlArchiveXRays = true;
    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim3, false)));
    EXPECT_TRUE(summary.contains(sentLine(kClaim1, true)));
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(m_status.last.filter(QStringLiteral("File Transfer WAS NOT Successful!")).size(), 3);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim3});
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), sorted({kClaim1, kClaim2}));
    EXPECT_EQ(filesIn(m_tree.cXRayArchiveFolder), sorted({kImage1, kImage2}));
}

TEST_F(ExpressLaneSession, RefusedLoginMakesThreeAttempts)
{
    FtpTestServer server;
    comm::FtpSessionArgs a = withFiles(server.host());
    a.tcPassword = QStringLiteral("wrong-password");
    a.tlReceiveFiles = true;
    const QString summary = runSession(a);
    EXPECT_EQ(attempts(), 3);
    EXPECT_FALSE(m_status.current.contains(QStringLiteral("Successfully Connected!")));
    EXPECT_TRUE(summary.contains(sentLine(kClaim1, false)));
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder).size(), 5);
    EXPECT_FALSE(sessionLog().contains(QStringLiteral("wrong-password")));
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("PASS ****")));
}

TEST_F(ExpressLaneSession, BrokenDownloadLeavesTheReportOnTheServerAndNothingInTheInBox)
{
    FtpTestServer server({{}, {}, {QStringLiteral("1234A.CR")}, {}});
    server.mkdir(QStringLiteral("download"));
    writeAll(server.file(QStringLiteral("download/1234A.CR")), QByteArray(200000, 'r'));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;
    // Each attempt receives again, and says so once.
    const QString summary = runSession(a);
    EXPECT_EQ(summary, QStringLiteral("Unable to download report 1234A.CR\r\n"));
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(m_status.last.filter(QStringLiteral("Download of 1234A.CR FAILED!!!")).size(), 3);
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder), QStringList());
    EXPECT_TRUE(QFileInfo::exists(server.file(QStringLiteral("download/1234A.CR"))));
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("DELE ")), QStringList());
}

TEST_F(ExpressLaneSession, ServerNameThatIsNoPlainFileNameIsSkippedAndReported)
{
    FtpTestServer server({{}, {}, {}, {QStringLiteral("1234/../x.CR"), QStringLiteral("1234\\..\\y.CR")}});
    server.mkdir(QStringLiteral("download"));
    writeAll(server.file(QStringLiteral("download/1234A.CR")), "CONFIRMATION A\r\n");
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;
    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(
        QStringLiteral("Report 1234/../x.CR was skipped: its name is not a plain file name.\r\n")));
    EXPECT_TRUE(summary.contains(
        QStringLiteral("Report 1234\\..\\y.CR was skipped: its name is not a plain file name.\r\n")));
    EXPECT_TRUE(summary.contains(QStringLiteral("New report found: 1234A.CR\r\n")));
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder).size(), 1);
    EXPECT_EQ(filesIn(m_tree.cClaimsFolder), QStringList());
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("RETR ")),
              QStringList{QStringLiteral("RETR 1234A.CR")});
}

TEST_F(ExpressLaneSession, EscEndsTheSessionAfterTheStepUnderWay)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = withFiles(server.host());
    a.tlArchiveClaims = true;
    a.tlArchiveXRays = true;
    a.tlReceiveFiles = true;
    m_status.cancelWhen = [](const QString& text) {
        return text == QStringLiteral("File Transfer was Successful!");
    };

    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim1, true)));
    EXPECT_TRUE(summary.contains(sentLine(kClaim2, false)));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("Session cancelled by the user.\r\n")));
    EXPECT_EQ(attempts(), 1);
    // The sent claim is archived, the rest wait in the OutBox; no zip is left behind.
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), QStringList{kClaim1});
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), sorted({kClaim2, kClaim3, kImage1, kImage2}));
    EXPECT_EQ(filesIn(server.file(QStringLiteral("upload"))),
              (QStringList{QStringLiteral("1234.FINISHED"), QStringLiteral("1234202601020 1_TXT.ZIP")}));
    EXPECT_FALSE(m_status.current.contains(QStringLiteral("Looking for Confirmation Reports...")));
}

TEST_F(ExpressLaneSession, AClaimStillBeingWrittenIsNotSent)
{
    // The practice software is still writing the claim: the zip, checked against the file,
    // never matches it, and the claim stays whole in the OutBox for a later session. The claim
    // is big enough that zipping and checking it takes long enough for the writer to add a
    // line meanwhile, however busy the machine.
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = argsFor(server.host());
    const QByteArray growing = "ISA*00*~\r\n" + QByteArray("CLM*1*100~\r\n").repeated(700'000);
    a.toFiles << outBoxFile(kClaim1, growing) << outBoxFile(kClaim2, "ISA*00*~\r\n");
    a.tlArchiveClaims = true;
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        QFile claim(a.toFiles.first());
        if (!claim.open(QIODevice::Append))
            return;
        while (writing) {
            claim.write("CLM*1*100~\r\n");
            claim.flush();
        }
    });
    const QString summary = runSession(a);
    writing = false;
    writer.join();

    EXPECT_TRUE(summary.contains(sentLine(kClaim1, false))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(sentLine(kClaim2, true)));
    EXPECT_TRUE(summary.contains(QStringLiteral("Unable to Zip ") + kClaim1 + QStringLiteral("\r\n")));
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim1});
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR /upload/1234202601020 1")), QStringList());
}
