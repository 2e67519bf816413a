/*
 * Runs whole communication sessions against a local FTP server and compares what the user, the
 * server and the folders have seen afterwards. The fixture supplies the folder tree, a
 * controllable clock, recorded status texts and a GnuPG installation. A typical test prepares
 * server folders and out box files, stores any settings, runs the session and then checks the
 * summary, the number of attempts and where the files ended up. Settings and server folders must
 * be in place before runSession, because the session does its complete work within that call. A
 * test that runs several sessions resets the status and advances the clock between them.
 */
#include "programs/common/SettingsStore.h"
#include "tests/communications/SessionTestSupport.h"

using namespace tt;
using namespace tt::test;
using namespace std::chrono_literals;

namespace {

const QString kProgram = QStringLiteral("cmftpsession2");
const QString kAlert = QStringLiteral("Vidora Divuvur Communications Alert!");
const QString kTested = QStringLiteral("Communications with Vidora Divuvur were tested!\r\n");

// The three names differ on purpose: one contains a blank, one is plain and one has nothing
// between the underscore and the extension. The blank has to survive encryption, upload and
// archiving.
const QString kClaim1 = QStringLiteral("1234202601020 1_TXT.DEN");
const QString kClaim2 = QStringLiteral("12342026010202_TXT.DEN");
const QString kClaim3 = QStringLiteral("12342026010203_.DEN");
const QString kImage1 = QStringLiteral("PAN1.TIF");
const QString kImage2 = QStringLiteral("BW2.JPG");
// A fixed initialization vector of 16 bytes, written as 32 hex digits. The tests give the same
// value to openssl, which could not recover the text without it.
const QString kIv = QStringLiteral("000102030405060708090A0B0C0D0E0F");

// The claim's own name is part of its content, so two uploads that were mixed up would not compare
// equal after decryption.
QByteArray claimText(const QString& claim)
{
    return "ISA*00*" + claim.toLatin1() + "~\r\nCLM*1*100~\r\n";
}

// Every test here starts from the same state: the session folders, a working GnuPG and both
// ciphers set up with the known vector. AES is the default; a test switches to GnuPG with
// keys::Pgp.
class VidoraSession : public WithSuiteGpg<SessionFixture>
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing GnuPG is
        // reported here and not as a string of failed sessions.
        ASSERT_TRUE(s_gpg->ready());
        useCiphers(*s_gpg, kIv);
    }
    // Stores a program setting. It must be called before runSession to have an effect on that
    // session.
    static void setting(const keys::SettingKey& key, const QString& value)
    {
        writeSetting(key, Value(value), Value(QStringLiteral("TT")));
    }

    QString runSession(const comm::FtpSessionArgs& args) { return run(kProgram, args, kAlert); }
    // Fills the out box with three claims and two images and lists them in the arguments, claims
    // and images separately, as the session expects them.
    comm::FtpSessionArgs withFiles(const QString& host)
    {
        comm::FtpSessionArgs a = argsFor(host);
        for (const QString& claim : {kClaim1, kClaim2, kClaim3})
            a.toFiles << outBoxFile(claim, claimText(claim));
        for (const QString& image : {kImage1, kImage2})
            a.toXRayFiles << outBoxFile(image, QByteArray(2000, 'x'));
        return a;
    }
};

} // namespace

// Without files to send and without receiving, a session is just a connection test. It stops after
// one attempt even when the server cannot be reached, whereas real work is tried three times.
TEST_F(VidoraSession, ConnectionTestMakesOneAttemptWithOrWithoutAServer)
{
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    const QString unreachable = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    EXPECT_EQ(runSession(argsFor(server.host())),
              kTested + QStringLiteral("Connection was established on attempt # 1\r\n"));
    EXPECT_EQ(attempts(), 1);
    EXPECT_EQ(m_status.caption, QStringLiteral("Vidora Divuvur - FTP Session"));
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("1234.FINISHED"))));

    // Clears the recorded status so that the checks below see the second session alone.
    m_status = {};
    // Log names carry a stamp that is exact to the second. Without the advance both sessions would
    // share one name, and the two files expected below would be one.
    m_clock.advance(5s);
    EXPECT_EQ(runSession(argsFor(unreachable)), kTested + QStringLiteral("Unable to connect to ") +
                                                    unreachable +
                                                    QStringLiteral(": Couldn't connect to server\r\n"));
    EXPECT_EQ(attempts(), 1);
    EXPECT_EQ(filesIn(m_tree.cLogFolder).size(), 2);
}

