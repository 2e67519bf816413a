#include "platform/ftp/FtpClient.h"

#include "FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace tt::ftp::test {
namespace {

using namespace std::chrono_literals;

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FtpClientTest : public ::testing::Test
{
protected:
    // Starts the server with these flags and logs a client in.
    void connect(const QStringList& flags = {}, int passive = 1)
    {
        m_server = std::make_unique<FtpTestServer>(flags);
        ASSERT_TRUE(m_server->started()) << m_server->why().toStdString();
        setUp(m_server->hostName(), FtpTestServer::kPassword, passive);
        ASSERT_EQ(m_ftp.Connect(), 1) << m_ftp.lastError().toStdString();
    }

    void setUp(const QString& host, const QString& password, int passive = 1)
    {
        m_ftp.HostName = host;
        m_ftp.Username = FtpTestServer::kUser;
        m_ftp.Password = password;
        m_ftp.KeepSessionLog = true;
        m_ftp.Passive = passive;
        m_ftp.setConnectTimeout(5s);
        m_ftp.setStallTimeout(5s);
    }

    QString local(const QString& name) const { return QDir(m_local.path()).filePath(name); }
    QStringList localFiles() const
    {
        return QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<FtpTestServer> m_server;
    FtpClient m_ftp;
    QTemporaryDir m_local;
};

TEST_F(FtpClientTest, LogsInAndKeepsThePasswordOutOfTheLog)
{
    // The second password is a word of the server's greeting, which must stay as it is.
    for (const QString& password : {FtpTestServer::kPassword, QStringLiteral("ready")}) {
        SCOPED_TRACE(password.toStdString());
        m_server = std::make_unique<FtpTestServer>(QStringList{QStringLiteral("--password"), password});
        ASSERT_TRUE(m_server->started()) << m_server->why().toStdString();
        setUp(m_server->hostName(), password);
        ASSERT_EQ(m_ftp.Connect(), 1) << m_ftp.lastError().toStdString();
        EXPECT_EQ(m_ftp.IsConnected(), 1);
        EXPECT_EQ(m_ftp.GetCurrentRemoteDir(), QStringLiteral("/"));
        EXPECT_EQ(m_ftp.Disconnect(), 1);
        EXPECT_EQ(m_ftp.IsConnected(), 0);

        const QString log = m_ftp.SessionLog();
        EXPECT_TRUE(log.startsWith(QStringLiteral("220 pyftpdlib 1.5.7 ready.\r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("USER practice\r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("PASS ****\r\n")));
        EXPECT_EQ(log.count(QStringLiteral("****")), log.count(QStringLiteral("PASS ****")));
        EXPECT_TRUE(log.contains(QStringLiteral("230 ")));
        EXPECT_TRUE(log.endsWith(QStringLiteral("QUIT\r\n221 Goodbye.\r\n"))) << log.toStdString();
        if (password != QStringLiteral("ready")) {
            EXPECT_FALSE(log.contains(password));
        }
    }
}

TEST_F(FtpClientTest, RefusedLoginsAndBadSitesGiveZero)
{
    m_server = std::make_unique<FtpTestServer>();
    ASSERT_TRUE(m_server->started()) << m_server->why().toStdString();
    const QString wrong = QStringLiteral("wrong-Pa55word");
    const struct
    {
        QString host;
        QString password;
        bool loginRefused;
        QString failure;
    } cases[] = {
        {m_server->hostName(), wrong, true, QStringLiteral("Login denied")},
        {QStringLiteral("127.0.0.1:1"), FtpTestServer::kPassword, false,
         QStringLiteral("Couldn't connect to server")}, // nobody listens
        {QStringLiteral("ftp.example.com/in"), FtpTestServer::kPassword, false,
         QStringLiteral("The FTP site \"ftp.example.com/in\" is no host name")},
        {QStringLiteral("127.0.0.1:70000"), FtpTestServer::kPassword, false,
         QStringLiteral("The FTP site \"127.0.0.1:70000\" names no valid port")},
        {QStringLiteral("  "), FtpTestServer::kPassword, false, QStringLiteral("no FTP site is set")},
        {m_server->hostName(), FtpTestServer::kPassword + QStringLiteral("\r\nDELE x"), false,
         QStringLiteral("the user name or the password holds a control character")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        setUp(c.host, c.password);
        EXPECT_EQ(m_ftp.Connect(), 0);
        EXPECT_EQ(m_ftp.IsConnected(), 0);
        EXPECT_FALSE(m_ftp.lastError().isEmpty());
        EXPECT_EQ(m_ftp.loginRefused(), c.loginRefused);
        EXPECT_EQ(m_ftp.connectFailure(), c.failure);
        EXPECT_EQ(m_ftp.ChangeRemoteDir(QStringLiteral("/")), 0);
        EXPECT_EQ(m_ftp.lastError(), QStringLiteral("Not connected"));
    }
    const QString log = m_ftp.SessionLog();
    EXPECT_TRUE(log.contains(QStringLiteral("PASS ****\r\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("530 ")));
    EXPECT_FALSE(log.contains(wrong));
    EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), 0);
}

class FtpTransferModes : public FtpClientTest, public ::testing::WithParamInterface<int>
{};

TEST_P(FtpTransferModes, SendsAndFetchesSeveralBinaryFilesOverOneLogin)
{
    const int passive = GetParam();
    connect({}, passive);
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("CLAIM1.ZIP"), randomBytes(300 * 1024)},
        {QStringLiteral("crlf.bin"), QByteArray("a\r\nb\nc\r\0d\r\n", 12)},
        {QStringLiteral("empty.DEN"), QByteArray()},
        {QStringLiteral("Bericht_\u00e4.CR"), randomBytes(1000)},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(local(name), bytes);
        ASSERT_EQ(m_ftp.PutFile(local(name), name), 1) << m_ftp.lastError().toStdString();
        EXPECT_EQ(m_server->read(name), bytes) << name.toStdString();
    }

    m_ftp.ListPattern(QStringLiteral("*"));
    ASSERT_EQ(m_ftp.NumFilesAndDirs(), files.size());
    QTemporaryDir back;
    for (int i = 0; i < m_ftp.NumFilesAndDirs(); ++i) {
        const QString name = m_ftp.GetFilename(i);
        const auto sent =
            std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == name; });
        ASSERT_NE(sent, files.end()) << name.toStdString();
        EXPECT_EQ(m_ftp.GetSize(i), sent->second.size());
        const QString target = QDir(back.path()).filePath(name);
        ASSERT_EQ(m_ftp.GetFile(name, target), 1) << m_ftp.lastError().toStdString();
        EXPECT_EQ(readFile(target), sent->second) << name.toStdString();
    }
    EXPECT_EQ(m_ftp.IsConnected(), 1);
    m_ftp.Disconnect();

    EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), 1);
    EXPECT_EQ(m_server->count(QStringLiteral("STOR")), files.size());
    const QString log = m_ftp.SessionLog();
    EXPECT_EQ(log.contains(QStringLiteral("\r\nEPSV\r\n")), passive == 1) << log.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("\r\nEPRT |")), passive == 0);
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpTransferModes, ::testing::Values(1, 0));

