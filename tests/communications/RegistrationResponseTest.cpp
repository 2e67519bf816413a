#include "communications/RegistrationResponse.h"

#include "ProvidersTestSupport.h"

#include "platform/os/Clock.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>

#include <optional>

namespace tt::test {
namespace {

const QString kEncrypted = QStringLiteral("12342026010201_EF.ERS");
const QString kDecrypted = QStringLiteral("12342026010201_20260102093005.ERS");
const QString kHeading = QStringLiteral("\r\nThe Following Providers are now registered/updated\r\n"
                                        "with Vidora Divuvur:\r\n");
const QString kCannotRead = QStringLiteral("Unable to read ") + kDecrypted +
                            QStringLiteral("\r\nPlease contact Technical Support A.S.A.P.");
const QString kCannotDecrypt = QStringLiteral("Unable to Decrypt ") + kEncrypted +
                               QStringLiteral("\r\nPlease contact Technical Support A.S.A.P.");

using Opt = std::optional<const char*>;

// A response of crsEnrollmentRS rows; a column left out is nullopt.
QByteArray response(std::initializer_list<std::pair<Opt, Opt>> rows)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RegistrationResponse>\n";
    for (const auto& [key, id] : rows) {
        doc += "  <crsEnrollmentRS>";
        if (key)
            doc += QByteArray("<isubprovid>") + *key + "</isubprovid>";
        if (id)
            doc += QByteArray("<cchproviderid>") + *id + "</cchproviderid>";
        doc += "</crsEnrollmentRS>\n";
    }
    return doc + "</RegistrationResponse>\n";
}

QByteArray nineMegabytes()
{
    QByteArray doc = "<r>";
    while (doc.size() < 9 * 1024 * 1024)
        doc += "<crsEnrollmentRS><isubprovid>1</isubprovid><cchproviderid>A1</cchproviderid></"
               "crsEnrollmentRS>\n";
    return doc + "</r>";
}

struct Case
{
    const char* name;
    QByteArray document;
    QStringList ids; // cCHProvId of providers 1, 2, 3 and 6 afterwards
    QString report;  // what the import adds to the report
    QString prompt;  // the stop message shown, if any
    QStringList inBox;
    QString crypt = QStringLiteral("Y");
    bool aes = true;
    bool wrongPassPhrase = false;
    bool blocked = false;
};

const QStringList kUnchanged{QString(), QStringLiteral("OLD2"), QStringLiteral("SAME"), QStringLiteral("X6")};
const QString kJose = QStringLiteral("   JOSE Q. PENA JR, DDS - ");

std::vector<Case> cases()
{
    return {
        {"registered, updated, the same id and an empty one",
         response({{"1", "A00001"}, {"2", "NEW2  "}, {"3", "SAME"}, {"6", ""}}),
         {QStringLiteral("A00001"), QStringLiteral("NEW2"), QStringLiteral("SAME"), QString()},
         kHeading + kJose +
             QStringLiteral("A00001 - REGISTERED.\r\n   ANN DOE - NEW2 - UPDATED\r\n"
                            "   BOB ROE, DMD - SAME - UPDATED\r\n   CID NG -  - UPDATED\r\n"),
         {},
         {}},
        {"a provider not in the request and one deleted since",
         response({{"4", "Z4"}, {"5", "Z5"}, {"1", "A1"}}),
         {QStringLiteral("A1"), QStringLiteral("OLD2"), QStringLiteral("SAME"), QStringLiteral("X6")},
         kHeading + kJose +
             QStringLiteral("A1 - REGISTERED.\r\n   Not imported: provider 4 was not in this request\r\n"
                            "   Not imported: provider 5 is no longer in the table\r\n"),
         {},
         {}},
        {"duplicates that agree and that do not",
         response({{"1", "A1"}, {"2", "B1"}, {"1", "A1"}, {"2", "B2"}}),
         {QStringLiteral("A1"), QStringLiteral("OLD2"), QStringLiteral("SAME"), QStringLiteral("X6")},
         kHeading + kJose +
             QStringLiteral("A1 - REGISTERED.\r\n   Not imported: provider 2 came with different ids\r\n"),
         {},
         {}},
        {"rows without a usable key or id",
         response({{"1", "A234567"},
                   {std::nullopt, "X"},
                   {" ", "X"},
                   {"x1", "X"},
                   {"2", std::nullopt},
                   {"3", "A&#9;B"}}),
         kUnchanged,
         kHeading +
             QStringLiteral("   Not imported: provider 1: the id \"A234567\" is longer than 6 characters\r\n"
                            "   Not imported: a row without isubprovid\r\n"
                            "   Not imported: a row without isubprovid\r\n"
                            "   Not imported: isubprovid \"x1\" is not a whole number\r\n"
                            "   Not imported: provider 2 came without cchproviderid\r\n"
                            "   Not imported: provider 3: its id holds a control character\r\n"),
         {},
         {}},
        {"an empty table its schema declares",
         "<R><xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><xsd:element "
         "name=\"R\"><xsd:complexType>"
         "<xsd:choice><xsd:element name=\"crsEnrollmentRS\"/></xsd:choice></xsd:complexType></xsd:element>"
         "</xsd:schema></R>",
         kUnchanged,
         kHeading,
         {},
         {}},
        {"another root with a schema and another table",
         "<Answer><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element "
         "name=\"x\"/></xs:schema>"
         "<crsOther><a>1</a></crsOther><CRSENROLLMENTRS><ISUBPROVID>1</ISUBPROVID><CCHPROVIDERID>A1</"
         "CCHPROVIDERID>"
         "<note>n</note></CRSENROLLMENTRS></Answer>",
         {QStringLiteral("A1"), QStringLiteral("OLD2"), QStringLiteral("SAME"), QStringLiteral("X6")},
         kHeading + kJose + QStringLiteral("A1 - REGISTERED.\r\n"),
         {},
         {}},
        {"truncated", response({{"1", "A1"}}).chopped(12), kUnchanged, {}, kCannotRead, {kDecrypted}},
        {"billion laughs",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r><crsEnrollmentRS><isubprovid>1</isubprovid>"
         "<cchproviderid>&c;</cchproviderid></crsEnrollmentRS></r>",
         kUnchanged,
         {},
         kCannotRead,
         {kDecrypted}},
        {"an external entity",
         "<!DOCTYPE r [<!ENTITY e SYSTEM "
         "\"file:///etc/hostname\">]><r><crsEnrollmentRS><isubprovid>1</isubprovid>"
         "<cchproviderid>&e;</cchproviderid></crsEnrollmentRS></r>",
         kUnchanged,
         {},
         kCannotRead,
         {kDecrypted}},
        {"nine megabytes", nineMegabytes(), kUnchanged, {}, kCannotRead, {kDecrypted}},
        {"no crsEnrollmentRS",
         "<r><crsOther><a>1</a></crsOther></r>",
         kUnchanged,
         {},
         kCannotRead,
         {kDecrypted}},
        {"CRYPT set to N",
         response({{"1", "A1"}}),
         kUnchanged,
         {},
         QStringLiteral("This terminal is not setup"),
         {kEncrypted},
         QStringLiteral("N")},
        {"no AES cipher",
         response({{"1", "A1"}}),
         kUnchanged,
         {},
         kCannotDecrypt,
         {kEncrypted},
         QStringLiteral("Y"),
         false},
        {"a wrong pass phrase",
         response({{"1", "A1"}}),
         kUnchanged,
         {},
         kCannotDecrypt,
         {kEncrypted},
         QStringLiteral("Y"),
         true,
         true},
        {"a commit another workstation blocks",
         response({{"1", "A1"}}),
         kUnchanged,
         QStringLiteral("\r\nThe provider ids could not be stored; nothing was imported.\r\n"),
         {},
         {kDecrypted},
         QStringLiteral("Y"),
         true,
         false,
         true},
    };
}

class RegistrationResponseTest : public ProvidersFixture
{
protected:
    void SetUp() override
    {
        ProvidersFixture::SetUp();
        Workstation setup = Workstation::open();
        data::WorkArea& p = setup.table("Providers");
        addProvider(p, {.key = 1,
                        .first = QStringLiteral("JOSE"),
                        .mi = QStringLiteral("Q"),
                        .last = QStringLiteral("PENA"),
                        .generation = QStringLiteral("JR"),
                        .degree = QStringLiteral("DDS")});
        addProvider(p, {.key = 2,
                        .first = QStringLiteral("ANN"),
                        .last = QStringLiteral("DOE"),
                        .chProvId = QStringLiteral("OLD2")});
        addProvider(p, {.key = 3,
                        .first = QStringLiteral("BOB"),
                        .last = QStringLiteral("ROE"),
                        .degree = QStringLiteral("DMD"),
                        .chProvId = QStringLiteral("SAME")});
        addProvider(p, {.key = 4,
                        .first = QStringLiteral("EVE"),
                        .last = QStringLiteral("OUT"),
                        .chProvId = QStringLiteral("P4")});
        addProvider(p, {.key = 5, .first = QStringLiteral("DEL"), .last = QStringLiteral("GONE")});
        ASSERT_OK(p.Delete());
        addProvider(p, {.key = 6,
                        .first = QStringLiteral("CID"),
                        .last = QStringLiteral("NG"),
                        .chProvId = QStringLiteral("X6")});
        QDir().mkpath(m_inBox);
    }