// Three sessions with the same arguments: nothing waiting, one report waiting, and no server to
// reach.
TEST_F(VidoraSession, ReceiveOnly)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("download"));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;
    EXPECT_EQ(runSession(a), QStringLiteral("No Reports Found at this time!\r\n"));
    EXPECT_EQ(attempts(), 1);

    // The name holds the _EF marker, so the report keeps its server name in the in box and gets no
    // time stamp.
    writeAll(server.file(QStringLiteral("download/1234_EF01.SR")), "0A0B");
    m_status = {};
    m_clock.advance(5s);
    EXPECT_EQ(runSession(a), QStringLiteral("New report found: 1234_EF01.SR\r\n"));
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder), QStringList{QStringLiteral("1234_EF01.SR")});
    // A report is removed from the server once it has arrived, so the next session does not fetch
    // it again.
    EXPECT_EQ(filesIn(server.file(QStringLiteral("download"))), QStringList());

    // Unreachable: three attempts, and the summary says why nothing came.
    m_status = {};
    m_clock.advance(5s);
    a.tcFTPSite = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    EXPECT_EQ(runSession(a), QStringLiteral("Unable to connect to ") + a.tcFTPSite +
                                 QStringLiteral(": Couldn't connect to server\r\n"));
    EXPECT_EQ(attempts(), 3);
}

// Claims and images share one list in the summary but are treated differently: claims are
// encrypted and sent, images are reported as not sent and remain in the out box.
TEST_F(VidoraSession, ClaimsGoEncryptedWithAesImagesStayAndSentClaimsAreAlwaysArchived)
{
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = withFiles(server.host());
    // Both flags are set against the outcome. Claims are archived although the flag says no, and
    // images are not archived although it says yes, because none was sent.
    a.tlArchiveClaims = false;
    a.tlArchiveXRays = true;

    const QString summary = runSession(a);
    EXPECT_EQ(summary,
              QStringLiteral("The following is the status of the claim files marked to be sent:\r\n") +
                  sentLine(kClaim1, true) + sentLine(kClaim2, true) + sentLine(kClaim3, true) +
                  sentLine(kImage1, false) + sentLine(kImage2, false) + QStringLiteral("\r\n"));
    // Images never go, so the list never is all sent: three attempts, each claim sent once.
    EXPECT_EQ(attempts(), 3);
    const QStringList uploaded = filesIn(server.file(QStringLiteral("upload")));
    EXPECT_EQ(uploaded, sorted({kClaim1 + QStringLiteral(".EF"), kClaim2 + QStringLiteral(".EF"),
                                kClaim3 + QStringLiteral(".EF")}));
    // Three attempts with three claims could give nine uploads. Three show that a claim already
    // sent is left out of later attempts.
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")).size(), 3);
    // The clearinghouse decrypts with the claim file's name as pass phrase.
    for (const QString& claim : {kClaim1, kClaim2, kClaim3}) {
        // Drops the four characters of .DEN: 12342026010202_TXT.DEN gives the pass phrase
        // 12342026010202_TXT.
        const QString phrase = claim.left(claim.size() - 4);
        EXPECT_EQ(decryptEfWithOpenssl(server.file(QStringLiteral("upload/") + claim + QStringLiteral(".EF")),
                                       phrase, kIv),
                  claimText(claim))
            << claim.toStdString();
    }
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), sorted({kImage1, kImage2}));
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), sorted({kClaim1, kClaim2, kClaim3}));
    EXPECT_EQ(filesIn(m_tree.cXRayArchiveFolder), QStringList());
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Sending ") + kClaim1 + QStringLiteral(" ...")));
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Encrypting ") + m_tree.cOutBoxFolder + kClaim1 +
                                       QStringLiteral(" ...")));
    EXPECT_FALSE(summary.contains(QStringLiteral("FINISHED")));
}

