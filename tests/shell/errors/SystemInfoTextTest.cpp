#include "shell/errors/SystemInfoText.h"

#include "shell/errors/Masking.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tt::Value;
using namespace tt::shell;
using tt::data::FieldDef;
using tt::data::FieldInfo;
using tt::data::TagInfo;
using tt::data::WorkAreaInfo;

namespace {

FieldInfo field(FieldDef def, Value v)
{
    return FieldInfo{std::move(def), v, v, false};
}

TagInfo tag(const QString& name, const QString& expression, bool unique = false, const QString& filter = {})
{
    return TagInfo{name, expression, unique, u"REGULAR"_s, u"MACHINE"_s, filter};
}

FormProperty prop(const QString& name, const Value& value)
{
    return FormProperty{name, value, std::nullopt, false};
}

FormProperty arrayProp(const QString& name, std::vector<std::vector<Value>> rows, bool twoDimensions)
{
    return FormProperty{name, Value(), std::move(rows), twoDimensions};
}

WorkAreaInfo table(const QString& alias, int area, std::vector<FieldInfo> fields,
                   std::vector<TagInfo> tags = {}, qint64 records = 1, qint64 recno = 1)
{
    WorkAreaInfo t;
    t.alias = alias;
    t.workArea = area;
    t.path = u"/practice/DATA/Practice1/Practice.db"_s;
    t.databaseName = u"Practice"_s;
    t.recordCount = records;
    t.recno = recno;
    t.fields = std::move(fields);
    t.tags = std::move(tags);
    return t;
}

// The moment of one error in a practice product: the patients window saving, the suite's
// tables and work cursors open in its session.
SystemInfoSnapshot snapshot()
{
    SystemInfoSnapshot s;
    s.errorNumber = 1705;
    s.message = u"File access is denied."_s;
    s.line = 214;
    s.program = u"SaveData"_s;
    s.active = ActiveWindowFacts{u"frmPatients"_s, u"cmdSave"_s};
    s.sessionNumber = 3;
    MachineInfo& m = s.machine;
    m.freeDiskBytes = 52345678901;
    m.screenHeight = 1080;
    m.screenWidth = 1920;
    m.os = u"Debian GNU/Linux 12 (bookworm) (linux 6.1.0)"_s;
    m.runtimeVersion = u"Shell Demo 1.0, Qt 6.4.2"_s;
    m.startMode = 0;
    m.memoryInUseKb = 48212;
    m.memoryAvailableKb = 3981120;
    m.cpu = u"Intel(R) Xeon(R) CPU (x86_64)"_s;
    m.video = u"xcb, Virtual-1, 24 bits"_s;
    m.workstation = u"FRONTDESK # mary"_s;
    s.timeOfError = QDateTime(QDate(2026, 1, 2), QTime(16, 5, 9));
    s.frames = {
        {u"frmPatients.cmdSave.Click"_s, 88, u"void tt::suite::frmPatients::onSave()"_s},
        {u"frmPatients.SaveData"_s, 1214, u"\tbool tt::fw::de_form::SaveData()  "_s},
    };

    s.workAreas.push_back(table(
        u"PATIENTS"_s, 1,
        {field(FieldDef::integer(u"PatientId"_s), Value(1207)),
         field(FieldDef::character(u"FirstName"_s, 20), Value(u"Ann"_s)),
         field(FieldDef::character(u"LastName"_s, 30), Value(u"Whitfield"_s)),
         field(FieldDef::character(u"Name"_s, 40), Value(u"Ann Whitfield"_s)),
         field(FieldDef::character(u"SSN"_s, 11), Value(u"123-45-6789"_s)),
         field(FieldDef::character(u"Address1"_s, 40), Value(u"12 Elm Street"_s)),
         field(FieldDef::character(u"City"_s, 30), Value(u"Salem"_s)),
         field(FieldDef::character(u"State"_s, 2), Value(u"OR"_s)),
         field(FieldDef::character(u"Zip"_s, 10), Value(u"97301"_s)),
         field(FieldDef::date(u"DOB"_s), Value(QDate(1961, 7, 4))),
         field(FieldDef::date(u"LastCleaning"_s), Value(QDate(2025, 11, 3))),
         field(FieldDef::numeric(u"nBalance"_s, 10, 2), Value(1234.5)),
         field(FieldDef::numeric(u"nVisits"_s, 3), Value(12)),
         field(FieldDef::numeric(u"nTooBig"_s, 3, 1), Value(12345.0)),
         field(FieldDef::logical(u"lActive"_s), Value(true)),
         field(FieldDef::dateTime(u"LastEdit"_s), Value(QDateTime(QDate(2026, 1, 2), QTime(15, 58, 0)))),
         field(FieldDef::memo(u"mHistory"_s),
               Value(u"Allergic to latex.\r\nPrefers mornings.\r\nSee chart."_s)),
         field(FieldDef::memo(u"mComment"_s), Value(QString(100, u'x')))},
        {tag(u"PatientId"_s, u"PatientId"_s, true), tag(u"LastName"_s, u"UPPER(LastName)+UPPER(FirstName)"_s),
         tag(u"Active"_s, u"PatientId"_s, false, u"lActive"_s)},
        2417, 311));
    s.workAreas.push_back(
        table(u"INSURERS"_s, 2,
              {field(FieldDef::integer(u"InscoId"_s), Value(9)),
               field(FieldDef::character(u"InsName"_s, 40), Value(u"Pacific Dental Plan"_s)),
               field(FieldDef::character(u"Phone"_s, 14), Value(u"5035550199"_s)),
               field(FieldDef::character(u"cFTP_Password"_s, 254), Value(u"Tr0ub4dor&3"_s)),
               field(FieldDef::character(u"cPortal"_s, 254), Value(u"enc1:QUJDREVGR0g="_s))}));
    WorkAreaInfo claims = table(u"crsClaims"_s, 4,
                                {field(FieldDef::integer(u"ClaimId"_s), Value(5521)),
                                 field(FieldDef::character(u"PolicyNum"_s, 20), Value(u"PDP-88121"_s)),
                                 field(FieldDef::character(u"P_GroupName"_s, 40), Value(u"Salem Schools"_s)),
                                 field(FieldDef::logical(u"lTested"_s), Value(false))},
                                {}, 3, 2);
    claims.cursor = true;
    claims.path.clear();
    claims.databaseName.clear();
    s.workAreas.push_back(claims);
    s.workAreas.push_back(
        table(u"C_LOOKUP"_s, 5, {field(FieldDef::character(u"Descript"_s, 40), Value(u"x"_s))}));
    s.workAreas.push_back(
        table(u"USERSETTINGS"_s, 6, {field(FieldDef::character(u"UserId"_s, 4), Value(u"MARY"_s))}));
    s.workAreas.push_back(table(u"ERRORLOG"_s, 7, {field(FieldDef::memo(u"SysInfo"_s), Value(u"old"_s))}));

    s.globals = {
        {u"gcStartupFolder"_s, Value(u"/practice/"_s)},
        {u"gnRetries"_s, Value(3)},
        {u"glTrojanEligibility"_s, Value(false)},
        {u"gdOpened"_s, Value(QDate(2026, 1, 2))},
        {u"gcSupportLine"_s, Value(u"555-0100"_s), true},
        {u"gcFtpPassword"_s, Value(u"hunter2"_s)},
        {u"goApp"_s, Value::object({})},
        {u"goSplash"_s, Value()},
    };

    FormFacts patients{u"frmPatients"_s, {}, u"Insurance"_s};
    patients.properties = {
        prop(u"Name"_s, Value(u"frmPatients"_s)),
        prop(u"Caption"_s, Value(u"Patients - Ann Whitfield"_s)),
        prop(u"Height"_s, Value(600)),
        prop(u"Controls"_s, Value(12)),
        prop(u"cPassword"_s, Value(u"letmein"_s)),
        arrayProp(u"aTooth"_s,
                  {{Value(1), Value(u"A"_s)}, {Value(2), Value(u"B"_s)}, {Value(3), Value(u"C"_s)}}, true),
        arrayProp(u"aNotes"_s, {{Value(u"first"_s)}, {Value(u"second"_s)}}, false),
        prop(u"cStatus"_s, Value(QString(60, u'S'))),
    };
    s.forms.push_back(patients);
    s.forms.push_back(FormFacts{u"frmMain"_s, {prop(u"Name"_s, Value(u"frmMain"_s))}, u"ignored"_s});
    return s;
}

TEST(SystemInformation, TheTextOfAFixedMomentIsExactlyTheGoldenOne)
{
    const QByteArray text = systemInfoText(snapshot()).toUtf8();
    const QString golden = tt::test::sourceDir() + u"/tests/shell/errors/golden/system_info.txt"_s;
    if (qEnvironmentVariableIsSet("TT_WRITE_GOLDEN"))
        tt::test::writeBytes(golden, text);
    const QByteArray expected = tt::test::readBytes(golden);
    ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
    EXPECT_EQ(text, expected);

    // What must never be there, and the skipped tables.
    for (const char* hidden : {"123-45-6789", "12 Elm Street", "Salem\r", "97301", "07/04/1961", "5035550199",
                               "Tr0ub4dor", "enc1:", "PDP-88121", "Salem Schools", "555-0100", "hunter2",
                               "letmein", "C_LOOKUP", "USERSETTINGS", "ERRORLOG"})
        EXPECT_FALSE(text.contains(hidden)) << hidden;
}

TEST(SystemInformation, MaskingRules)
{
    struct Row
    {
        const char* field;
        Value value;
        bool masked;
    };
    const Row rows[] = {
        {"SSN", Value(u"1"_s), true},
        {" address2 ", Value(u"1"_s), true},
        {"NAME", Value(u"Ann"_s), true}, // part of GROUPNAME
        {"FirstName", Value(u"Ann"_s), false},
        {"LastName", Value(u"Ann"_s), false},
        {"cSMTP_Password", Value(u""_s), true},
        {"CEFTSECURITYKEY", Value(u""_s), true},
        {"cApiToken", Value(u"t"_s), true},
        {"cPassPhrase", Value(u"p"_s), true},
        {"LicenseKey", Value(u"k"_s), true},
        {"cNote", Value(u" enc1:AAAA"_s), true}, // stored protected
        {"cNote", Value(u"encoded"_s), false},
        {"nBalance", Value(3.5), false},
        {"", Value(u"x"_s), false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(masksField(QString::fromLatin1(r.field), r.value), r.masked) << r.field;

    EXPECT_TRUE(masksVariable(u"gcAnything"_s, true));
    EXPECT_TRUE(masksVariable(u"gcSmtpPassword"_s, false));
    EXPECT_TRUE(masksVariable(u"cSecretWord"_s, false));
    EXPECT_FALSE(masksVariable(u"gcStartupFolder"_s, false));
}

TEST(SystemInformation, ANumberThatDoesNotFitShowsAsterisksAndAnEmptyTableHasNoIndexPart)
{
    WorkAreaInfo t = table(u"NOTAGS"_s, 1,
                           {field(FieldDef::numeric(u"nSmall"_s, 2), Value(123)),
                            field(FieldDef::numeric(u"nRate"_s, 4, 2), Value(-12.345))},
                           {}, 0, 0);
    const QString section = GetTableData(t, 1);
    EXPECT_TRUE(section.contains(u"nSmall                         : N(2)   : **\r\n"_s))
        << section.toStdString();
    EXPECT_TRUE(section.contains(u"nRate                          : N(4,2) : -12.35\r\n"_s))
        << section.toStdString();
    EXPECT_FALSE(section.contains(u"INDEX SECTION"_s));
    EXPECT_TRUE(section.contains(u"*** Current Record #...:  0\r\n"_s));
}

} // namespace
