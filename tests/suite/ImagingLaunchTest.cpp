/*
 * Checks how a patient's record becomes a call of an external imaging program. The first test
 * covers the pure parts, the argument list and the id rule. The Trophy tests run a real child
 * process: a small script takes the program's place and writes its arguments and working folder to
 * run.json, which recorded() waits for and reads. Settings come from the suite globals, messages
 * are expected through ScriptedUi, and the Patients row shows what a launch stored.
 */
#include "suite/ImagingLaunch.h"

#include "libs/common/DataSessions.h"
#include "platform/os/Clock.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/SuiteGlobals.h"
#include "tests/programs/common/SuiteDataFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimeZone>

namespace tt::test {
namespace {

using suite::TrophyPatient;

// The list only says which fields are wanted. The arguments come out in the fixed order P, N, F,
// B, D, G, whatever the order or case of the letters in the list.
TEST(TrophyCommandLine, FieldsFollowTheListInTheirOwnOrder)
{
    // The blanks around the id and the names are there to be trimmed: " Smith " has to arrive as
    // -NSmith.
    const TrophyPatient p{QStringLiteral(" 0000042 "), QStringLiteral(" Smith "), QStringLiteral("Ann "),
                          QDate(1970, 3, 9), QStringLiteral("F")};
    const QString folder = QStringLiteral("/img/0000042/");
    struct Row
    {
        const char* list;
        QStringList args;
    };
    // The birth date is written as month, day and year without separators, so 9 March 1970 gives
    // -B03091970. An empty list gives no arguments at all.
    const Row rows[] = {
        {"DNF", {QStringLiteral("-NSmith"), QStringLiteral("-FAnn"), QStringLiteral("-D0000042")}},
        {"fdn", {QStringLiteral("-NSmith"), QStringLiteral("-FAnn"), QStringLiteral("-D0000042")}},
        {"", {}},
        {"GBDFNP",
         {QStringLiteral("-P/img/0000042/"), QStringLiteral("-NSmith"), QStringLiteral("-FAnn"),
          QStringLiteral("-B03091970"), QStringLiteral("-D0000042"), QStringLiteral("-GF")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(suite::trophyArguments(QString::fromLatin1(row.list), folder, p), row.args) << row.list;
    // Without a birth date the -B argument is left out altogether, not sent empty, even though the
    // list asks for it.
    TrophyPatient noBirthDate = p;
    noBirthDate.DOB.reset();
    EXPECT_EQ(suite::trophyArguments(QStringLiteral("BD"), folder, noBirthDate),
              QStringList{QStringLiteral("-D0000042")});

    // With false the id is the patient's key padded to seven digits, so 42 gives "0000042" and X9
    // is ignored; a longer key such as 123456789 is kept whole. With true it is the trimmed
    // patient number, and a blank number gives an empty id.
    EXPECT_EQ(suite::assignedImagingId(42, QStringLiteral("X9"), false), QStringLiteral("0000042"));
    EXPECT_EQ(suite::assignedImagingId(123456789, {}, false), QStringLiteral("123456789"));
    EXPECT_EQ(suite::assignedImagingId(42, QStringLiteral(" A-12 "), true), QStringLiteral("A-12"));
    EXPECT_EQ(suite::assignedImagingId(42, QStringLiteral("  "), true), QString());
}

// Sets up a working imaging configuration that each test then changes where it needs to. The
// clock, the launcher and the suite globals are shared by the whole process, so TearDown takes
// back the clock and the launcher before the fixture's members go.
class Trophy : public SuiteDataFixture
{
protected:
    void SetUp() override
    {
        SuiteDataFixture::SetUp();
        os::setClock(&clock);
        clock.setNow(QDateTime(QDate(2026, 12, 26), QTime(9, 30, 0), QTimeZone::utc()));
        SuiteGlobals& g = suiteGlobals();
        g.glExternalImaging = true;
        // The interface name is matched by its beginning and without regard to case: "trophy 6"
        // and "Trophy" launch, "XTROPHY" does not.
        g.gcExternalImagingInterface = QStringLiteral("trophy 6");
        g.gcExternalImagingImageFolder = m_folder.file(QStringLiteral("IMAGES"));
        g.gcExternalImagingFieldList = QStringLiteral("PNFD");
        g.glAssignExternalImagingId = true;
        g.gcExternalImagingApp = m_folder.file(QStringLiteral("bin/trophy.py"));
        QDir().mkpath(m_folder.file(QStringLiteral("bin")));
        // The script writes to run.json.tmp and renames it when done, so the polling test never
        // reads a half-written file. It finds the folder from its own path, not from the working
        // folder, which is one of the things recorded.
        m_folder.write(QStringLiteral("bin/trophy.py"),
                       "#!/usr/bin/python3\nimport json, os, sys\n"
                       "json.dump({'argv': sys.argv[1:], 'cwd': os.getcwd()},"
                       " open(os.path.join(os.path.dirname(sys.argv[0]), 'run.json.tmp'), 'w'))\n"
                       "os.rename(os.path.join(os.path.dirname(sys.argv[0]), 'run.json.tmp'),"
                       " os.path.join(os.path.dirname(sys.argv[0]), 'run.json'))\n");
        // The script is started as a program through its first line, so it needs the execute
        // permission.
        QFile::setPermissions(g.gcExternalImagingApp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // The clock is a member of this fixture, so the global pointer to it is cleared before it
        // is destroyed.
        os::setClock(nullptr);
        suite::setDexisLauncher({});
        // The launches work in the default data session; its tables are closed before the base
        // class clears up.
        fw::defaultDataSession().closeAll();
        SuiteDataFixture::TearDown();
    }
    void addPatient(int id, const QString& last, const QString& first, const QString& externalId = {})
    {
        addRow(QStringLiteral("Patients"), {{QStringLiteral("PatientId"), Value(double(id))},
                                            {QStringLiteral("LastName"), Value(last)},
                                            {QStringLiteral("FirstName"), Value(first)},
                                            {QStringLiteral("cExternal_Id"), Value(externalId)}});
    }
    // What the program recorded, once it ran (empty when it did not run within the time).
    QJsonObject recorded(int waitMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        const QString path = m_folder.file(QStringLiteral("bin/run.json"));
        // Polls every 20 ms until the file appears or the time is up. Tests that expect no launch
        // pass 300 ms, as they always wait the full time. The file is not removed afterwards, so a
        // check for no launch has to come before a successful one in the same test.
        while (!QFile::exists(path) && t.elapsed() < waitMs)
            QThread::msleep(20);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    Value patientField(int id, const char* field)
    {
        return stored(QStringLiteral("Patients"), QStringLiteral("PatientId"), Value(double(id)),
                      QString::fromLatin1(field));
    }

    os::InstantClock clock;
    ScriptedUi ui;
};

TEST_F(Trophy, HostileNamesArriveVerbatimAsSingleArguments)
{
    // The names hold a quote, a semicolon, a command substitution and something that looks like a
    // -P option. Each has to arrive inside its own argument, unchanged.
    addPatient(42, QStringLiteral("O'Brien; $(touch c)"), QStringLiteral("\"Ann\" -Pevil"));
    suite::LaunchExternalImaging(42);
    const QJsonObject run = recorded();
    ASSERT_FALSE(run.isEmpty());
    // No external id was given, so 42 becomes 0000042, which also names the image folder. The path
    // is passed as absolute and with a closing slash.
    const QString folder = QDir(m_folder.file(QStringLiteral("IMAGES/0000042"))).absolutePath() + u'/';
    EXPECT_EQ(run.value(QStringLiteral("argv")).toVariant().toStringList(),
              (QStringList{QStringLiteral("-P") + folder, QStringLiteral("-NO'Brien; $(touch c)"),
                           QStringLiteral("-F\"Ann\" -Pevil"), QStringLiteral("-D0000042")}));
    EXPECT_EQ(run.value(QStringLiteral("cwd")).toString(),
              QFileInfo(suiteGlobals().gcExternalImagingApp).absolutePath());
    EXPECT_TRUE(QDir(folder).exists());
    // A shell would have run "touch c" from the last name; no such file may turn up in the test
    // folder or beside the program.
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("c"))));
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("bin/c"))));
    // A successful launch stores the newly assigned id and the time of the call in the patient's
    // row.
    EXPECT_EQ(patientField(42, "cExternal_Id").text(), QStringLiteral("0000042"));
    EXPECT_EQ(patientField(42, "tLast_External_Call").dateTime(), clock.now());
}

TEST_F(Trophy, IdsThatWouldLeaveTheImageRootAreRefusedAndNothingIsWritten)
{
    int id = 1;
    // The ids stand for a path out of the root, a nested path and the parent folder itself. Each
    // gets its own patient, and for each the message is expected before the launch.
    for (const char* bad : {"../x", "a/b", ".."}) {
        SCOPED_TRACE(bad);
        addPatient(id, QStringLiteral("Doe"), QStringLiteral("Jo"), QString::fromLatin1(bad));
        ui.expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("cannot name an image folder"));
        suite::LaunchTrophy(id);
        EXPECT_TRUE(ui.verifyAllUsed());
        // An unset time may read back as null or as an invalid date, so either counts as not
        // written.
        EXPECT_TRUE(patientField(id, "tLast_External_Call").isNull() ||
                    !patientField(id, "tLast_External_Call").dateTime().isValid());
        ++id;
    }
    // Even the image root is absent, which shows that the id is refused before any folder is made.
    EXPECT_FALSE(QDir(m_folder.file(QStringLiteral("IMAGES"))).exists());
    EXPECT_FALSE(QDir(m_folder.file(QStringLiteral("x"))).exists());
    EXPECT_TRUE(recorded(300).isEmpty());
}

