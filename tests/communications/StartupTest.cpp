#include "communications/Startup.h"

#include "communications/TavrelTransCore.h"
#include "communications/TransporterDatabase.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/HeldFile.h"
#include "platform/os/Process.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedUi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tt;
using namespace tt::comm;
using namespace Qt::StringLiterals;

namespace {

const QString kIni = u"TT"_s;

// The SiteInfo table of the program folder in a session of the test's own.
class SiteTable
{
public:
    SiteTable()
    {
        auto s = data::DataSession::create();
        EXPECT_TRUE(s);
        m_session = std::move(*s);
        auto db = openTransporter(*m_session);
        EXPECT_TRUE(db) << (db ? "" : db.error().message.toStdString());
        auto area = m_session->openTable(**db, u"SiteInfo"_s);
        EXPECT_TRUE(area);
        m_area = *area;
    }
    data::WorkArea& area() { return *m_area; }
    QString text(QStringView field) { return m_area->Field(field).text(); }
    void set(const data::FieldValues& values) { EXPECT_TRUE(m_area->Replace(values)); }

private:
    std::unique_ptr<data::DataSession> m_session;
    data::WorkArea* m_area = nullptr;
};

Status start(const test::ProgramFolder& folder, const QStringList& parameters = {})
{
    return startTransporter(folder.path(), parameters);
}

void setIniDefaults(const QString& customerId, const QString& claimPath)
{
    SetAppSetting(u"DEFAULTS"_s, u"CUSTOMERID"_s, customerId, kIni);
    SetAppSetting(u"DEFAULTS"_s, u"EXTERNAL_CLAIM_PATH"_s, claimPath, kIni);
}

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The environment a child start of the program runs in while the object lives: offscreen,
// its main window closing as soon as it is shown.
class TimedStartEnvironment
{
public:
    TimedStartEnvironment() : m_platform(qgetenv("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TT_QUIT_AFTER_START", "1");
    }
    ~TimedStartEnvironment()
    {
        qunsetenv("TT_QUIT_AFTER_START");
        if (m_platform.isNull())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", m_platform);
    }
    TimedStartEnvironment(const TimedStartEnvironment&) = delete;
    TimedStartEnvironment& operator=(const TimedStartEnvironment&) = delete;

private:
    const QByteArray m_platform;
};

struct CommandLineCase
{
    const char* name;
    QStringList parameters;
    bool iniDefaults; // DEFAULTS holds INIID and /ini/claims, else both empty
    QString customerId;
    QString claimPath;
    QString recordCustomerId; // goSiteInfo's; the stored one when empty
};

// The case's name in test listings.
void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupCommandLine : public ::testing::TestWithParam<CommandLineCase>
{};

// The site row holds OLDID and /old/claims before each start.
TEST_P(StartupCommandLine, StoresTheCommandLineOrTheIniDefaults)
{
    const CommandLineCase& c = GetParam();
    test::ProgramFolder folder;
    ASSERT_TRUE(start(folder));
    SiteTable().set({{u"cCustomerId"_s, u"OLDID"_s}, {u"cExternal_Claim_Path"_s, u"/old/claims"_s}});
    setIniDefaults(c.iniDefaults ? u"INIID"_s : QString(), c.iniDefaults ? u"/ini/claims"_s : QString());

    ASSERT_TRUE(start(folder, c.parameters));
    SiteTable site;
    EXPECT_EQ(site.text(u"cCustomerId"), c.customerId);
    EXPECT_EQ(site.text(u"cExternal_Claim_Path"), c.claimPath);
    EXPECT_EQ(goSiteInfo().field(u"cCustomerId").text(),
              c.recordCustomerId.isEmpty() ? c.customerId : c.recordCustomerId);
    EXPECT_EQ(goSiteInfo().field(u"cExternal_Claim_Path").text(), c.claimPath);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupCommandLine,
    ::testing::Values(
        CommandLineCase{"NoParameterIniSet", {}, true, u"INIID"_s, u"/ini/claims"_s, {}},
        CommandLineCase{"NoParameterIniEmpty", {}, false, u"OLDID"_s, u"/old/claims"_s, {}},
        CommandLineCase{"CustomerIdOnly", {u"12345"_s}, true, u"12345"_s, u"/ini/claims"_s, {}},
        CommandLineCase{"IdAndFolder", {u"12345,/drop/claims"_s}, true, u"12345"_s, u"/drop/claims"_s, {}},
        CommandLineCase{
            "IdTwoCommasFolder", {u"12345,,/drop/claims"_s}, true, u"12345"_s, u"/drop/claims"_s, {}},
        CommandLineCase{"LeadingComma", {u",/drop/claims"_s}, true, u"/drop/claims"_s, u"/ini/claims"_s, {}},
        CommandLineCase{"IdAndComma", {u"12345,"_s}, false, u"12345"_s, u"/old/claims"_s, {}},
        CommandLineCase{"BlanksStayFurtherWordsIgnored",
                        {u"12 345,/My Claims/in,extra"_s},
                        false,
                        u"12 345"_s,
                        u"/My Claims/in"_s,
                        {}},
        // The field holds 20 characters; the record object the whole id.
        CommandLineCase{"LongIdCutInTheRowOnly",
                        {u"123456789012345678901234,/c"_s},
                        false,
                        u"12345678901234567890"_s,
                        u"/c"_s,
                        u"123456789012345678901234"_s},
        CommandLineCase{"SeveralParametersCountAsNone",
                        {u"12345,/My"_s, u"Claims"_s},
                        true,
                        u"INIID"_s,
                        u"/ini/claims"_s,
                        {}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& row) { return std::string(row.param.name); });

TEST(Startup, FirstStartInAnEmptyFolderCreatesItsFilesAndLeavesTheSiteRow)
{
    test::ProgramFolder folder; // network identity "WS1 # tester"
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ASSERT_TRUE(QDir(folder.path()).isEmpty());

    ASSERT_TRUE(start(folder));

    EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(folders().gcStartupFolder, folder.path());
    EXPECT_EQ(folders().gcDefaultDataPath, folder.path() + u"DATA/"_s);
    EXPECT_EQ(folders().gcIniFileName, kIni);
    EXPECT_EQ(folder.read(u"TT.INI"_s),
              "[DLL_SETTINGS]\r\nZIP=Y\r\nCRYPT=Y\r\nFTP=Y\r\nMAIL=Y\r\n"
              "AES_IV=00000000000000000000000000000000\r\n[GNUPG_SETTINGS]\r\nGPGPATH=" +
                  toCp1252(folder.path()) +
                  "GNUPG/\r\n[COMMON]\r\nLAST_CH_SELECTED=1\r\nALLOW_XRAY_TRANSFER=N\r\n")
        << "the DEFAULTS keys are read without writing them; the main window's are seeded";
    EXPECT_EQ(folder.read(u"WS1_SETTINGS.INI"_s),
              "[COMM_SETTINGS]\r\nCOM_PORT=3\r\nDATABITS=8\r\nSTOPBITS=1\r\nPARITY=EVEN\r\n");
    EXPECT_TRUE(QFileInfo(folder.file(u"DATA/Transporter.db"_s)).isFile());

    SiteTable site;
    EXPECT_EQ(site.text(u"cCustomerId"), QString());
    EXPECT_EQ(site.text(u"cExternal_Claim_Path"), QString());
    EXPECT_EQ(goSiteInfo().fields().size(), site.area().schema().fields.size());
    EXPECT_EQ(goSiteInfo().field(u"lArchive_Claims"), site.area().Field(u"lArchive_Claims"));
    EXPECT_TRUE(goSiteInfo().field(u"lArchive_Claims").logical());
    EXPECT_TRUE(goSiteInfo().field(u"cNoSuchField").isNull());
    EXPECT_FALSE(glTrojan());
}

TEST(Startup, ASecondStartWithUnchangedDefaultsWritesNothing)
{
    test::ProgramFolder folder;
    ASSERT_TRUE(start(folder));
    setIniDefaults(u"INIID"_s, u"/ini/claims"_s);
    ASSERT_TRUE(start(folder));
    ASSERT_EQ(SiteTable().text(u"cCustomerId"), u"INIID"_s);

    const QByteArray database = digestOf(transporterDatabasePath());
    const QByteArray ini = folder.read(u"TT.INI"_s);
    ASSERT_TRUE(start(folder));
    EXPECT_EQ(digestOf(transporterDatabasePath()), database);
    EXPECT_EQ(folder.read(u"TT.INI"_s), ini);
    EXPECT_EQ(SiteTable().text(u"cExternal_Claim_Path"), u"/ini/claims"_s);
}

// The settings files a first start makes hold defaults alone and are not waited for on the
// disk; after a power cut they can be there but empty, and the next start makes them again.
TEST(Startup, SettingsFilesLeftEmptyAreSeededAgain)
{
    QString freshPath;
    QByteArray appIni, workstationIni;
    {
        test::ProgramFolder fresh;
        ASSERT_TRUE(start(fresh));
        freshPath = fresh.path();
        appIni = fresh.read(u"TT.INI"_s);
        workstationIni = fresh.read(u"WS1_SETTINGS.INI"_s);
    }
    test::ProgramFolder folder;
    folder.write(u"TT.INI"_s, {});
    folder.write(u"WS1_SETTINGS.INI"_s, {});
    ASSERT_TRUE(start(folder));
    EXPECT_EQ(folder.read(u"TT.INI"_s), appIni.replace(toCp1252(freshPath), toCp1252(folder.path())));
    EXPECT_EQ(folder.read(u"WS1_SETTINGS.INI"_s), workstationIni);
}

TEST(Startup, TrojanTellsWhetherTheNamedFolderExists)
{
    test::ProgramFolder folder;
    ASSERT_TRUE(start(folder));
    QTemporaryDir trojan;
    const QString file = folder.file(u"TT.INI"_s);
    using Row = std::pair<QString, bool>;
    for (const auto& [path, exists] :
         {Row{u"  "_s + trojan.path() + u"  "_s, true}, Row{trojan.path() + u"/missing"_s, false},
          Row{file, false}, Row{u"DATA"_s, true}, Row{QString(), false}}) {
        SiteTable().set({{u"cTrojanPath"_s, path}});
        ASSERT_TRUE(start(folder));
        EXPECT_EQ(glTrojan(), exists) << path.toStdString();
    }
}

// What a crash left: the program's unfinished temporary files in the InBox and OutBox, the
// program folder and the data folder go, and a session log that never ended goes into the
// Log folder of the clearinghouse last selected, marked as such. What a live process still
// writes stays.
TEST(Startup, AStartSettlesWhatACrashLeftBehind)
{
    test::ProgramFolder folder;
    ASSERT_TRUE(start(folder));
    SetAppSetting(u"COMMON"_s, u"LAST_CH_SELECTED"_s, u"2"_s, kIni);
    ClaimsFolderTree selected;
    ClaimsFolderTree other;
    {
        TavrelTransCore core;
        ASSERT_TRUE(core.Load());
        ASSERT_TRUE(core.SetCommProperties(1));
        other = core.claimsFolders();
        ASSERT_TRUE(core.SetCommProperties(2));
        selected = core.claimsFolders();
    }
    const QString zip = selected.cOutBoxFolder + u".X_CLAIMIMAGES.ZIP.tt~3ani8dfc2b0xd"_s;
    const QStringList left{zip, zip + u".Zx81Qa"_s, selected.cInBoxFolder + u".R_EF1.CR.tt~q1"_s,
                           other.cOutBoxFolder + u".1234562026031401_TXT.DEN.tt~7zz"_s,
                           folder.file(u".TT.INI.tt~k2"_s), folder.file(u".FormDim.tt~3c"_s),
                           folder.file(u"DATA/.Transporter.db.tt~9q"_s)};
    for (const QString& path : left)
        put(path, "partial");
    const QString liveDatabase = folder.file(u"DATA/.Transporter.db.tt~live"_s);
    const QStringList kept{selected.cOutBoxFolder + u".notes"_s, selected.cOutBoxFolder + u"A.DEN"_s,
                           liveDatabase, selected.cOutBoxFolder + u".B.DEN.tt~live"_s};
    for (const QString& path : kept)
        put(path, "kept");
    folder.write(u"LOG20260314093000.TXT"_s, "::: SESSION STARTED: 03/14/2026 09:30:00 AM\r\nConnecting");
    folder.write(u"LOG20260314100000.TXT"_s, "the session's own copy is in the Log folder");
    put(selected.cLogFolder + u"LOG20260314100000.TXT"_s, "whole, with its summary");
    folder.write(u"LOG20260314110000.TXT"_s, "a session running on another workstation");
    const os::HeldFile live = os::HeldFile::open(QFile::encodeName(folder.file(u"LOG20260314110000.TXT"_s)));
    const os::HeldFile writing = os::HeldFile::open(QFile::encodeName(kept.last()));
    const os::HeldFile building = os::HeldFile::open(QFile::encodeName(liveDatabase));
    ASSERT_EQ(live.state(), os::HeldFile::State::Held);

    ASSERT_TRUE(start(folder));

    for (const QString& path : left)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(folder.read(u"LOG20260314093000.TXT"_s), QByteArray());
    QFile moved(selected.cLogFolder + u"LOG20260314093000.TXT"_s);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "::: SESSION STARTED: 03/14/2026 09:30:00 AM\r\nConnecting\r\n"
                               "SESSION ENDED UNEXPECTEDLY\r\n");
    EXPECT_FALSE(QFile::exists(folder.file(u"LOG20260314100000.TXT"_s)));
    QFile whole(selected.cLogFolder + u"LOG20260314100000.TXT"_s);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(whole.readAll(), "whole, with its summary");
    EXPECT_TRUE(QFile::exists(folder.file(u"LOG20260314110000.TXT"_s)));
    EXPECT_TRUE(QDir(other.cLogFolder).isEmpty());
}

TEST(Startup, ASiteTableWithoutRowsStoresNothing)
{
    test::ProgramFolder folder;
    ASSERT_TRUE(start(folder));
    {
        SiteTable site;
        ASSERT_TRUE(site.area().Delete());
        ASSERT_TRUE(site.area().Pack());
    }
    setIniDefaults(u"INIID"_s, u"/ini/claims"_s);

    ASSERT_TRUE(start(folder, {u"12345,/drop/claims"_s}));
    SiteTable site;
    EXPECT_TRUE(site.area().Eof());
    EXPECT_EQ(site.area().RecCount().value_or(-1), 0);
    EXPECT_EQ(goSiteInfo().field(u"cCustomerId").text(), u"12345"_s);
    EXPECT_EQ(goSiteInfo().field(u"cExternal_Claim_Path").text(), QString());
    EXPECT_FALSE(goSiteInfo().field(u"lArchive_Claims").logical());
}

TEST(Startup, ASiteTableThatCannotOpenIsReportedAndStopsTheStart)
{
    test::ProgramFolder folder;
    folder.write(u"DATA/Transporter.db"_s, QByteArray(4096, 'x'));
    test::ScriptedUi ui;
    ui.expectMessageBox(ui::kAnswerOk)
        .textContains(u"Unable to open the site table: "_s)
        .style(ui::kButtonsOk + ui::kIconStop)
        .title(u"TavrelTran Error"_s);

    const Status started = start(folder, {u"12345"_s});
    ASSERT_FALSE(started);
    EXPECT_FALSE(started.error().message.isEmpty());
    EXPECT_TRUE(goSiteInfo().fields().empty());
    EXPECT_EQ(folder.read(u"DATA/Transporter.db"_s), QByteArray(4096, 'x'));
}

// The built program, copied into a fresh folder, makes its files there and ends when its
// main window closes.
TEST(Startup, TheProgramStartsInItsOwnFolder)
{
    test::ProgramFolder folder;
    const QString program = folder.file(u"tavreltran"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_PROGRAM), program));
    QTemporaryDir elsewhere;

    auto ran = [&] {
        const TimedStartEnvironment timed;
        return os::runProcess({program, {u"777,/drop/claims"_s}, elsewhere.path(), std::chrono::seconds(60)});
    }();
    ASSERT_TRUE(ran) << ran.error().message.toStdString();
    EXPECT_TRUE(ran->succeeded()) << ran->exitCode << " " << ran->standardError.toStdString();

    // The start-up seeds what the main window reads as it opens; the file comes out as the
    // reads one by one left it, the initialisation vector in its own section.
    EXPECT_EQ(
        folder.read(u"TT.INI"_s),
        "[DLL_SETTINGS]\r\nZIP=Y\r\nCRYPT=Y\r\nFTP=Y\r\nMAIL=Y\r\nAES_IV=00000000000000000000000000000000\r\n"
        "[GNUPG_SETTINGS]\r\nGPGPATH=" +
            toCp1252(folder.path()) +
            "GNUPG/\r\n[COMMON]\r\nLAST_CH_SELECTED=1\r\nALLOW_XRAY_TRANSFER=N\r\n");
    EXPECT_TRUE(QFileInfo(folder.file(u"DATA/Transporter.db"_s)).isFile());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing in the folder it was started from";
    SiteTable site;
    EXPECT_EQ(site.text(u"cCustomerId"), u"777"_s);
    EXPECT_EQ(site.text(u"cExternal_Claim_Path"), u"/drop/claims"_s);
}

} // namespace