class FtpListingFormats : public FtpClientTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(FtpListingFormats, ListsMatchingNamesIgnoringCaseAndKeepsTheListingWhileFilesGo)
{
    QStringList flags{QStringLiteral("--fake-entry"), QStringLiteral("../x.CR")};
    if (GetParam())
        flags << QStringLiteral("--no-mlsd");
    connect(flags);
    m_server->write(QStringLiteral("CUST1_a.CR"), "12345");
    m_server->write(QStringLiteral("cust1_b.cr"), "123");
    m_server->write(QStringLiteral("CUST1_c.SR"), "1");
    m_server->write(QStringLiteral("OTHER.CR"), "1");
    m_server->write(QStringLiteral("CUST1 spaced name.CR"), "12");
    QDir(m_server->root()).mkdir(QStringLiteral("CUST1_folder.CR"));

    m_ftp.ListPattern(QStringLiteral("CUST1*.CR"));
    EXPECT_EQ(m_ftp.ListPattern(), QStringLiteral("CUST1*.CR"));
    ASSERT_EQ(m_ftp.NumFilesAndDirs(), 4) << m_ftp.lastError().toStdString();
    QMap<QString, qint64> sizes;
    for (int i = 0; i < m_ftp.NumFilesAndDirs(); ++i)
        if (!m_ftp.isDirectory(i))
            sizes.insert(m_ftp.GetFilename(i), m_ftp.GetSize(i));
    EXPECT_EQ(sizes, (QMap<QString, qint64>{{QStringLiteral("CUST1_a.CR"), 5},
                                            {QStringLiteral("cust1_b.cr"), 3},
                                            {QStringLiteral("CUST1 spaced name.CR"), 2}}));

