/*
 * Opens sessions on the transporter database and gives the tests short ways to fill and read its
 * tables. Workstation::open has to succeed first, since table() works through the session and
 * database it sets; the work areas table() returns are then passed to the row writers and to
 * columnOf. Failures are recorded as test failures where they happen, and the calling test carries
 * on unless it checks for itself.
 */
#include "ProvidersTestSupport.h"

namespace tt::test {

Workstation Workstation::open(int busyTimeoutMs)
{
    Workstation w;
    auto s = data::DataSession::create({busyTimeoutMs});
    EXPECT_TRUE(s.has_value());
    // The check above only records the failure, so this return is what keeps an error from being
    // dereferenced. The caller then gets a Workstation with a null session, on which table() must
    // not be called.
    if (!s)
        return w;
    w.session = std::move(*s);
    auto db = comm::openTransporter(*w.session);
    EXPECT_TRUE(db.has_value()) << (db ? "" : db.error().message.toStdString());
    w.db = db.value_or(nullptr);
    return w;
}

data::WorkArea& Workstation::table(const char* name)
{
    const QString alias = QString::fromLatin1(name);
    // An area that is already open is returned as it stands, with its buffering, order and current
    // row, so repeated calls with one name work on the same state.
    if (data::WorkArea* open = session->workArea(alias))
        return *open;
    auto area = session->openTable(*db, alias);
    EXPECT_TRUE(area.has_value()) << (area ? "" : area.error().message.toStdString());
    return **area;
}

void addProvider(data::WorkArea& providers, const ProviderRow& r)
{
    auto added = providers.insertRow({{QStringLiteral("iProviderId"), Value(r.key)},
                                      {QStringLiteral("cFirstName"), Value(r.first)},
                                      {QStringLiteral("cMI"), Value(r.mi)},
                                      {QStringLiteral("cLastName"), Value(r.last)},
                                      {QStringLiteral("cGeneration"), Value(r.generation)},
                                      {QStringLiteral("cDegree"), Value(r.degree)},
                                      {QStringLiteral("cProviderType"), Value(r.type)},
                                      {QStringLiteral("cTaxId"), Value(r.taxId)},
                                      {QStringLiteral("cSSN"), Value(r.ssn)},
                                      {QStringLiteral("cSpecialty"), Value(r.specialty)},
                                      {QStringLiteral("cCHProvId"), Value(r.chProvId)},
                                      {QStringLiteral("cNPI"), Value(r.npi)},
                                      {QStringLiteral("cDentLicNo"), Value(r.licence)},
                                      {QStringLiteral("cBSSubCode"), Value(r.subCode)}});
    // ASSERT_TRUE leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
}

void addPayerRow(data::WorkArea& providerIds, int key, int provider, const QString& payor,
                 const QString& idNum, const QString& insuranceType, const QString& payorName)
{
    auto added = providerIds.insertRow({{QStringLiteral("iProvIdId"), Value(key)},
                                        {QStringLiteral("iProviderId"), Value(provider)},
                                        {QStringLiteral("cPayorId"), Value(payor)},
                                        {QStringLiteral("cIdNum"), Value(idNum)},
                                        {QStringLiteral("cInsurance_Type"), Value(insuranceType)},
                                        {QStringLiteral("cPayorName"), Value(payorName)}});
    ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
}

QStringList columnOf(data::WorkArea& area, const char* field)
{
    QStringList values;
    // The scan moves the area's row pointer and ends past the last row, so a caller that needs a
    // current row afterwards has to position the area again.
    EXPECT_TRUE(area.GoTop().has_value());
    while (!area.Eof()) {
        const Value v = area.Field(QString::fromLatin1(field));
        // Numbers are written as whole numbers, a fraction being dropped, so key 1 compares equal
        // to "1"; other values are taken as their text.
        values << (v.isNumber() ? QString::number(qint64(v.number())) : v.text());
        EXPECT_TRUE(area.Skip().has_value());
    }
    return values;
}

void ProvidersFixture::SetUp()
{
    ASSERT_OK(comm::ensureTransporterDatabase());
}

} // namespace tt::test
