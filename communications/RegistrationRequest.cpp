#include "communications/RegistrationRequest.h"

#include "communications/FtpSessionSteps.h"
#include "communications/TransporterDatabase.h"
#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/RowScan.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/xml/XmlAdapter.h"

#include <functional>

namespace tt::comm {

namespace {

using data::FieldDef;
using Row = std::vector<Value>;

// A column of a request table typed as the transporter field it is copied from.
FieldDef copied(const char* table, const char* field, const char* column)
{
    FieldDef f = *transporterSchema().table(QString::fromLatin1(table))->field(QString::fromLatin1(field));
    f.name = QString::fromLatin1(column);
    f.caption.clear();
    return f;
}

FieldDef text(const char* column, int width)
{
    return FieldDef::character(QString::fromLatin1(column), width);
}

// One table of the request: its cursor name, columns and query, and what is done to each
// row the query gives before it goes into the cursor (false leaves the row out).
struct RequestTable
{
    QString name;
    std::vector<FieldDef> fields;
    QString sql;
    std::vector<Value> values;
    std::function<bool(Row&)> finish;
};

int indexOf(const std::vector<FieldDef>& fields, const char* column)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == QLatin1String(column))
            return int(i);
    }
    Q_ASSERT(false);
    return -1;
}

bool holdsDigit(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
}

QString withoutDashes(const QString& s)
{
    QString t = s;
    return t.remove(u'-');
}

const QString kSiteColumns = QStringLiteral(
    "cAddress1 AS caddress1, cAddress2 AS caddress2, cCity AS ccity, cState AS cstate, cZip AS czip, "
    "cPhone AS cphone");

std::vector<FieldDef> siteAddress()
{
    return {copied("SiteInfo", "cAddress1", "caddress1"), copied("SiteInfo", "cAddress2", "caddress2"),
            copied("SiteInfo", "cCity", "ccity"),         copied("SiteInfo", "cState", "cstate"),
            copied("SiteInfo", "cZip", "czip"),           copied("SiteInfo", "cPhone", "cphone")};
}

RequestTable client()
{
    std::vector<FieldDef> f{copied("SiteInfo", "cCustomerId", "customerid"),
                            copied("SiteInfo", "cSiteName", "cname")};
    for (const FieldDef& a : siteAddress())
        f.push_back(a);
    for (const FieldDef& more : std::initializer_list<FieldDef>{
             text("ccontact", 25), text("cext", 4), copied("SiteInfo", "cModem", "cmodem"),
             copied("SiteInfo", "cFax", "cfax"), FieldDef::logical(QStringLiteral("ldental")),
             text("cdentalsoftware", 30), text("cdentalversion", 8),
             FieldDef::integer(QStringLiteral("identalformatid")),
             FieldDef::logical(QStringLiteral("lmedical")), text("cmedicalsoftware", 30),
             text("cmedicalversion", 8)})
        f.push_back(more);
    return {
        QStringLiteral("crsClient"),
        f,
        QStringLiteral("SELECT cCustomerId AS customerid, cSiteName AS cname, ") + kSiteColumns +
            QStringLiteral(", '' AS ccontact, '' AS cext, cModem AS cmodem, cFax AS cfax, 1 AS ldental, "
                           "? AS cdentalsoftware, ? AS cdentalversion, 1 AS identalformatid, 0 AS lmedical, "
                           "'' AS cmedicalsoftware, '' AS cmedicalversion FROM SiteInfo"),
        {Value("TavrelTran"), Value("03.00.00")},
        {}};
}

RequestTable submitter()
{
    return {QStringLiteral("crsSubmitter"),
            {copied("SiteInfo", "cCustomerId", "csubmitternumber"), copied("SiteInfo", "cSiteName", "cname")},
            QStringLiteral("SELECT cCustomerId AS csubmitternumber, cSiteName AS cname FROM SiteInfo"),
            {},
            {}};
}