    // Entries stay as listed while the caller fetches and deletes them.
    ASSERT_EQ(m_ftp.DeleteRemoteFile(QStringLiteral("CUST1_a.CR")), 1) << m_ftp.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(m_server->file(QStringLiteral("CUST1_a.CR"))));
    EXPECT_EQ(m_ftp.NumFilesAndDirs(), 4);
    EXPECT_EQ(m_ftp.DeleteRemoteFile(QStringLiteral("CUST1_a.CR")), 0);
    EXPECT_EQ(m_ftp.IsConnected(), 1);

    // A name the server lists with a path in it comes back as it is, for the caller to refuse.
    m_ftp.ListPattern(QStringLiteral("*.cr"));
    QStringList names;
    for (int i = 0; i < m_ftp.NumFilesAndDirs(); ++i)
        names << m_ftp.GetFilename(i);
    EXPECT_TRUE(names.contains(QStringLiteral("../x.CR"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("OTHER.CR")));

    m_ftp.ListPattern(QStringLiteral("NOTHING*.CR"));
    EXPECT_EQ(m_ftp.NumFilesAndDirs(), 0);
    EXPECT_EQ(m_ftp.GetFilename(0), QString());
    EXPECT_EQ(m_ftp.GetSize(0), -1);
}

INSTANTIATE_TEST_SUITE_P(MlsdAndList, FtpListingFormats, ::testing::Bool());

TEST_F(FtpClientTest, ChangesFoldersAsTheServerAllowsAndSendsIntoTheCurrentOne)
{
    connect();
    QDir(m_server->root()).mkpath(QStringLiteral("in/reports"));
    QDir(m_server->root()).mkpath(QStringLiteral("up \"quoted\""));
    const struct
    {
        const char* folder;
        int result;
        const char* after;
    } steps[] = {
        {"in", 1, "/in"},
        {"reports", 1, "/in/reports"},
        {"..", 1, "/in"},
        {"nosuch", 0, "/in"},
        {"/", 1, "/"},
        {"/in/reports", 1, "/in/reports"},
        {"..", 1, "/in"},
        {"..", 1, "/"},
        {"..", 1, "/"}, // the top stays the top
        {"up \"quoted\"", 1, "/up \"quoted\""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.folder);
        EXPECT_EQ(m_ftp.ChangeRemoteDir(QString::fromUtf8(s.folder)), s.result);
        EXPECT_EQ(m_ftp.GetCurrentRemoteDir(), QString::fromUtf8(s.after));
    }
    writeFile(local(QStringLiteral("F.ZIP")), "zip");
    ASSERT_EQ(m_ftp.ChangeRemoteDir(QStringLiteral("/in/reports")), 1);
    ASSERT_EQ(m_ftp.PutFile(local(QStringLiteral("F.ZIP")), QStringLiteral("F.ZIP")), 1);
    EXPECT_EQ(m_server->read(QStringLiteral("in/reports/F.ZIP")), QByteArray("zip"));

    // No folder name can add a command of its own to the conversation.
    EXPECT_EQ(m_ftp.ChangeRemoteDir(QStringLiteral("in\r\nDELE F.ZIP")), 0);
    EXPECT_EQ(m_ftp.ChangeRemoteDir(QString()), 0);
    EXPECT_TRUE(QFile::exists(m_server->file(QStringLiteral("in/reports/F.ZIP"))));
    EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), 1);
}

