/*
 * Builds a small practice for claim tests and offers helpers that add claims, hand the claim
 * selection to another session and write claim files to disk. SetUp fills the tables and creates
 * the cursor crsClaims in m_session; addClaim then adds rows whose keys point at that data, so it
 * needs SetUp to have finished. handOverClaims copies the cursor into the default data session and
 * closes m_session, so it belongs after the last addClaim. The file helpers work below practice
 * 1's claims root and use no crsClaims row.
 */
#include "ClaimPracticeFixture.h"

#include "libs/common/DataSessions.h"
#include "platform/data/Cursor.h"
#include "programs/common/PracticeData.h"
#include "suite/ClaimsInQueue.h"
#include "suite/checkforerrors.h"

#include <QDir>
#include <QFile>

namespace tt::test {

void ClaimPracticeFixture::SetUp()
{
    SuiteDataFixture::SetUp();
    os::setClock(&m_clock);
    ASSERT_TRUE(practice());
    addRow(QStringLiteral("Providers"),
           {{QStringLiteral("ProviderId"), 4}, {QStringLiteral("ChProvId"), "CH4"}});
    // The patients differ just in id and account number (A10 and A11), so a test that swaps one
    // for the other changes who the subscriber is and nothing else.
    for (int id : {10, 11})
        addRow(QStringLiteral("Patients"), {{QStringLiteral("PatientId"), id},
                                            {QStringLiteral("AccountNum"), QStringLiteral("A%1").arg(id)},
                                            {QStringLiteral("FirstName"), "MARY"},
                                            {QStringLiteral("LastName"), "SMITH"},
                                            {QStringLiteral("Sex"), "F"},
                                            {QStringLiteral("DOB"), QDate(1980, 5, 5)},
                                            {QStringLiteral("Address1"), "1 MAIN"},
                                            {QStringLiteral("City"), "SPRINGFIELD"},
                                            {QStringLiteral("RelSig"), true},
                                            {QStringLiteral("PaySig"), true}});
    addRow(QStringLiteral("Insurers"), {{QStringLiteral("InscoId"), 3},
                                        {QStringLiteral("PayorId"), "12345"},
                                        {QStringLiteral("nValPolIdLen1"), 9},
                                        {QStringLiteral("cPolicyIdEditType"), "N"}});
    // The detail line of addClaim meets these demands with tooth 3 and the two surfaces MO.
    addRow(QStringLiteral("ProcCodes"), {{QStringLiteral("ProcCode"), "D2150"},
                                         {QStringLiteral("lReq_Tooth"), true},
                                         {QStringLiteral("lReq_Surface"), true},
                                         {QStringLiteral("nReq_Surfaces"), 2},
                                         {QStringLiteral("cSurface_Qualifier"), "="}});
    ASSERT_OK(common(QStringLiteral("ChInfo"))
                  ->insertRow({{QStringLiteral("ChId"), 1},
                               {QStringLiteral("Name"), "Vidora Divuvur"},
                               {QStringLiteral("DentalFormatter"), "TESTFMT"}}));
    ASSERT_OK(common(QStringLiteral("SiteInfo"))->insertRow({{QStringLiteral("CustomerId"), "123456"}}));
    ASSERT_OK(common(QStringLiteral("Practice"))->insertRow({{QStringLiteral("PracticeId"), 1}}));
    // Has to exist before addClaim runs: claims() finds the cursor by this name, and
    // handOverClaims selects from it.
    ASSERT_OK(data::CreateCursor(*m_session, QStringLiteral("crsClaims"), suite::claimSelectionFields()));
}

void ClaimPracticeFixture::TearDown()
{
    // m_clock is a member of the fixture, so the global clock must stop pointing at it before the
    // fixture object is destroyed.
    os::setClock(nullptr);
    SuiteDataFixture::TearDown();
}

data::WorkArea* ClaimPracticeFixture::claims()
{
    return m_session->workArea(u"crsClaims");
}

// EXPECT rather than ASSERT, because ASSERT can be used only in functions returning void. A
// missing table is recorded as a failure and the caller receives null.
data::WorkArea* ClaimPracticeFixture::common(const QString& table)
{
    auto area = commonTable(*m_session, table);
    EXPECT_TRUE(area);
    return area ? *area : nullptr;
}

// The transaction id is derived from the claim id, so claim 7 gets TransId 70 in both ClaimDetail
// and crsClaims. claimFields reaches the crsClaims row alone: overriding ClaimId or TransId there
// leaves ClaimMaster and ClaimDetail on the default keys.
void ClaimPracticeFixture::addClaim(int claimId, const QString& claimNum,
                                    const data::FieldValues& claimFields)
{
    addRow(QStringLiteral("ClaimMaster"), {{QStringLiteral("ClaimId"), claimId},
                                           {QStringLiteral("PriSubId"), 10},
                                           {QStringLiteral("P_InscoId"), 3}});
    addRow(QStringLiteral("ClaimDetail"), {{QStringLiteral("ClaimId"), claimId},
                                           {QStringLiteral("TransId"), claimId * 10},
                                           {QStringLiteral("SeqId"), 1},
                                           {QStringLiteral("ProcCode"), "D2150"},
                                           {QStringLiteral("Tooth"), "3"},
                                           {QStringLiteral("Surface"), "MO"}});
    data::FieldValues row{{QStringLiteral("lSelected"), true},
                          {QStringLiteral("cPrimary_Claim_Type"), "D"},
                          {QStringLiteral("cSecondary_Claim_Type"), "D"},
                          {QStringLiteral("ClaimId"), claimId},
                          {QStringLiteral("ClaimNum"), claimNum},
                          {QStringLiteral("TransId"), claimId * 10},
                          {QStringLiteral("iPrimaryChId"), 1},
                          {QStringLiteral("ProviderId"), 4},
                          {QStringLiteral("PatientId"), 10},
                          {QStringLiteral("PriSubId"), 10},
                          {QStringLiteral("P_InscoId"), 3},
                          {QStringLiteral("DeliveryType"), "E"},
                          {QStringLiteral("P_GroupNum"), "G100"},
                          {QStringLiteral("P_PolicyNum"), "123456789"},
                          {QStringLiteral("Pos"), "1"},
                          {QStringLiteral("FirstName"), "MARY"},
                          {QStringLiteral("LastName"), "SMITH"},
                          {QStringLiteral("ClaimAmt"), 100.5}};
    // A field already in the row is replaced in place and a new one is appended, so no name occurs
    // twice. Passing ClaimAmt 50 replaces 100.5; if claimFields repeats a name, its last value
    // wins.
    for (const auto& [field, value] : claimFields) {
        auto same = std::find_if(row.begin(), row.end(), [&](const auto& f) { return f.first == field; });
        if (same != row.end())
            same->second = value;
        else
            row.emplace_back(field, value);
    }
    ASSERT_OK(claims()->insertRow(row));
}

void ClaimPracticeFixture::handOverClaims()
{
    data::DataSession& opener = fw::defaultDataSession();
    ASSERT_OK(OpenPractice(opener, 1));
    auto rows = data::SelectValues(*m_session, QStringLiteral("SELECT * FROM crsClaims"), {});
    ASSERT_OK(rows);
    // Made from the same field list as the source cursor, which lets the loop below pair column i
    // of SELECT * with field name i. The two cursors must keep the same field order.
    auto cursor = data::CreateCursor(opener, QStringLiteral("crsClaims"), suite::claimSelectionFields());
    ASSERT_OK(cursor);
    for (const auto& row : *rows) {
        data::FieldValues values;
        for (size_t i = 0; i < suite::claimSelectionFields().size(); ++i)
            values.emplace_back(suite::claimSelectionFields()[i].name, row[i]);
        ASSERT_OK((*cursor)->insertRow(values));
    }
    // Comes last, since the rows are read through this session.
    m_session->closeAll();
}

QByteArray ClaimPracticeFixture::claimRecord(const QString& claimNumber)
{
    // The prefix and filler take 3 + 17 = 20 bytes, so the claim number starts at offset 20. It is
    // not padded: a longer number pushes the rest of the record to the right.
    return "CA0" + QByteArray(17, 'x') + claimNumber.toLatin1() + "REST OF RECORD\r\n";
}

QString ClaimPracticeFixture::claimsRoot() const
{
    return *suite::practiceClaimsRoot(1);
}

QString ClaimPracticeFixture::writeClaimFile(const QString& relativeFolder, const QString& name,
                                             std::initializer_list<const char*> claimNumbers)
{
    // Plain concatenation: the separator has to come from the root or from relativeFolder.
    const QString folder = claimsRoot() + relativeFolder;
    QDir().mkpath(folder);
    QByteArray bytes = "HDR1 BATCH HEADER\r\n";
    for (const char* n : claimNumbers)
        bytes += claimRecord(QString::fromLatin1(n));
    // WriteOnly truncates, so a second call with the same folder and name replaces the file. The
    // destructor of f flushes and closes it on return, before the caller uses the path.
    QFile f(QDir(folder).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

} // namespace tt::test
