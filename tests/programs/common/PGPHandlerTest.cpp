#include "programs/common/PGPHandler.h"

#include "platform/os/Clock.h"
#include "platform/os/Process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

using namespace std::chrono_literals;
using tt::PGPHandler;

namespace {

const QString kClearinghouse = QStringLiteral("Vidora Divuvur");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A real GnuPG home in a temporary folder with the clearinghouse's key pair.
class PGPHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid() && m_work.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
        generateKey(kClearinghouse);
    }
    void TearDown() override
    {
        // Ends the agent gpg started for this home.
        (void)tt::os::runProcess(
            {QStringLiteral("gpgconf"),
             {QStringLiteral("--homedir"), home(), QStringLiteral("--kill"), QStringLiteral("all")},
             {},
             30s});
    }

    QString home() const { return m_home.path(); }
    QString work(const QString& name) const { return QDir(m_work.path()).filePath(name); }
    QString folder() const { return work(QStringLiteral("OutBox")); }
    QStringList folderNames() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    bool gpg(QStringList arguments)
    {
        arguments = QStringList{QStringLiteral("--homedir"), home(), QStringLiteral("--batch"),
                                QStringLiteral("--yes"), QStringLiteral("--no-tty")} +
                    arguments;
        auto r = tt::os::runProcess({QStringLiteral("gpg"), arguments, {}, 120s});
        EXPECT_TRUE(r && r->succeeded())
            << (r ? r->standardError.toStdString() : r.error().message.toStdString());
        return r && r->succeeded();
    }
    void generateKey(const QString& userId)
    {
        ASSERT_TRUE(
            gpg({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"), userId,
                 QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")}));
    }

    tt::os::InstantClock m_clock;
    tt::os::ScopedClock m_installed{m_clock};
    QTemporaryDir m_home;
    QTemporaryDir m_work;
};

} // namespace

TEST_F(PGPHandlerTest, EncryptsToTheClearinghouseKeyIntoTheTargetFolder)
{
    for (const bool deleteSource : {false, true}) {
        SCOPED_TRACE(deleteSource);
        const QByteArray claim = "ISA*00*          *00*~\r\nCLM*1*100~\r\n";
        writeFile(work(QStringLiteral("X.DEN")), claim);
        PGPHandler pgp(home());
        QString message = QStringLiteral("left from before");
        ASSERT_TRUE(
            pgp.EncryptData(kClearinghouse, work(QStringLiteral("X.DEN")), folder(), deleteSource, message))
            << message.toStdString();
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(QFile::exists(work(QStringLiteral("X.DEN"))), !deleteSource);
        EXPECT_EQ(folderNames(), QStringList{QStringLiteral("X.DEN.PGP")});

        ASSERT_TRUE(gpg({QStringLiteral("-o"), work(QStringLiteral("back")), QStringLiteral("-d"),
                         QDir(folder()).filePath(QStringLiteral("X.DEN.PGP"))}));
        EXPECT_EQ(readFile(work(QStringLiteral("back"))), claim);
        QFile::remove(work(QStringLiteral("back")));
    }
    EXPECT_EQ(m_clock.totalPaused(), 2 * 2000ms);
}

TEST_F(PGPHandlerTest, EarlierTargetIsDeletedEvenWhenTheSourceIsMissing)
{
    const QString stale = QDir(folder()).filePath(QStringLiteral("X.DEN.PGP"));
    writeFile(stale, "from an earlier run");
    PGPHandler pgp(home());
    QString message;
    EXPECT_FALSE(pgp.EncryptData(kClearinghouse, work(QStringLiteral("X.DEN")), folder(), false, message));
    EXPECT_EQ(message, QStringLiteral("SOURCE FILE ") + work(QStringLiteral("X.DEN")) +
                           QStringLiteral(" DOES NOT EXIST!"));
    EXPECT_FALSE(QFile::exists(stale));
}

TEST_F(PGPHandlerTest, RefusesWithoutExactlyOneMatchingKey)
{
    writeFile(work(QStringLiteral("X.DEN")), "claim");
    PGPHandler pgp(home());
    QString message;
    EXPECT_FALSE(pgp.EncryptData(QStringLiteral("Nobody Known"), work(QStringLiteral("X.DEN")), folder(),
                                 true, message));
    EXPECT_EQ(message, QStringLiteral("NO PUBLIC KEY MATCHES \"Nobody Known\""));

    generateKey(QStringLiteral("Vidora Divuvur (old)"));
    EXPECT_FALSE(pgp.EncryptData(kClearinghouse, work(QStringLiteral("X.DEN")), folder(), true, message));
    EXPECT_EQ(message, QStringLiteral("MORE THAN ONE PUBLIC KEY MATCHES \"Vidora Divuvur\""));
    EXPECT_TRUE(folderNames().isEmpty());
    EXPECT_TRUE(QFile::exists(work(QStringLiteral("X.DEN"))));
}

TEST_F(PGPHandlerTest, DecryptsAReportToItsUpperCaseNameWithoutPgp)
{
    const QByteArray report = "CONFIRMATION REPORT\r\nACCEPTED 2\r\n";
    writeFile(work(QStringLiteral("plain")), report);
    ASSERT_TRUE(
        gpg({QStringLiteral("--always-trust"), QStringLiteral("-r"), kClearinghouse, QStringLiteral("-o"),
             work(QStringLiteral("report.cr.pgp")), QStringLiteral("-e"), work(QStringLiteral("plain"))}));
    PGPHandler pgp(home());
    QString message = QStringLiteral("kept");
    ASSERT_TRUE(
        pgp.DecryptData(kClearinghouse, work(QStringLiteral("report.cr.pgp")), folder(), true, message));
    EXPECT_EQ(message, QStringLiteral("kept"));
    EXPECT_EQ(folderNames(), QStringList{QStringLiteral("REPORT.CR")});
    EXPECT_EQ(readFile(QDir(folder()).filePath(QStringLiteral("REPORT.CR"))), report);
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("report.cr.pgp"))));

    // Not an OpenPGP file: no output, and the source stays.
    writeFile(work(QStringLiteral("junk.pgp")), "not encrypted");
    EXPECT_FALSE(pgp.DecryptData(kClearinghouse, work(QStringLiteral("junk.pgp")), folder(), true, message));
    EXPECT_EQ(message,
              QStringLiteral("UNABLE TO CREATE FILE: ") + QDir(folder()).filePath(QStringLiteral("JUNK")));
    EXPECT_TRUE(QFile::exists(work(QStringLiteral("junk.pgp"))));
    EXPECT_EQ(folderNames(), QStringList{QStringLiteral("REPORT.CR")});

    // A name without ".PGP" decrypting into its own folder would replace its only copy.
    writeFile(QDir(folder()).filePath(QStringLiteral("R.SR")), "only copy");
    EXPECT_FALSE(pgp.DecryptData(kClearinghouse, QDir(folder()).filePath(QStringLiteral("R.SR")), folder(),
                                 true, message));
    EXPECT_EQ(readFile(QDir(folder()).filePath(QStringLiteral("R.SR"))), QByteArray("only copy"));
}