TEST_F(FtpClientTest, ARefusedUploadGivesZeroAndTheNextOneGoesThrough)
{
    connect({QStringLiteral("--fail-stor"), QStringLiteral("BAD.ZIP")});
    writeFile(local(QStringLiteral("BAD.ZIP")), randomBytes(5000));
    writeFile(local(QStringLiteral("GOOD.ZIP")), randomBytes(5000));

    EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("BAD.ZIP")), QStringLiteral("BAD.ZIP")), 0);
    EXPECT_FALSE(m_ftp.lastError().isEmpty());
    EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("missing.ZIP")), QStringLiteral("missing.ZIP")), 0);
    EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("GOOD.ZIP")), QStringLiteral("GOOD.ZIP")), 1)
        << m_ftp.lastError().toStdString();

    EXPECT_FALSE(QFile::exists(m_server->file(QStringLiteral("BAD.ZIP"))));
    EXPECT_EQ(m_server->read(QStringLiteral("GOOD.ZIP")), readFile(local(QStringLiteral("GOOD.ZIP"))));
    EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), 1);
}

TEST_F(FtpClientTest, ABrokenDownloadLeavesNoFileUnderTheFinalNameAndTheReportOnTheServer)
{
    connect({QStringLiteral("--drop-retr"), QStringLiteral("CUST1_BIG.CR")});
    const QByteArray big = randomBytes(200 * 1024);
    m_server->write(QStringLiteral("CUST1_BIG.CR"), big);

    m_ftp.ListPattern(QStringLiteral("CUST1*.CR"));
    ASSERT_EQ(m_ftp.NumFilesAndDirs(), 1);
    EXPECT_EQ(m_ftp.GetFile(QStringLiteral("CUST1_BIG.CR"), local(QStringLiteral("CUST1_BIG.CR"))), 0);
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u' ').toStdString();
    EXPECT_EQ(m_server->read(QStringLiteral("CUST1_BIG.CR")), big);
    // The server dropped the session: nothing more goes until the caller connects again.
    EXPECT_EQ(m_ftp.IsConnected(), 0);
    EXPECT_EQ(m_ftp.DeleteRemoteFile(QStringLiteral("CUST1_BIG.CR")), 0);
    EXPECT_TRUE(QFile::exists(m_server->file(QStringLiteral("CUST1_BIG.CR"))));
}