RequestTable practice()
{
    std::vector<FieldDef> f{copied("SiteInfo", "cSiteName", "cname")};
    for (const FieldDef& a : siteAddress())
        f.push_back(a);
    f.push_back(copied("SiteInfo", "cTaxId", "ctaxid"));
    f.push_back(copied("SiteInfo", "cTaxInd", "ctaxidtype"));
    f.push_back(copied("SiteInfo", "cNPI", "cnpi"));
    const int taxId = indexOf(f, "ctaxid");
    const int taxType = indexOf(f, "ctaxidtype");
    return {QStringLiteral("crsPractice"),
            f,
            QStringLiteral("SELECT cSiteName AS cname, ") + kSiteColumns +
                QStringLiteral(", cTaxId AS ctaxid, cTaxInd AS ctaxidtype, cNPI AS cnpi FROM SiteInfo"),
            {},
            [=](Row& row) {
                const QString id = row[size_t(taxId)].text();
                row[size_t(taxId)] = Value(row[size_t(taxType)].text() == u"E" ? MakeEID(id) : MakeSSN(id));
                return true;
            }};
}

RequestTable providers(const QDateTime& now)
{
    const std::vector<FieldDef> f{
        FieldDef::integer(QStringLiteral("isubprovid")),
        FieldDef::integer(QStringLiteral("iproviderid")),
        copied("Providers", "cCHProvId", "cchproviderid"),
        copied("Providers", "cFirstName", "cfirst_name"),
        copied("Providers", "cMI", "cmi"),
        copied("Providers", "cLastName", "clast_name"),
        copied("Providers", "cDegree", "ctitle"),
        copied("Providers", "cGeneration", "cgeneration"),
        copied("Providers", "cAddress1", "caddress1"),
        copied("Providers", "cAddress2", "caddress2"),
        copied("Providers", "cCity", "ccity"),
        copied("Providers", "cState", "cstate"),
        copied("Providers", "cZip", "czip"),
        copied("Providers", "cPhone", "cphone"),
        copied("Providers", "cSSN", "cssn"),
        text("ctaxid", 16),
        copied("Providers", "cNPI", "cnpi"),
        copied("SpecCodes", "TAXONOMYCODE", "ctaxonomy_code").orNull(),
        copied("Providers", "cDentLicNo", "cstatelicensenumber"),
        copied("Providers", "cSpecialty", "cspecialtycode"),
        copied("Providers", "cBSSubCode", "cbssubcode"),
        text("cwebmd_siteid", 4),
        FieldDef::dateTime(QStringLiteral("tupdated")),
    };
    const int ssn = indexOf(f, "cssn");
    const int taxId = indexOf(f, "ctaxid");
    const int updated = indexOf(f, "tupdated");
    // The taxonomy code is looked up alone, so a code listed twice never sends a provider twice.
    return {
        QStringLiteral("crsProviders"),
        f,
        QStringLiteral("SELECT p.iProviderId AS isubprovid, 0 AS iproviderid, p.cCHProvId AS cchproviderid, "
                       "p.cFirstName AS cfirst_name, p.cMI AS cmi, p.cLastName AS clast_name, "
                       "p.cDegree AS ctitle, p.cGeneration AS cgeneration, p.cAddress1 AS caddress1, "
                       "p.cAddress2 AS caddress2, p.cCity AS ccity, p.cState AS cstate, p.cZip AS czip, "
                       "p.cPhone AS cphone, p.cSSN AS cssn, p.cTaxId AS ctaxid, p.cNPI AS cnpi, "
                       "(SELECT s.TAXONOMYCODE FROM SpecCodes s WHERE s.SPECCODE = p.cSpecialty LIMIT 1) "
                       "AS ctaxonomy_code, p.cDentLicNo AS cstatelicensenumber, "
                       "p.cSpecialty AS cspecialtycode, p.cBSSubCode AS cbssubcode, '' AS cwebmd_siteid, "
                       "'' AS tupdated FROM Providers p WHERE p.cProviderType = ? ORDER BY p.iProviderId"),
        {Value("D1")},
        [=](Row& row) {
            const QString id = row[size_t(taxId)].text();
            if (isBlank(id))
                return false;
            // A social security number typed through its mask holds dashes, so it never equals
            // a tax id of nine digits; one without any digit counts as none.
            const QString storedSsn = row[size_t(ssn)].text();
            const bool hasSsn = holdsDigit(storedSsn);
            row[size_t(taxId)] = Value(hasSsn && id == storedSsn ? QString() : MakeEID(id));
            row[size_t(ssn)] = Value(hasSsn ? storedSsn : QString());
            row[size_t(updated)] = Value(now);
            return true;
        }};
}

