#include "communications/TransporterDatabase.h"
#include "platform/data/FieldShorthand.h"

namespace tt::comm {

using data::FieldDef;
using data::IndexTag;
using data::KeyPart;
using data::TableSchema;
using namespace data::shorthand;

namespace {

// A protected password is "enc1:" + base64 of nonce, cipher text and tag.
constexpr int kStoredPasswordWidth = 254;

TableSchema chInfo()
{
    return {QStringLiteral("ChInfo"),
            {i("iChId"),
             c("cName", 35),
             c("cAddress1", 30),
             c("cCity", 20),
             c("cState", 2),
             c("cZip", 10),
             c("cPhone", 12),
             n("nCommType", 1),
             c("cDialup_Phone", 20),
             c("cDialup_Username", 40),
             c("cDialup_Password", kStoredPasswordWidth),
             c("cDialup_Proc", 40),
             c("cFTP_Site", 80),
             c("cFTP_UserName", 40),
             c("cFTP_Password", kStoredPasswordWidth),
             c("cFTP_Proc", 40),
             c("cFTP_Prod_UL_Folder", 120),
             c("cFTP_Prod_DL_Folder", 120),
             c("cFTP_Test_UL_Folder", 120),
             c("cFTP_Test_DL_Folder", 120),
             c("cFTP_Reg_Folder", 120),
             c("cFTP_Reg_Proc", 40),
             c("cPGP_Public_Key_Name", 60),
             l("lEncrypt_Data"),
             l("lAllowRegistration")},
            {IndexTag::on(QStringLiteral("ChId"), QStringLiteral("iChId"), true)}};
}

TableSchema siteInfo()
{
    return {QStringLiteral("SiteInfo"),
            {c("cSiteName", 35),
             c("cAddress1", 30),
             c("cAddress2", 30),
             c("cCity", 20),
             c("cState", 2),
             c("cZip", 10),
             c("cPhone", 12),
             c("cCustomerId", 20),
             c("cContact", 40),
             c("cEmail", 80),
             c("cTaxId", 11),
             c("cTaxInd", 1),
             c("cNPI", 10),
             c("cExternal_Claim_Path", 254),
             c("cExternal_XRay_Path", 254),
             l("lArchive_Claims"),
             l("lArchive_XRays"),
             c("cTrojanPath", 254),
             c("cModem", 12),
             c("cFax", 12),
             c("cSMTP_Server", 80),
             c("cSMTP_Username", 80),
             c("cSMTP_Password", kStoredPasswordWidth),
             i("iSMTP_Port")},
            {}};
}

TableSchema batches()
{
    // The day's highest number is read from the end of this tag, so it costs the same
    // however many days the table holds.
    IndexTag byDate{
        QStringLiteral("BatchDate"),
        {KeyPart{QStringLiteral("dBatchDate"), false}, KeyPart{QStringLiteral("nBatchNumber"), false}},
        false};
    return {QStringLiteral("Batches"),
            {d("dBatchDate"), n("nBatchNumber", 5), c("cBatchType", 1), c("cOrigFileName", 254),
             n("nClaims", 5), c("cStatus", 1)},
            {byDate}};
}

TableSchema states()
{
    return {QStringLiteral("States"),
            {c("STATECODE", 2), c("STATENAME", 30)},
            {IndexTag::on(QStringLiteral("STATECODE"), QStringLiteral("STATECODE"))}};
}

TableSchema lookups()
{
    IndexTag byCategory{QStringLiteral("CATEGORY"),
                        {KeyPart{QStringLiteral("CATEGORY"), false}, KeyPart{QStringLiteral("ORDER"), false}},
                        false};
    return {QStringLiteral("Lookups"),
            {c("CATEGORY", 10), c("DESCRIPT", 40), c("RETURNVAL", 10), n("ORDER", 3)},
            {byCategory}};
}

TableSchema specCodes()
{
    return {QStringLiteral("SpecCodes"),
            {c("SPECCODE", 4), c("SPECTYPE", 1), c("DESCRIPT", 50), c("TAXONOMYCODE", 10)},
            {IndexTag::on(QStringLiteral("SPECCODE"), QStringLiteral("SPECCODE"))}};
}

TableSchema providers()
{
    return {QStringLiteral("Providers"),
            {i("iProviderId"),    c("cFirstName", 30),   c("cMI", 1),         c("cLastName", 20),
             c("cGeneration", 3), c("cDegree", 5),       c("cAddress1", 30),  c("cAddress2", 30),
             c("cCity", 20),      c("cState", 2),        c("cZip", 10),       c("cPhone", 12),
             c("cSpecialty", 4),  c("cProviderType", 2), c("cTaxId", 9),      c("cTaxIdDef", 1),
             c("cBSSubCode", 6),  c("cDentLicNo", 15),   c("cCHProvId", 6),   c("cSSN", 15),
             c("cNPI", 10),       t("tLastEdit"),        c("cLastEditBy", 40)},
            {IndexTag::on(QStringLiteral("ProviderId"), QStringLiteral("iProviderId"), true),
             IndexTag::onUpper(QStringLiteral("FIRSTNAME"), QStringLiteral("cFirstName")),
             IndexTag::onUpper(QStringLiteral("LASTNAME"), QStringLiteral("cLastName"))}};
}

TableSchema providerIds()
{
    return {QStringLiteral("ProviderIds"),
            {i("iProvIdId"), i("iProviderId"), c("cPayorId", 6), c("cPayorName", 40), c("cIdNum", 15),
             c("cInsurance_Type", 2), t("tLastEdit"), c("cLastEditBy", 40)},
            {IndexTag::on(QStringLiteral("ProviderId"), QStringLiteral("iProviderId")),
             IndexTag::on(QStringLiteral("ProvIdId"), QStringLiteral("iProvIdId"), true)}};
}

} // namespace

const data::DatabaseSchema& transporterSchema()
{
    static const data::DatabaseSchema schema{
        QStringLiteral("Transporter"),
        {chInfo(), siteInfo(), batches(), states(), lookups(), specCodes(), providers(), providerIds()}};
    return schema;
}

} // namespace tt::comm