TEST_F(PGPHandlerTest, GpgThatHangsIsEndedAtTheTimeLimit)
{
    // Stands in for a gpg that never ends: it answers the key listing, then waits forever.
    QTemporaryDir gpgFolder;
    const QString fake = QDir(gpgFolder.path()).filePath(QStringLiteral("gpg"));
    writeFile(fake,
              "#!/bin/sh\n"
              "for a in \"$@\"; do\n"
              "  if [ \"$a\" = --list-keys ]; then\n"
              "    echo 'pub:u:255:22:0123456789ABCDEF:1700000000:::u:::scESC::::::ed25519:::0:'; exit 0\n"
              "  fi\n"
              "done\n"
              "sleep 60 & echo $! > \"$(dirname \"$0\")/sleeper.pid\"; wait\n");
    ASSERT_TRUE(QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
    writeFile(work(QStringLiteral("X.DEN")), "claim");

    PGPHandler pgp(gpgFolder.path());
    EXPECT_EQ(pgp.gpgProgram(), fake);
    pgp.setTimeLimit(500ms);
    QString message;
    EXPECT_FALSE(pgp.EncryptData(kClearinghouse, work(QStringLiteral("X.DEN")), folder(), true, message));
    EXPECT_EQ(message, QStringLiteral("UNABLE TO CREATE FILE: ") +
                           QDir(folder()).filePath(QStringLiteral("X.DEN.PGP")));
    EXPECT_TRUE(folderNames().isEmpty());
    EXPECT_TRUE(QFile::exists(work(QStringLiteral("X.DEN"))));

    const qint64 sleeper =
        readFile(QDir(gpgFolder.path()).filePath(QStringLiteral("sleeper.pid"))).trimmed().toLongLong();
    ASSERT_GT(sleeper, 0);
    QElapsedTimer timer;
    timer.start();
    auto gone = [&] {
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(sleeper));
        return stat == "<missing>" || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };
    while (!gone() && timer.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(gone());
    if (!gone())
        ::kill(static_cast<pid_t>(sleeper), SIGKILL);
}

TEST_F(PGPHandlerTest, GpgThatCannotStartIsReportedToTheUser)
{
    QTemporaryDir gpgFolder;
    const QString broken = QDir(gpgFolder.path()).filePath(QStringLiteral("gpg"));
    writeFile(broken, "#!/nonexistent/interpreter\n");
    ASSERT_TRUE(QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    writeFile(work(QStringLiteral("X.DEN")), "claim");

    PGPHandler pgp(gpgFolder.path());
    QStringList shown;
    pgp.setAlertHandler([&](const QString& text, const QString& title) { shown << text << title; });
    QString message = QStringLiteral("old");
    EXPECT_FALSE(pgp.EncryptData(kClearinghouse, work(QStringLiteral("X.DEN")), folder(), true, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Unable to launch ") + broken,
                                  QStringLiteral("System Error Alert!")}));
    EXPECT_FALSE(pgp.SpawnAndWait(broken, {}));
    EXPECT_EQ(pgp.Spawn(broken, {}), 0);
}

TEST(PGPHandler, FourByteLittleEndianNumbers)
{
    EXPECT_EQ(PGPHandler::LongToStr(305419896u), QByteArray("\x78\x56\x34\x12", 4));
    EXPECT_EQ(PGPHandler::StrToLong(QByteArray("\x78\x56\x34\x12", 4)), 305419896u);
    EXPECT_EQ(PGPHandler::StrToLong(PGPHandler::LongToStr(0xFFFFFFFFu)), 0xFFFFFFFFu);
    EXPECT_EQ(PGPHandler::LongToStr(0), QByteArray(4, '\0'));
    EXPECT_EQ(PGPHandler::StrToLong(QByteArray("\x01\x02", 2)), 0x0201u);
    EXPECT_EQ(PGPHandler::StrToLong(QByteArray("\x78\x56\x34\x12\xFF", 5)), 305419896u);
}