RequestTable idNumbers()
{
    return {QStringLiteral("crsIdNumbers"),
            {copied("ProviderIds", "iProviderId", "isubprovid"), copied("ProviderIds", "cIdNum", "cidnumber"),
             copied("ProviderIds", "cInsurance_Type", "cins_type"),
             copied("ProviderIds", "cPayorId", "cpayor_id")},
            QStringLiteral("SELECT DISTINCT iProviderId AS isubprovid, cIdNum AS cidnumber, "
                           "cInsurance_Type AS cins_type, cPayorId AS cpayor_id FROM ProviderIds "
                           "ORDER BY isubprovid, cidnumber, cins_type, cpayor_id"),
            {},
            {}};
}

RequestTable email()
{
    return {QStringLiteral("crsEmail"),
            {copied("SiteInfo", "cContact", "username"), copied("SiteInfo", "cEmail", "email")},
            QStringLiteral("SELECT cContact AS username, cEmail AS email FROM SiteInfo"),
            {},
            {}};
}

Result<data::WorkArea*> makeCursor(data::DataSession& session, const RequestTable& t)
{
    auto rows = data::SelectValues(session, t.sql, t.values, t.fields);
    if (!rows)
        return tl::unexpected(rows.error());
    std::vector<Row> kept;
    kept.reserve(rows->size());
    for (Row& row : *rows) {
        if (!t.finish || t.finish(row))
            kept.push_back(std::move(row));
    }
    return data::CreateCursor(session, t.name, t.fields, kept);
}

// Closes the request's cursors however the writing ends.
class CursorsClosed
{
public:
    explicit CursorsClosed(data::DataSession& session) : m_session(session) {}
    ~CursorsClosed()
    {
        for (const QString& name : m_names)
            (void)m_session.close(name);
    }
    CursorsClosed(const CursorsClosed&) = delete;
    CursorsClosed& operator=(const CursorsClosed&) = delete;
    void add(const QString& name) { m_names << name; }

private:
    data::DataSession& m_session;
    QStringList m_names;
};

} // namespace

Result<RegistrationNames> registrationNames(const QString& customerId, const QDate& day, int practiceId)
{
    if (!usableCustomerId(customerId))
        return fail(QStringLiteral("The customer id \"%1\" cannot name a registration").arg(customerId));
    const QString stem = customerId + day.toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("%1").arg(practiceId, 2, 10, QChar(u'0'));
    return RegistrationNames{stem + QStringLiteral(".ERQ"), stem + QStringLiteral("_EF.ERS")};
}

QString MakeEID(const QString& tcTaxId)
{
    const QString digits = withoutDashes(tcTaxId);
    const QString eid = digits.left(2) + u'-' + digits.mid(2);
    return eid.leftJustified(11, u' ', true);
}

QString MakeSSN(const QString& tcTaxId)
{
    const QString digits = withoutDashes(tcTaxId);
    return digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5, 4);
}

Result<RegistrationRequest> CreateRegistrationFile(data::DataSession& session, const QString& tcFileName)
{
    const QDateTime now = os::clock().now();
    // Built in this order, written in the document's.
    const std::vector<RequestTable> built{client(),    submitter(), providers(now),
                                          idNumbers(), practice(),  email()};
    const QStringList documentOrder{QStringLiteral("crsClient"),    QStringLiteral("crsSubmitter"),
                                    QStringLiteral("crsPractice"),  QStringLiteral("crsProviders"),
                                    QStringLiteral("crsIdNumbers"), QStringLiteral("crsEmail")};
    CursorsClosed closed(session);
    QHash<QString, data::WorkArea*> cursors;
    for (const RequestTable& t : built) {
        closed.add(t.name);
        auto cursor = makeCursor(session, t);
        if (!cursor)
            return tl::unexpected(cursor.error());
        cursors.insert(t.name, *cursor);
    }

    RegistrationRequest request;
    const data::WorkArea& sent = *cursors.value(QStringLiteral("crsProviders"));
    const size_t key = size_t(sent.schema().fieldIndex(u"isubprovid"));
    if (auto s = data::forEachRow(sent,
                                  [&](const data::RowSnapshot& row) {
                                      request.providers.insert(qint64(row.values[key].number()));
                                      return true;
                                  });
        !s)
        return tl::unexpected(s.error());

    xml::XmlAdapter adapter;
    for (const QString& name : documentOrder) {
        if (auto s = adapter.addTable(*cursors.value(name)); !s)
            return tl::unexpected(s.error());
    }
    if (auto s =
            adapter.writeFile(tcFileName, {QStringLiteral("RegistrationRequest"), os::FileAccess::OwnerOnly});
        !s)
        return tl::unexpected(s.error());
    return request;
}

} // namespace tt::comm