TEST_F(Trophy, RefusalsSayWhyAndStartNothing)
{
    // Neither patient has an external id, and only patient 6 has a patient number. The refusals
    // below depend on that difference.
    addPatient(5, QStringLiteral("Lee"), QStringLiteral("Kim"));
    addRow(QStringLiteral("Patients"), {{QStringLiteral("PatientId"), Value(6.0)},
                                        {QStringLiteral("LastName"), Value(QStringLiteral("Poe"))},
                                        {QStringLiteral("FirstName"), Value(QStringLiteral("Al"))},
                                        {QStringLiteral("PatientNum"), Value(QStringLiteral("P-6"))}});
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral(
            "Sorry, you can't call the Kodak Imaging Software until you first select a Patient."))
        .style(ui::kIconStop)
        .title(suiteAlertTitle());
    // Id 0 means that no patient was selected and gets its own message, unlike 77, which has no
    // row.
    suite::LaunchTrophy(0);
    ui.expectMessageBox(ui::kAnswerOk).text(QStringLiteral("Sorry, that Patient could not be found."));
    suite::LaunchTrophy(77);
    // With assignment off, an empty external id ends the launch; the number P-6 is shown in the
    // message but not used as the id.
    suiteGlobals().glAssignExternalImagingId = false;
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral(
            "Sorry, Al Poe (P-6) has not yet been assigned a TROPHY Id.\n\nPlease update Dexis "
            "ID on Patient Information screen and try again."))
        .style(ui::kIconInformation);
    suite::LaunchTrophy(6);
    // Numbers as ids: a patient without a number is not assigned one.
    suiteGlobals().glAssignExternalImagingId = true;
    // Both flags are needed for ids taken from patient numbers. Patient 5 has no number, and the
    // key is not used in its place.
    suiteGlobals().glUsePatNumbForExtImagingId = true;
    ui.expectMessageBox(ui::kAnswerOk).textContains(QStringLiteral("Lee has not yet been assigned"));
    suite::LaunchTrophy(5);
    // Patient 6 now gets past the id step with P-6 and stops at the missing folder. The id is
    // still empty in the row afterwards, so it is not stored when a launch is refused here.
    suiteGlobals().gcExternalImagingImageFolder.clear();
    ui.expectMessageBox(ui::kAnswerOk).text(QStringLiteral("Sorry, the patients' image folder is not set."));
    suite::LaunchTrophy(6);
    EXPECT_TRUE(ui.verifyAllUsed());
    EXPECT_TRUE(patientField(6, "cExternal_Id").text().isEmpty());
    EXPECT_TRUE(recorded(300).isEmpty());
}

TEST_F(Trophy, DexisWinsAndOtherInterfacesStartNothing)
{
    addPatient(9, QStringLiteral("Ng"), QStringLiteral("Bo"));
    std::vector<int> dexis;
    // The launcher captures the local vector by reference, so it must not be called after this
    // test; TearDown replaces it with an empty one.
    suite::setDexisLauncher([&](int id) { dexis.push_back(id); });
    // With this flag on, the patient goes to the Dexis launcher alone, although the Trophy
    // settings are still in place.
    suiteGlobals().glDexisInterface = true;
    suite::LaunchExternalImaging(9);
    EXPECT_EQ(dexis, std::vector<int>{9});
    suiteGlobals().glDexisInterface = false;
    suiteGlobals().gcExternalImagingInterface = QStringLiteral("XTROPHY");
    suite::LaunchExternalImaging(9);
    EXPECT_TRUE(recorded(300).isEmpty());
    suiteGlobals().gcExternalImagingInterface = QStringLiteral("Trophy");
    suite::LaunchExternalImaging(9);
    EXPECT_FALSE(recorded().isEmpty());
    // The count is still 1, so neither of the later launches went to Dexis.
    EXPECT_EQ(dexis.size(), 1u);
}

} // namespace
} // namespace tt::test
