#pragma once

#include "communications/ClaimsFolderTree.h"
#include "communications/SessionPrograms.h"
#include "communications/SessionStatusWindow.h"
#include "communications/TavrelTransCore.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "tests/support/LoopbackScript.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tt::data {
class WorkArea;
}

namespace tt::test {

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The files of a folder (hidden ones too), sorted.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// The summary's line for one file marked to be sent.
inline QString sentLine(const QString& name, bool sent)
{
    return QStringLiteral("File: ") + name +
           (sent ? QStringLiteral(" was  sent") : QStringLiteral(" was NOT sent")) +
           QStringLiteral(" successfully\r\n");
}

// A clearinghouse's FTP server on loopback with a temporary root: pyftpdlib, with faults on
// request. Its events (see tests/support/ftp_test_server.py) are read with events().
class FtpTestServer
{
public:
    struct Faults
    {
        QStringList failStor;     // 550 to every STOR of these names
        QStringList failStorOnce; // 550 to the first STOR of these names
        QStringList dropRetr;     // the session closed halfway through RETR of these names
        QStringList fakeEntries;  // listed in every folder as well
    };

    static inline const QString kUser = QStringLiteral("practice");
    static inline const QString kPassword = QStringLiteral("S3cret-Pw!");

    // flags: further options of the script, as they are.
    explicit FtpTestServer(const Faults& faults = {}, const QStringList& flags = {})
        : m_script(QStringLiteral("ftp_test_server.py"), arguments(m_root.path(), faults, flags))
    {}

    bool running() const { return m_script.started(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_script.port()); }
    QString root() const { return m_root.path(); }
    QString file(const QString& relative) const { return m_root.path() + u'/' + relative; }
    void mkdir(const QString& relative) const { QDir().mkpath(file(relative)); }

    // Every event line so far.
    QStringList events() { return m_script.events(); }
    QStringList eventsStartingWith(const QString& head)
    {
        return events().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(head)));
    }

private:
    static QStringList arguments(const QString& root, const Faults& faults, const QStringList& flags)
    {
        QStringList arguments{QStringLiteral("--root"), root, QStringLiteral("--user"), kUser,
                              QStringLiteral("--password"), kPassword};
        const auto add = [&](const char* option, const QStringList& names) {
            for (const QString& n : names)
                arguments << QString::fromLatin1(option) << n;
        };
        add("--fail-stor", faults.failStor);
        add("--fail-stor-once", faults.failStorOnce);
        add("--drop-retr", faults.dropRetr);
        add("--fake-entry", faults.fakeEntries);
        return arguments << flags;
    }

    QTemporaryDir m_root;
    LoopbackScript m_script;
};

// Points the ChInfo row of the clearinghouse at the server for a registration: its site, the
// registration folder and the login, the password protected as the program stores it.
void pointRegistrationAt(data::WorkArea& chInfo, int chId, const FtpTestServer& server,
                         const QString& folder = QStringLiteral("/registration"));

// A loopback port nothing listens on.
int closedPort();

// The name of the day's claim file of that batch number for customer 1234, as intake makes it.
inline QString claimFileName(int batch)
{
    return QStringLiteral("123420260102%1_TXT.DEN").arg(batch, 2, 10, QLatin1Char('0'));
}

// A session program as the tests of both meet it: its name, the title of its summary and
// the name a claim file goes under on the server.
struct SessionProgram
{
    const char* name;
    const char* alert;
    QString (*remoteName)(const QString& claim);
};
extern const SessionProgram kExpressLaneProgram; // each claim zipped alone
extern const SessionProgram kVidoraProgram;      // each claim encrypted with AES

// The status window of the tests: every text it was given, in order, and a cancel that a
// test asks for when a given text appears.
struct StatusRecord
{
    QString caption;
    QStringList current;
    QStringList last;
    int opened = 0;
    int released = 0;
    bool cancelled = false;
    int cancelsCleared = 0;
    std::function<bool(const QString& text)> cancelWhen; // looked at for each text set
};

class RecordingStatusWindow : public comm::SessionStatusWindow
{
public:
    explicit RecordingStatusWindow(StatusRecord& record) : m_record(record) { ++m_record.opened; }
    void setCaption(const QString& caption) override { m_record.caption = caption; }
    void setCurrentProcess(const QString& text) override
    {
        m_record.current << text;
        look(text);
    }
    void setLastMessage(const QString& text) override
    {
        m_record.last << text;
        look(text);
    }
    QString currentProcess() const override { return m_record.current.value(m_record.current.size() - 1); }
    QString lastMessage() const override { return m_record.last.value(m_record.last.size() - 1); }
    bool cancelRequested() const override { return m_record.cancelled; }
    void clearCancelRequest() override
    {
        m_record.cancelled = false;
        ++m_record.cancelsCleared;
    }
    void discardKeystrokes() override {}
    void release() override { ++m_record.released; }

private:
    void look(const QString& text)
    {
        if (m_record.cancelWhen && m_record.cancelWhen(text))
            m_record.cancelled = true;
    }
    StatusRecord& m_record;
};

// A generated GnuPG key pair of the clearinghouse in a temporary home.
class GpgHome
{
public:
    GpgHome();
    ~GpgHome();
    QString path() const { return m_home.path(); }
    bool ready() const { return m_ready; }
    // gpg with this home, batch mode; the result of the run.
    bool gpg(QStringList arguments, QString* errors = nullptr) const;

private:
    QTemporaryDir m_home;
    bool m_ready = false;
};

// A fixture whose suite shares one gpg home, s_gpg (making a key pair takes a while).
template <class Fixture> class WithSuiteGpg : public Fixture
{
protected:
    static void SetUpTestSuite() { s_gpg = std::make_unique<GpgHome>(); }
    static void TearDownTestSuite() { s_gpg.reset(); }

    static inline std::unique_ptr<GpgHome> s_gpg;
};

// The settings a session reads its ciphers with, in TT.INI: GPGPATH at the home, the AES
// initialisation vector, and ENCRYPTION/PGP "N" (AES).
void useCiphers(const GpgHome& gpg, const QString& ivHex);

// Decrypts an ".EF" file with the openssl command line: AES-128-CBC, the key the MD5 of the
// pass phrase, the installation's initialisation vector, hexadecimal cipher text, blank
// padding removed.
QByteArray decryptEfWithOpenssl(const QString& efPath, const QString& passPhrase, const QString& ivHex);

// One session program run in a temporary program folder, with an instant clock, scripted
// dialogs and a recording status window, against a clearinghouse folder tree.
class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the OutBox; its full path.
    QString outBoxFile(const QString& name, const QByteArray& bytes = QByteArrayLiteral("ISA*00*~\r\n"));
    // The arguments for the server, nothing to send, no reports asked for.
    comm::FtpSessionArgs argsFor(const QString& host) const;
    // Runs a program; the summary it showed (one message box is expected).
    QString run(const QString& program, const comm::FtpSessionArgs& args, const QString& alertTitle);
    // The one session log in the log folder.
    QString sessionLog() const;
    // The attempts the last session made, as its status window showed them.
    int attempts() const { return int(m_status.last.filter(QStringLiteral(" Attempt # ")).size()); }

    static inline const QString kCustomerId = QStringLiteral("1234");

    ProgramFolder m_folder;
    os::InstantClock m_clock;
    os::ScopedClock m_installedClock{m_clock};
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<comm::TavrelTransCore> m_core;
    comm::ClaimsFolderTree m_tree;
    StatusRecord m_status;
    comm::SessionStatusWindowFactory m_previousFactory;
};

} // namespace tt::test