// The same way as with AES, but encrypted to a public key: the upload ends in .PGP and no pass
// phrase is derived from the name. With the single claim sent there is nothing left to try, so one
// attempt is enough.
TEST_F(VidoraSession, ClaimsGoEncryptedToTheClearinghouseKeyWithGnupg)
{
    setting(keys::Pgp, QStringLiteral("Y"));
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.toFiles << outBoxFile(kClaim2, claimText(kClaim2));

    const QString summary = runSession(a);
    EXPECT_EQ(summary,
              QStringLiteral("The following is the status of the claim files marked to be sent:\r\n") +
                  sentLine(kClaim2, true) + QStringLiteral("\r\n"));
    EXPECT_EQ(attempts(), 1);
    const QString uploaded = server.file(QStringLiteral("upload/") + kClaim2 + QStringLiteral(".PGP"));
    ASSERT_TRUE(QFileInfo::exists(uploaded));
    const QString back = server.file(QStringLiteral("back.txt"));
    QString errors;
    // Decrypting with the suite's own key proves that the file was meant for that recipient, which
    // its name alone would not show.
    ASSERT_TRUE(s_gpg->gpg({QStringLiteral("-o"), back, QStringLiteral("-d"), uploaded}, &errors))
        << errors.toStdString();
    EXPECT_EQ(readAll(back), claimText(kClaim2));
    // With GnuPG the sending line shows the full path, while with AES it shows the bare file name.
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Sending ") + m_tree.cOutBoxFolder + kClaim2 +
                                       QStringLiteral(" ...")));
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), QStringList{kClaim2});
}

TEST_F(VidoraSession, EncryptionFailureLinesStayBeforeNoReportsFound)
{
    // A GnuPG home without the clearinghouse's key: every claim fails to encrypt.
    QTemporaryDir emptyHome;
    setting(keys::Pgp, QStringLiteral("Y"));
    // The folder exists but holds no keys, so encryption fails before anything is uploaded. GnuPG
    // may start background processes for this home; the gpgconf call at the end stops them so that
    // they do not outlive the folder.
    setting(keys::GpgPath, emptyHome.path());
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    server.mkdir(QStringLiteral("download"));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.toFiles << outBoxFile(kClaim1, claimText(kClaim1));
    a.tlReceiveFiles = true;

    const QString summary = runSession(a);
    const QStringList lines = summary.split(QStringLiteral("\r\n"));
    // The lines are read by index below, so a shorter summary has to end the test here.
    ASSERT_GE(lines.size(), 5) << summary.toStdString();
    EXPECT_EQ(lines[1], sentLine(kClaim1, false).chopped(2));
    EXPECT_EQ(lines[2], QString());
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], QStringLiteral("No Reports Found at this time!"));
    // Receiving ended with the first attempt; the claim was tried in all three.
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim1});
    EXPECT_EQ(filesIn(server.file(QStringLiteral("upload"))), QStringList());
    (void)os::runProcess(
        {QStringLiteral("gpgconf"),
         {QStringLiteral("--homedir"), emptyHome.path(), QStringLiteral("--kill"), QStringLiteral("all")},
         {},
         30s});
}

// A retry takes up just what is still open: the first claim is finished after one attempt, the
// second needs another.
TEST_F(VidoraSession, ClaimRefusedInTheFirstAttemptGoesInTheSecond)
{
    // The second list of faults refuses a file once and then accepts it, unlike the first list,
    // which refuses it every time.
    FtpTestServer server({{}, {kClaim2 + QStringLiteral(".EF")}, {}, {}});
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = argsFor(server.host());
    for (const QString& claim : {kClaim1, kClaim2})
        a.toFiles << outBoxFile(claim, claimText(claim));

    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim1, true)));
    EXPECT_TRUE(summary.contains(sentLine(kClaim2, true)));
    EXPECT_EQ(attempts(), 2);
    // Each claim appears once and in list order. The refused upload leaves no entry, and the first
    // claim is not sent again in the second attempt.
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")),
              (QStringList{QStringLiteral("STOR /upload/") + kClaim1 + QStringLiteral(".EF"),
                           QStringLiteral("STOR /upload/") + kClaim2 + QStringLiteral(".EF")}));
    // No encrypted copy is left beside the claims.
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
}