// A first start killed outright while it makes its files: the next start makes what is
// missing, and its database is whole.
TEST(Startup, AFirstStartKilledAnywhereLeavesAWholeDatabaseAfterTheNextStart)
{
    const TimedStartEnvironment timed;
    for (int killAfterMs : {2, 10, 20, 35, 50, 70, 100}) {
        SCOPED_TRACE(killAfterMs);
        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath(u"tavreltran"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TT_PROGRAM), program));
        {
            QProcess killed;
            killed.setWorkingDirectory(folder.path());
            killed.start(program, {});
            ASSERT_TRUE(killed.waitForStarted(10000));
            if (!killed.waitForFinished(killAfterMs)) {
                killed.kill();
                ASSERT_TRUE(killed.waitForFinished(10000));
            }
        }
        auto ran = os::runProcess({program, {}, folder.path(), std::chrono::seconds(60)});
        ASSERT_TRUE(ran) << ran.error().message.toStdString();
        ASSERT_TRUE(ran->succeeded()) << ran->exitCode << " " << ran->standardError.toStdString();

        const QString database = QDir(folder.path()).filePath(u"DATA/Transporter.db"_s);
        auto check = os::runProcess(
            {u"sqlite3"_s, {database, u"PRAGMA integrity_check; SELECT count(*) FROM ChInfo;"_s}, {},
             std::chrono::seconds(30)});
        ASSERT_TRUE(check && check->succeeded());
        EXPECT_EQ(check->standardOutput, "ok\n2\n");
        // What the kill broke off is gone: no journal, no file under a temporary name.
        for (const QString& where : QStringList{folder.path(), folder.path() + u"/DATA"_s}) {
            const QStringList names = QDir(where).entryList(QDir::Files | QDir::Hidden);
            for (const QString& name : names)
                EXPECT_FALSE(name.endsWith(u"-journal"_s) || os::isTemporaryName(name) ||
                             (name.startsWith(u".Transporter.db."_s) && !name.endsWith(u".lock"_s)))
                    << name.toStdString();
        }
    }
}