    QStringList storedIds()
    {
        Workstation w = Workstation::open();
        data::WorkArea& p = w.table("Providers");
        EXPECT_OK(p.SetOrder(QStringLiteral("ProviderId")));
        QStringList ids;
        for (int key : {1, 2, 3, 6}) {
            EXPECT_TRUE(p.Seek(Value(key), data::SeekMode::Exact).value_or(false));
            ids << p.Field(u"cCHProvId").text();
        }
        return ids;
    }

    os::InstantClock m_clock{QDateTime(QDate(2026, 1, 2), QTime(9, 30, 5))};
    os::ScopedClock m_scoped{m_clock};
    QString m_inBox = m_folder.file(QStringLiteral("Claims/VIDORA DIVUVUR/InBox"));
};

TEST_F(RegistrationResponseTest, ImportsWhatTheResponseMayChangeAndNothingOnAnyFailure)
{
    const Value ini(folders().gcIniFileName);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Back to the fixture's ids and settings.
        {
            Workstation w = Workstation::open();
            data::WorkArea& p = w.table("Providers");
            ASSERT_OK(p.SetOrder(QStringLiteral("ProviderId")));
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(p.Seek(Value(QList<int>{1, 2, 3, 6}[i]), data::SeekMode::Exact).value_or(false));
                ASSERT_OK(p.Replace(QStringLiteral("cCHProvId"), Value(kUnchanged[i])));
            }
        }
        for (const QString& f : QDir(m_inBox).entryList(QDir::Files))
            QFile::remove(QDir(m_inBox).filePath(f));
        writeSetting(keys::Crypt, Value(c.crypt), ini);
        writeSetting(keys::AesIv, Value(QStringLiteral("00000000000000000000000000000000")), ini);