TEST_F(FtpClientTest, DownloadsInTheBackgroundWhileTheCallerWaits)
{
    connect({QStringLiteral("--drop-retr"), QStringLiteral("broken.EXE")});
    const QByteArray updater = randomBytes(2 * 1024 * 1024);
    m_server->write(QStringLiteral("RUVODEDEV.EXE"), updater);
    m_server->write(QStringLiteral("broken.EXE"), randomBytes(100 * 1024));
    m_ftp.ListPattern(QStringLiteral("*.EXE"));
    ASSERT_EQ(m_ftp.NumFilesAndDirs(), 2);

    const auto waitForIt = [this] {
        QElapsedTimer waited;
        waited.start();
        while (!m_ftp.AsyncFinished() && waited.elapsed() < 30000)
            m_ftp.SleepMs(10);
    };
    ASSERT_EQ(
        m_ftp.AsyncGetFileStart(QStringLiteral("RUVODEDEV.EXE"), local(QStringLiteral("RUVODEDEV.EXE"))), 1);
    waitForIt();
    EXPECT_TRUE(m_ftp.asyncSucceeded()) << m_ftp.lastError().toStdString();
    EXPECT_EQ(m_ftp.AsyncBytesReceived(), updater.size());
    EXPECT_EQ(readFile(local(QStringLiteral("RUVODEDEV.EXE"))), updater);

    ASSERT_EQ(m_ftp.AsyncGetFileStart(QStringLiteral("broken.EXE"), local(QStringLiteral("broken.EXE"))), 1);
    waitForIt();
    EXPECT_EQ(m_ftp.AsyncFinished(), 1);
    EXPECT_FALSE(m_ftp.asyncSucceeded());
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("RUVODEDEV.EXE")});
}

TEST_F(FtpClientTest, AServerThatNeverGreetsTimesOut)
{
    QTcpServer silent; // listens, so connections are taken, but never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    setUp(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), FtpTestServer::kPassword);
    m_ftp.setConnectTimeout(1s);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(m_ftp.Connect(), 0);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(m_ftp.IsConnected(), 0);
    EXPECT_TRUE(m_ftp.lastError().contains(QStringLiteral("timed out"))) << m_ftp.lastError().toStdString();
}

TEST_F(FtpClientTest, AFailedUploadLeavesNoPartOfItOnTheServer)
{
    const struct
    {
        const char* fault;
        int logins; // the connection lost is remade to delete the part
    } cases[] = {
        {"--drop-stor-once", 2}, // the server closed the session halfway
        {"--short-stor", 1},     // it said 226 but holds half of the bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        connect({QString::fromLatin1(c.fault), QStringLiteral("CLAIM.ZIP")});
        writeFile(local(QStringLiteral("CLAIM.ZIP")), randomBytes(4 * 1024 * 1024));
        writeFile(local(QStringLiteral("NEXT.ZIP")), randomBytes(1000));

        EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("CLAIM.ZIP")), QStringLiteral("CLAIM.ZIP")), 0);
        EXPECT_TRUE(m_ftp.lastError().startsWith(QStringLiteral("Cannot send CLAIM.ZIP: ")))
            << m_ftp.lastError().toStdString();
        EXPECT_FALSE(QFile::exists(m_server->file(QStringLiteral("CLAIM.ZIP"))));
        EXPECT_TRUE(m_ftp.SessionLog().contains(
            QStringLiteral("*** The incomplete upload /CLAIM.ZIP was deleted on the server")))
            << m_ftp.SessionLog().toStdString();
        // The session goes on over the connection the clean-up left.
        EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("NEXT.ZIP")), QStringLiteral("NEXT.ZIP")), 1)
            << m_ftp.lastError().toStdString();
        EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), c.logins);
        m_ftp.Disconnect();
    }
}

TEST_F(FtpClientTest, ARefusedUploadKeepsAnEarlierFileOfThatName)
{
    // The server never began this upload, so the file it holds is not ours to delete.
    connect({QStringLiteral("--fail-stor"), QStringLiteral("SENT.ZIP")});
    m_server->write(QStringLiteral("SENT.ZIP"), "from an earlier session");
    writeFile(local(QStringLiteral("SENT.ZIP")), randomBytes(1000));
    EXPECT_EQ(m_ftp.PutFile(local(QStringLiteral("SENT.ZIP")), QStringLiteral("SENT.ZIP")), 0);
    EXPECT_EQ(m_server->read(QStringLiteral("SENT.ZIP")), QByteArray("from an earlier session"));
}