// Three different failures must end alike: three attempts, the claim still in the out box, nothing
// in the archive. They differ in the status text and in what the summary adds after the list.
TEST_F(VidoraSession, FaultsLeaveUnsentClaimsAndWaitingReportsInPlace)
{
    struct Case
    {
        const char* what;
        FtpTestServer::Faults faults;
        bool uploadFolder;
        QString password;
        // Part of a status text. A leading blank marks a text that occurs once in the session, as
        // the number of the third attempt does; the others recur in each of the three attempts.
        QString expectedLast;
        QString reportPart; // "%1" stands for the server
    };
    const Case cases[] = {
        {"no upload folder",
         {},
         false,
         FtpTestServer::kPassword,
         QStringLiteral("Unable to find Upload Directory!"),
         QStringLiteral("Unable to find Upload Directory!\r\n")},
        {"550 on the upload",
         {{kClaim1 + QStringLiteral(".EF")}, {}, {}, {}},
         true,
         FtpTestServer::kPassword,
         QStringLiteral("File Transfer WAS NOT Successful!"),
         {}},
        {"refused login",
         {},
         true,
         QStringLiteral("wrong"),
         QStringLiteral(" Attempt # 3"),
         QStringLiteral("Login refused by %1.\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server for each case, so that folders and faults of the case before have no
        // influence.
        FtpTestServer server(c.faults);
        if (c.uploadFolder)
            server.mkdir(QStringLiteral("upload"));
        comm::FtpSessionArgs a = argsFor(server.host());
        a.toFiles << outBoxFile(kClaim1, claimText(kClaim1));
        a.tcPassword = c.password;
        m_status = {};
        // replace also works on a text without a %1 and on an empty one, where QString::arg would
        // print a warning.
        EXPECT_EQ(runSession(a),
                  QStringLiteral("The following is the status of the claim files marked to be sent:\r\n") +
                      sentLine(kClaim1, false) + QStringLiteral("\r\n") +
                      QString(c.reportPart).replace(QStringLiteral("%1"), server.host()));
        EXPECT_EQ(attempts(), 3);
        EXPECT_EQ(m_status.last.filter(c.expectedLast).size(), c.expectedLast.startsWith(u' ') ? 1 : 3);
        EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim1});
        EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), QStringList());
        // Gives the next case's session a different second, and with it a log name of its own.
        m_clock.advance(5s);
    }
}

// Two reports that must not reach the in box: one whose transfer breaks off, and one whose listed
// name would lead out of the folder if it were used as a path.
TEST_F(VidoraSession, BrokenDownloadAndUnsafeNames)
{
    // The third list breaks the download of a file that exists; the fourth adds a name to the
    // listing without a file behind it.
    FtpTestServer server({{}, {}, {QStringLiteral("1234A.SR")}, {QStringLiteral("1234/../x.CR")}});
    server.mkdir(QStringLiteral("download"));
    writeAll(server.file(QStringLiteral("download/1234A.SR")), QByteArray(100000, 'r'));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tlReceiveFiles = true;
    // Every attempt receives again, since one report failed; each line is said once.
    EXPECT_EQ(runSession(a),
              QStringLiteral("Report 1234/../x.CR was skipped: its name is not a plain file name.\r\n"
                             "Unable to download report 1234A.SR\r\n"));
    EXPECT_EQ(attempts(), 3);
    // Nothing may remain of the broken transfer, since a partial file would look like a received
    // report.
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder), QStringList());
    EXPECT_EQ(filesIn(m_folder.path() + QStringLiteral("Claims")), QStringList());
    // The report stays on the server because it never arrived in full, so a later session can
    // still fetch it.
    EXPECT_TRUE(QFileInfo::exists(server.file(QStringLiteral("download/1234A.SR"))));
}

// The setting is stored as text and judged as a number: 0 means active, 1 and 2 mean passive, and
// x, which is no number, behaves like 0.
TEST_F(VidoraSession, PassiveSettingChoosesTheTransferMode)
{
    struct Case
    {
        QString passive;
        bool passiveMode;
    };
    for (const Case& c : {Case{QStringLiteral("0"), false}, Case{QStringLiteral("1"), true},
                          Case{QStringLiteral("2"), true}, Case{QStringLiteral("x"), false}}) {
        SCOPED_TRACE(c.passive.toStdString());
        setting(keys::Passive, c.passive);
        // A new server starts with an empty event list, so the commands counted below belong to
        // this case.
        FtpTestServer server;
        server.mkdir(QStringLiteral("upload"));
        comm::FtpSessionArgs a = argsFor(server.host());
        a.toFiles << outBoxFile(kClaim3, claimText(kClaim3));
        EXPECT_TRUE(runSession(a).contains(sentLine(kClaim3, true)));
        // Each mode has an extended and an older command, and a client may fall back from one to
        // the other. Adding both counts makes the check independent of which was used.
        const int passive = int(server.eventsStartingWith(QStringLiteral("EPSV")).size() +
                                server.eventsStartingWith(QStringLiteral("PASV")).size());
        const int active = int(server.eventsStartingWith(QStringLiteral("EPRT")).size() +
                               server.eventsStartingWith(QStringLiteral("PORT")).size());
        EXPECT_EQ(passive > 0, c.passiveMode);
        // The opposite mode must not occur at all, so a session that silently switched over would
        // fail.
        EXPECT_EQ(active > 0, !c.passiveMode);
        m_clock.advance(5s);
    }
}

