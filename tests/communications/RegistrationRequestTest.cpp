#include "communications/RegistrationRequest.h"

#include "ProvidersTestSupport.h"

#include "platform/os/Clock.h"
#include "platform/xml/XmlAdapter.h"

#include <QFile>
#include <QProcess>

namespace tt::test {
namespace {

TEST(RegistrationNames, BuiltFromTheCustomerTheDayAndThePractice)
{
    auto names = comm::registrationNames(QStringLiteral("1234"), QDate(2026, 1, 2), 1);
    ASSERT_OK(names);
    EXPECT_EQ(names->request, QStringLiteral("12342026010201.ERQ"));
    EXPECT_EQ(names->response, QStringLiteral("12342026010201_EF.ERS"));
    for (const char* refused : {"", "   ", "12*", "1?34"})
        EXPECT_FALSE(comm::registrationNames(QString::fromLatin1(refused), QDate(2026, 1, 2), 1)) << refused;
}

TEST(RegistrationTaxIds, EmployerAndSocialSecurityForms)
{
    const struct
    {
        const char* in;
        const char* eid;
        const char* ssn;
    } cases[] = {
        {"123456789", "12-3456789 ", "123-45-6789"},
        {"12-3456789", "12-3456789 ", "123-45-6789"},
        {"123-45-6789", "12-3456789 ", "123-45-6789"},
        {"1234567890123", "12-34567890", "123-45-6789"}, // cut to 11; the last group is 6 to 9
        {"12345", "12-345     ", "123-45-"},
        {"", "-          ", "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comm::MakeEID(QString::fromLatin1(c.in)), QString::fromLatin1(c.eid)) << c.in;
        EXPECT_EQ(comm::MakeSSN(QString::fromLatin1(c.in)), QString::fromLatin1(c.ssn)) << c.in;
    }
}

class RegistrationRequestTest : public ProvidersFixture
{
protected:
    void SetUp() override
    {
        ProvidersFixture::SetUp();
        m_ws = Workstation::open();
        data::WorkArea& site = m_ws.table("SiteInfo");
        ASSERT_OK(site.GoTop());
        ASSERT_OK(site.Replace({{QStringLiteral("cSiteName"), Value("SMILES & <SONS>")},
                                {QStringLiteral("cAddress1"), Value("1 MAIN ST")},
                                {QStringLiteral("cCity"), Value("SPRINGFIELD")},
                                {QStringLiteral("cState"), Value("IL")},
                                {QStringLiteral("cZip"), Value("62701-1234")},
                                {QStringLiteral("cPhone"), Value("217-555-0100")},
                                {QStringLiteral("cCustomerId"), Value("1234")},
                                {QStringLiteral("cContact"), Value("PAT LEE")},
                                {QStringLiteral("cEmail"), Value("PAT@SMILES.EXAMPLE")},
                                {QStringLiteral("cTaxId"), Value("123456789")},
                                {QStringLiteral("cTaxInd"), Value("E")},
                                {QStringLiteral("cNPI"), Value("1234567893")},
                                {QStringLiteral("cModem"), Value("217-555-0101")}}));
        data::WorkArea& p = m_ws.table("Providers");
        // Sent: a dentist with a tax id, an SSN typed through its mask and a known specialty.
        addProvider(p, {.key = 3,
                        .first = QString::fromUtf8("JOS\xc3\x89"),
                        .mi = QStringLiteral("Q"),
                        .last = QString::fromUtf8("PE\xc3\x91"
                                                  "A"),
                        .generation = QStringLiteral("Jr"),
                        .degree = QStringLiteral("DDS"),
                        .taxId = QStringLiteral("987654321"),
                        .ssn = QStringLiteral("987-65-4321"),
                        .specialty = QStringLiteral("GP"),
                        .chProvId = QStringLiteral("A1"),
                        .npi = QStringLiteral("1111111111"),
                        .licence = QStringLiteral("LIC<1>"),
                        .subCode = QStringLiteral("SUB&1")});
        // Sent: tax id stored as the SSN (so sent as none), no specialty known.
        addProvider(p, {.key = 1,
                        .first = QStringLiteral("ANN"),
                        .last = QStringLiteral("O'HARE & CO"),
                        .taxId = QStringLiteral("555443333"),
                        .ssn = QStringLiteral("555443333"),
                        .specialty = QStringLiteral("ZZZ")});
        // Sent: an SSN box left empty through its mask holds dashes only.
        addProvider(p, {.key = 5,
                        .first = QStringLiteral("CID"),
                        .last = QStringLiteral("NG"),
                        .taxId = QStringLiteral("112223333"),
                        .ssn = QStringLiteral("   -  -"),
                        .specialty = QStringLiteral("GEN")});
        // Not sent: a dentist without tax id, a hygienist, a deleted dentist.
        addProvider(p, {.key = 2, .first = QStringLiteral("BOB"), .last = QStringLiteral("NOTAX")});
        addProvider(p, {.key = 4,
                        .first = QStringLiteral("HAL"),
                        .last = QStringLiteral("HYG"),
                        .type = QStringLiteral("H1"),
                        .taxId = QStringLiteral("444444444")});
        addProvider(p, {.key = 6,
                        .first = QStringLiteral("DEL"),
                        .last = QStringLiteral("GONE"),
                        .taxId = QStringLiteral("666666666")});
        ASSERT_OK(p.Delete());
        data::WorkArea& ids = m_ws.table("ProviderIds");
        addPayerRow(ids, 1, 3, QStringLiteral("P0001"), QStringLiteral("ID-3A"), QStringLiteral("DE"),
                    QStringLiteral("ACME"));
        addPayerRow(ids, 2, 3, QStringLiteral("P0001"), QStringLiteral("ID-3A"), QStringLiteral("DE"),
                    QStringLiteral("ACME DENTAL")); // the same four values: sent once
        addPayerRow(ids, 3, 4, QStringLiteral("P0002"), QStringLiteral("H<4>"), QStringLiteral("MC"));
        addPayerRow(ids, 4, 2, QStringLiteral("P0003"), QStringLiteral("ID-2"), QStringLiteral("BC"));
        addPayerRow(ids, 5, 6, QStringLiteral("P0004"), QStringLiteral("ID-6"), QStringLiteral("BC"));
        ASSERT_OK(ids.Delete()); // a deleted payer row is not sent
    }

    os::InstantClock m_clock{QDateTime(QDate(2026, 1, 2), QTime(9, 30, 5))};
    os::ScopedClock m_scoped{m_clock};
    Workstation m_ws;
};

TEST_F(RegistrationRequestTest, TheDocumentIsTheGoldenOneByteForByte)
{
    const QString path = m_folder.file(QStringLiteral("12342026010201.ERQ"));
    auto request = comm::CreateRegistrationFile(*m_ws.session, path);
    ASSERT_OK(request);
    EXPECT_EQ(request->providers, (QSet<qint64>{1, 3, 5}));
    for (const char* cursor :
         {"crsClient", "crsSubmitter", "crsPractice", "crsProviders", "crsIdNumbers", "crsEmail"})
        EXPECT_EQ(m_ws.session->workArea(QString::fromLatin1(cursor)), nullptr) << cursor << " is closed";
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QFile golden(sourceDir() + QStringLiteral("/tests/communications/fixtures/RegistrationRequest.ERQ"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(m_folder.read(QStringLiteral("12342026010201.ERQ"))),
              QString::fromUtf8(golden.readAll()));

    // Our reader and Python's read the same rows.
    xml::XmlAdapter reader;
    ASSERT_OK(reader.loadFile(path));
    QStringList ours;
    for (const xml::XmlTable& t : reader.document().tables)
        ours << t.name + u'=' + QString::number(t.rows.size());
    EXPECT_EQ(ours.join(u' '), QStringLiteral("crsClient=1 crsSubmitter=1 crsPractice=1 crsProviders=3 "
                                              "crsIdNumbers=3 crsEmail=1"));
    const xml::XmlTable& sent = *reader.document().table(u"crsProviders");
    EXPECT_EQ(*sent.rows[0].value(u"ctaxid"), QString(16, u' '));
    EXPECT_EQ(sent.rows[0].value(u"ctaxonomy_code"), nullptr);

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
rows = [e for e in root if not e.tag.endswith('}schema')]
print(' '.join('%s=%d' % (t, sum(1 for e in rows if e.tag == t)) for t in
      ['crsClient', 'crsSubmitter', 'crsPractice', 'crsProviders', 'crsIdNumbers', 'crsEmail']))
p = [e for e in rows if e.tag == 'crsProviders']
print(repr(p[1].find('clast_name').text), repr(p[0].find('cssn').text), p[0].find('ctaxonomy_code'))
print(repr(root.find('crsClient/ccontact').text), repr(root.find('crsPractice/ctaxid').text))
)"),
                                                      path});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(python.readAllStandardOutput()),
        QStringLiteral("crsClient=1 crsSubmitter=1 crsPractice=1 crsProviders=3 crsIdNumbers=3 crsEmail=1\n"
                       "'PE\u00d1A                ' '555443333      ' None\n"
                       "'                         ' '12-3456789 '\n"));
}

TEST_F(RegistrationRequestTest, AValueTheDocumentCannotHoldWritesNoRequest)
{
    data::WorkArea& p = m_ws.table("Providers");
    ASSERT_OK(p.Go(1));
    ASSERT_OK(p.Replace(QStringLiteral("cAddress1"), Value("1 MAIN\rST")));
    const QString path = m_folder.file(QStringLiteral("12342026010201.ERQ"));
    m_folder.write(QStringLiteral("12342026010201.ERQ"), "an older request");
    auto request = comm::CreateRegistrationFile(*m_ws.session, path);
    ASSERT_FALSE(request);
    EXPECT_TRUE(request.error().message.contains(QStringLiteral("crsProviders, column caddress1")))
        << request.error().message.toStdString();
    EXPECT_EQ(m_folder.read(QStringLiteral("12342026010201.ERQ")), "an older request");
    EXPECT_EQ(m_ws.session->workArea(u"crsProviders"), nullptr);
}

} // namespace
} // namespace tt::test