TEST_F(FtpClientTest, TheInterruptionEndsAStalledCallWithinASecond)
{
    QTcpServer silent; // takes connections but never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString stalledUpload = QStringLiteral("STALLED.ZIP");
    for (const bool greeting : {false, true}) {
        SCOPED_TRACE(greeting ? "upload that stalls" : "server that never greets");
        if (greeting) {
            connect({QStringLiteral("--stall-stor-once"), stalledUpload});
        } else {
            setUp(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), FtpTestServer::kPassword);
            m_ftp.setConnectTimeout(60s);
        }
        m_ftp.setStallTimeout(60s);
        writeFile(local(stalledUpload), randomBytes(4 * 1024 * 1024));

        // The call waits once the server has stopped reading the upload, or 700 ms into the wait
        // for the greeting; asked often meanwhile, the interruption asks for the end half a
        // second later.
        const QString partial = m_server ? m_server->file(stalledUpload) : QString();
        QElapsedTimer clock;
        QElapsedTimer sinceWait;
        QElapsedTimer sinceEnd;
        int askedWhileWaiting = 0;
        m_ftp.setInterruption([&] {
            const bool waiting = greeting ? QFileInfo(partial).size() > 0 : clock.elapsed() >= 700;
            if (!waiting)
                return false;
            if (!sinceWait.isValid())
                sinceWait.start();
            if (sinceWait.elapsed() < 500) {
                ++askedWhileWaiting;
                return false;
            }
            if (!sinceEnd.isValid())
                sinceEnd.start();
            return true;
        });
        clock.start();
        const int result = greeting ? m_ftp.PutFile(local(stalledUpload), stalledUpload) : m_ftp.Connect();
        m_ftp.setInterruption({});
        EXPECT_EQ(result, 0);
        ASSERT_TRUE(sinceEnd.isValid());
        EXPECT_LT(sinceEnd.elapsed(), 1500); // the end, and the deletion of the part
        // Asked at each short wait of the call, not once a second: a cancel (and the painting
        // of the caller's windows) never waits long.
        EXPECT_GE(askedWhileWaiting, 4);
        EXPECT_TRUE(m_ftp.lastError().endsWith(QStringLiteral("interrupted")))
            << m_ftp.lastError().toStdString();
        if (greeting) {
            EXPECT_EQ(m_server->count(QStringLiteral("STALL")), 1);
            // The broken-off part was deleted, the interruption notwithstanding.
            EXPECT_FALSE(QFile::exists(m_server->file(stalledUpload)));
            // The server keeps the connection while it holds the broken-off transfer; the
            // goodbye does not wait for it.
            clock.restart();
            m_ftp.Disconnect();
            EXPECT_LT(clock.elapsed(), 1000);
        } else {
            EXPECT_EQ(m_ftp.connectFailure(), QStringLiteral("interrupted"));
        }
    }
}