// Sending and receiving in one session share a connection, so the folder entered for the upload is
// still current when receiving starts.
TEST_F(VidoraSession, ClimbsBackToTheTopBeforeEnteringTheDownloadFolder)
{
    // Relative folders: the download folder is only found from the top.
    FtpTestServer server;
    // From claims/in the name reports would mean claims/in/reports, which does not exist. The
    // download works only if the session has gone back up first.
    server.mkdir(QStringLiteral("claims/in"));
    server.mkdir(QStringLiteral("reports"));
    writeAll(server.file(QStringLiteral("reports/1234A.CR")), "CONFIRMATION A\r\n");
    comm::FtpSessionArgs a = argsFor(server.host());
    a.tcFTPUploadFolder = QStringLiteral("claims/in");
    a.tcFTPDownloadFolder = QStringLiteral("reports");
    a.tlReceiveFiles = true;
    a.toFiles << outBoxFile(kClaim3, claimText(kClaim3));

    const QString summary = runSession(a);
    // The list of claims ends with a blank line, and the news about reports follows it.
    EXPECT_EQ(summary,
              QStringLiteral("The following is the status of the claim files marked to be sent:\r\n") +
                  sentLine(kClaim3, true) + QStringLiteral("\r\nNew report found: 1234A.CR\r\n"));
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Moving to top directory...")));
    EXPECT_TRUE(
        QFileInfo::exists(server.file(QStringLiteral("claims/in/") + kClaim3 + QStringLiteral(".EF"))));
    EXPECT_EQ(attempts(), 1);
}

// Success reported by the encryption program is not enough; the session has to see that the
// encrypted file exists and has content.
TEST_F(VidoraSession, AnEmptyEncryptedFileIsNeverSent)
{
    // A gpg that reports success but writes nothing: the claim must not go, nor be archived.
    QTemporaryDir gpgFolder;
    const QString fake = QDir(gpgFolder.path()).filePath(QStringLiteral("gpg"));
    // The script answers --list-keys with one public key line, so the search for the recipient
    // succeeds. Every call, encryption included, then ends with exit code 0 and creates no file.
    writeAll(fake, "#!/bin/sh\n"
                   "for a in \"$@\"; do\n"
                   "  if [ \"$a\" = --list-keys ]; then\n"
                   "    echo 'pub:u:255:22:0123456789ABCDEF:1700000000:::u:::scESC::::::ed25519:::0:'\n"
                   "  fi\n"
                   "done\n"
                   "exit 0\n");
    // The file needs its execute permission before the session can start it as a program.
    ASSERT_TRUE(QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
    setting(keys::Pgp, QStringLiteral("Y"));
    setting(keys::GpgPath, gpgFolder.path());
    FtpTestServer server;
    server.mkdir(QStringLiteral("upload"));
    comm::FtpSessionArgs a = argsFor(server.host());
    a.toFiles << outBoxFile(kClaim1, claimText(kClaim1));

    const QString summary = runSession(a);
    EXPECT_TRUE(summary.contains(sentLine(kClaim1, false)));
    EXPECT_TRUE(summary.contains(QStringLiteral("UNABLE TO CREATE FILE: ") + m_tree.cOutBoxFolder + kClaim1 +
                                 QStringLiteral(".PGP\r\n")))
        << summary.toStdString();
    // The upload folder must be empty, the claim must still wait in the out box and the archive
    // must not hold it; otherwise the claim would count as delivered and be lost.
    EXPECT_EQ(filesIn(server.file(QStringLiteral("upload"))), QStringList());
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList{kClaim1});
    EXPECT_EQ(filesIn(m_tree.cClaimsArchiveFolder), QStringList());
}