        m_folder.write(QStringLiteral("response.xml"), c.document);
        auto crypt = KRTCrypt::Create();
        ASSERT_TRUE(crypt);
        crypt->SetSecretKey(c.wrongPassPhrase ? QStringLiteral("guess.ERS")
                                              : QStringLiteral("12342026010201.ERS"));
        ASSERT_TRUE(crypt->EncryptFile(m_folder.file(QStringLiteral("response.xml")),
                                       QDir(m_inBox).filePath(kEncrypted), true));
        if (!c.aes)
            writeSetting(keys::AesIv, Value(QStringLiteral("not hexadecimal")), ini);

        Workstation importing = Workstation::open(200);
        data::WorkArea& providers = importing.table("Providers");
        ASSERT_OK(providers.GoTop());
        Workstation other = Workstation::open();
        if (c.blocked)
            ASSERT_OK(other.session->beginTransaction());

        ScriptedUi ui;
        if (!c.prompt.isEmpty())
            ui.expectMessageBox(ui::kAnswerOk)
                .textContains(c.prompt)
                .title(QStringLiteral("Communications Manager Alert!"))
                .style(ui::kButtonsOk + ui::kIconStop);
        QString report = QStringLiteral("New Registration Response File found: x\r\n");
        comm::ResponseImport import{{1, 2, 3, 5, 6}, {}};
        comm::ImportRegistrationResponseFile(*importing.session, m_inBox, kEncrypted, report, import);
        if (c.blocked)
            ASSERT_OK(other.session->rollbackTransaction());

        EXPECT_EQ(report, QStringLiteral("New Registration Response File found: x\r\n") + c.report);
        EXPECT_EQ(storedIds(), c.ids);
        EXPECT_EQ(QDir(m_inBox).entryList(QDir::Files | QDir::Hidden), c.inBox);
        EXPECT_FALSE(importing.session->inTransaction());
        EXPECT_EQ(importing.session->workArea(u"crsEnrollmentRS"), nullptr);
        if (QByteArray(c.name).startsWith("another root")) {
            EXPECT_EQ(import.logNotes,
                      (QStringList{
                          QStringLiteral("The registration response's table crsOther (1 rows) was not read."),
                          QStringLiteral(
                              "The registration response's column note of CRSENROLLMENTRS was not read.")}));
        }
    }
}

} // namespace
} // namespace tt::test