TEST_F(FtpClientTest, AServerThatStallsEndsTheCallAtTheStallTimeOut)
{
    const QString big = QStringLiteral("CUST1_BIG.CR");
    const struct
    {
        const char* what;
        QStringList flags;
        int (*call)(FtpClient& ftp, const QString& name, const QString& local);
        const char* failure;
        const char* serverEvent; // the server's word for its stall
    } cases[] = {
        {"an upload the server stops reading",
         {QStringLiteral("--stall-stor-once"), big},
         [](FtpClient& ftp, const QString& name, const QString& local) { return ftp.PutFile(local, name); },
         "Operation too slow",
         "STALL"},
        {"a download the server stops sending",
         {QStringLiteral("--stall-retr-once"), big},
         [](FtpClient& ftp, const QString& name, const QString& local) {
             ftp.ListPattern(name);
             return ftp.GetFile(name, local + QStringLiteral(".back"));
         },
         "Operation too slow",
         "STALL"},
        {"a command the server never answers",
         {QStringLiteral("--no-reply"), QStringLiteral("DELE")},
         [](FtpClient& ftp, const QString& name, const QString&) { return ftp.DeleteRemoteFile(name); },
         "response timeout",
         "SILENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        connect(c.flags);
        const QByteArray bytes = randomBytes(4 * 1024 * 1024);
        writeFile(local(big), bytes);
        if (!c.flags.contains(QStringLiteral("--stall-stor-once")))
            m_server->write(big, bytes);
        m_ftp.setStallTimeout(2s);
        // Should the time-out not end the call, this does, and the test sees "interrupted".
        QElapsedTimer clock;
        clock.start();
        m_ftp.setInterruption([&clock] { return clock.elapsed() > 30000; });

        EXPECT_EQ(c.call(m_ftp, big, local(big)), 0);
        m_ftp.setInterruption({});
        EXPECT_GE(clock.elapsed(), 1900) << "the call ended before the server had stalled for 2 s";
        EXPECT_TRUE(m_ftp.lastError().contains(QString::fromLatin1(c.failure)))
            << m_ftp.lastError().toStdString();
        EXPECT_EQ(m_server->count(QString::fromLatin1(c.serverEvent)), 1);
        EXPECT_EQ(localFiles(), QStringList{big}) << "no part of a download under its name";
        m_ftp.Disconnect();
    }
}

TEST_F(FtpClientTest, ReconnectGoesBackToTheFolderAndKeepsTheListing)
{
    connect({QStringLiteral("--drop-retr-once"), QStringLiteral("CUST1_A.CR"),
             QStringLiteral("--drop-retr-once"), QStringLiteral("CUST1_C.CR")});
    m_server->write(QStringLiteral("in/CUST1_A.CR"), randomBytes(200 * 1024));
    m_server->write(QStringLiteral("in/CUST1_B.CR"), "B");
    ASSERT_EQ(m_ftp.ChangeRemoteDir(QStringLiteral("in")), 1);
    m_ftp.ListPattern(QStringLiteral("CUST1*.CR"));
    ASSERT_EQ(m_ftp.NumFilesAndDirs(), 2);

    EXPECT_EQ(m_ftp.GetFile(QStringLiteral("CUST1_A.CR"), local(QStringLiteral("A.CR"))), 0);
    EXPECT_EQ(m_ftp.IsConnected(), 0);
    ASSERT_EQ(m_ftp.reconnect(), 1) << m_ftp.lastError().toStdString();
    EXPECT_EQ(m_ftp.reconnect(), 1); // standing: nothing more
    EXPECT_EQ(m_server->count(QStringLiteral("LOGIN")), 2);
    EXPECT_EQ(m_ftp.GetCurrentRemoteDir(), QStringLiteral("/in"));
    EXPECT_EQ(m_ftp.NumFilesAndDirs(), 2);
    for (const char* name : {"CUST1_A.CR", "CUST1_B.CR"}) {
        EXPECT_EQ(m_ftp.GetFile(QString::fromLatin1(name), local(QString::fromLatin1(name))), 1)
            << m_ftp.lastError().toStdString();
        EXPECT_EQ(readFile(local(QString::fromLatin1(name))),
                  m_server->read(QStringLiteral("in/") + QString::fromLatin1(name)));
    }

    // A folder that has gone meanwhile is no place to come back to: nothing may land
    // elsewhere.
    m_server->write(QStringLiteral("gone/CUST1_C.CR"), randomBytes(200 * 1024));
    ASSERT_EQ(m_ftp.ChangeRemoteDir(QStringLiteral("/gone")), 1);
    m_ftp.ListPattern(QStringLiteral("CUST1*.CR"));
    EXPECT_EQ(m_ftp.GetFile(QStringLiteral("CUST1_C.CR"), local(QStringLiteral("C.CR"))), 0);
    ASSERT_TRUE(QDir(m_server->file(QStringLiteral("gone"))).removeRecursively());
    EXPECT_EQ(m_ftp.reconnect(), 0);
    EXPECT_EQ(m_ftp.IsConnected(), 0);
}

} // namespace
} // namespace tt::ftp::test
