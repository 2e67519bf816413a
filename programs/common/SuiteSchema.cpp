#include "programs/common/SuiteSchema.h"

#include "platform/data/DataSession.h"
#include "platform/data/FieldShorthand.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteGlobals.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tt {

using data::FieldDef;
using data::IndexTag;
using data::KeyPart;
using data::TableSchema;
using namespace data::shorthand;

namespace {

// A protected password is "enc1:" + base64 of nonce, cipher text and tag.
constexpr int kStoredPasswordWidth = 254;
// A user id, or without an application object the whole network identity, cut to this.
constexpr int kEditedByWidth = 40;
constexpr int kMoneyWidth = 12;
constexpr int kCodeWidth = 10;

FieldDef money(const char* name)
{
    return FieldDef::numeric(QString::fromLatin1(name), kMoneyWidth, 2);
}
IndexTag tag(const char* name, const char* field)
{
    return IndexTag::on(QString::fromLatin1(name), QString::fromLatin1(field));
}

// ---- QLSCommon

TableSchema practice()
{
    return {QStringLiteral("Practice"), {i("PracticeId"), c("Specialty", 3)}, {}};
}

TableSchema tableKeys()
{
    // One counter per practice and table: the unique tag keeps two workstations from adding
    // the same missing counter.
    return {
        QStringLiteral("TableKeys"),
        {i("PracticeId"), c("TableName", kTableNameWidth), i("LastKeyId")},
        {IndexTag{QStringLiteral("TableKey"),
                  {KeyPart{QStringLiteral("PracticeId"), false}, KeyPart{QStringLiteral("TableName"), false}},
                  true}}};
}

TableSchema preDefText()
{
    return {QStringLiteral("PreDefText"),
            {c("Descript", 80), m("Text")},
            {IndexTag::onUpper(QStringLiteral("DESCRIPT"), QStringLiteral("Descript"))}};
}

// The site's mail server, and what the error report tells of the site.
TableSchema siteInfo()
{
    return {QStringLiteral("SiteInfo"),
            {c("cSMTP_Server", 80), c("cSMTP_Username", 80), c("cSMTP_Password", kStoredPasswordWidth),
             i("iSMTP_Port"), c("SiteName", 40), c("Address1", 40), c("City", 30), c("State", 2),
             c("Zip", 10), c("Phone", 14), c("CustomerId", 20)},
            {}};
}

// ---- Practice

TableSchema practiceConfig()
{
    return {QStringLiteral("PracticeConfig"),
            {c("cConfig_Key", 50), c("cValue", 254)},
            {IndexTag{QStringLiteral("Key"), {KeyPart{QStringLiteral("cConfig_Key"), true}}, true}}};
}

TableSchema locations()
{
    return {QStringLiteral("Locations"), {t("tLastEdit"), c("cLastEditBy", kEditedByWidth)}, {}};
}

TableSchema customCodes()
{
    return {QStringLiteral("CustomCodes"),
            {c("FSCode", kCodeWidth), c("ProcCode", kCodeWidth), c("ProcDesc", 80), money("CurrCharge"),
             c("GrpCode", 5), c("GrpSubCode", 5), t("LastEdit"), c("LastEditBy", kEditedByWidth)},
            {}};
}

TableSchema procCodes()
{
    return {QStringLiteral("ProcCodes"),
            {c("ProcCode", kCodeWidth), c("ProcDesc", 80), c("GrpCode", 5), c("GrpSubCode", 5)},
            {}};
}

TableSchema claimMaster()
{
    return {QStringLiteral("ClaimMaster"), {i("ClaimId"), l("PreTreat"), i("PriSubId"), i("P_InscoId")}, {}};
}

TableSchema claimDetail()
{
    return {QStringLiteral("ClaimDetail"), {i("CDId"), i("ClaimId"), c("ProcCode", kCodeWidth)}, {}};
}

// The missing-teeth chart: primary teeth A to T, permanent teeth 01 to 32.
TableSchema extractions()
{
    std::vector<FieldDef> fields{i("PatientId")};
    for (char tooth = 'A'; tooth <= 'T'; ++tooth)
        fields.push_back(FieldDef::logical(QStringLiteral("MissPri") + QLatin1Char(tooth)));
    for (int tooth = 1; tooth <= 32; ++tooth)
        fields.push_back(FieldDef::logical(QStringLiteral("MissPrm%1").arg(tooth, 2, 10, QLatin1Char('0'))));
    fields.push_back(t("LastEdit"));
    fields.push_back(c("LastEditBy", kEditedByWidth));
    return {QStringLiteral("Extractions"), fields, {tag("PatientId", "PatientId")}};
}

TableSchema patients()
{
    return {QStringLiteral("Patients"),
            {i("PatientId"),     c("AccountNum", 17), c("FirstName", 20),
             c("LastName", 30),  c("Mi", 1),          c("Generation", 4),
             d("DOB"),           c("Sex", 1),         c("Phone", 10),
             c("WorkPhone", 10), c("CellPhone", 10),  c("Address1", 40),
             c("Address2", 40),  c("City", 30),       c("State", 2),
             c("Zip", 10),       c("SSN", 11),        d("LastCleaning"),
             m("Eligibility"),   t("LastEdit"),       c("LastEditBy", kEditedByWidth)},
            {tag("PatientId", "PatientId")}};
}

// The medical history's condition flags are the captioned logical fields a practice's
// database defines; the catalogue holds the allergies and the serious illness only.
TableSchema patientMedHist()
{
    return {QStringLiteral("PatientMedHist"),
            {i("PatientId"), l("Aspirin"), l("Penicillin"), l("Codeine"), l("Acrylic"), l("Metal"),
             l("Latex"), l("LocalAnesth"), l("Other"), c("OtherDesc", 60), n("SeriousIllness", 1),
             c("SeriousDesc", 60)},
            {tag("PatientId", "PatientId")}};
}

TableSchema rpAccounting()
{
    return {QStringLiteral("RPAccounting"), {i("iResponsibleId"), i("iAccountId"), l("lActive")}, {}};
}

TableSchema rpXRef()
{
    return {QStringLiteral("RPXRef"), {i("iResponsibleId"), i("iSourceId"), c("cSourceIdType", 1)}, {}};
}

TableSchema accounts()
{
    return {QStringLiteral("Accounts"), {i("AccountId")}, {}};
}

TableSchema patientInsData()
{
    return {QStringLiteral("PatientInsData"), {i("PatientId"), i("InscoId"), i("EGId")}, {}};
}

TableSchema insurers()
{
    return {QStringLiteral("Insurers"), {i("InscoId"), c("PayorId", kCodeWidth), c("cNEA_MasterId", 20)}, {}};
}

TableSchema employerGroups()
{
    return {QStringLiteral("EmployerGroups"), {i("EGId"), c("cNEA_MasterId", 20)}, {}};
}

TableSchema neaData()
{
    return {QStringLiteral("NEAData"),
            {c("MIID", 20), c("PayorId", kCodeWidth), m("mComments")},
            {tag("MIID", "MIID"), tag("PAYORID", "PayorId")}};
}

TableSchema providers()
{
    return {QStringLiteral("Providers"),
            {i("ProviderId"), c("FirstName", 20), c("MI", 1), c("LastName", 30)},
            {}};
}

TableSchema eligibilityRequest()
{
    return {QStringLiteral("EligibilityRequest"),
            {c("ControlNum", 8), c("cLastName", 30), c("cFirstName", 20), c("cSubmittedBy", 4),
             i("iPatientId"), m("cReturnMessage"), t("tLastUpdate")},
            {tag("ControlNum", "ControlNum")}};
}

TableSchema arLedger()
{
    return {QStringLiteral("ARLedger"),
            {i("TransId"), i("iContractId"), c("TransType", 3), money("TransAmt"), c("SourceRef", 20),
             i("SourceId"), i("SourceType"), c("Descript", 60)},
            {}};
}

TableSchema arDetail()
{
    return {QStringLiteral("ARDetail"), {i("TransId"), i("CDId"), money("TransAmt")}, {}};
}

TableSchema contracts()
{
    return {QStringLiteral("Contracts"),
            {i("iContractId"), money("nOrigAmt"), money("nDownPaymentAmt"), money("nExpectedInsurance"),
             money("nDiscountAmt"), money("nFinancedAmt"), money("nAdditionalAmt"), money("nPaidAmt"),
             money("nBalance"), c("cStatus", 1), d("dContractDate"), d("dStatusDate"), t("tLastEdit"),
             c("cLastEditBy", kEditedByWidth)},
            {tag("ContractId", "iContractId")}};
}

// ---- The suite windows' tables: city lookup, payor fields, images, imaging launchers,
// report choices (kept apart from the library's own tables above).

TableSchema withFields(TableSchema table, std::vector<FieldDef> more)
{
    for (FieldDef& f : more)
        table.fields.push_back(std::move(f));
    return table;
}

TableSchema cities()
{
    return {QStringLiteral("Cities"),
            {c("ccity", 40), c("cstate", 2), c("czip", 10)},
            {IndexTag{QStringLiteral("LOOKUP"),
                      {KeyPart{QStringLiteral("ccity"), true}, KeyPart{QStringLiteral("cstate"), false},
                       KeyPart{QStringLiteral("czip"), false}},
                      false},
             IndexTag{QStringLiteral("STATE"),
                      {KeyPart{QStringLiteral("cstate"), false}, KeyPart{QStringLiteral("ccity"), false}},
                      false},
             tag("ZIP", "czip")}};
}

TableSchema abstractDef()
{
    return {
        QStringLiteral("AbstractDef"),
        {c("PayorId", kCodeWidth), n("nFieldNumber", 4), c("cPrompt", 40), c("cFieldName", 30),
         n("nLength", 4), c("Format", 20), c("InputMask", 60), c("Valid", 254), c("StatusBarText", 100)},
        {IndexTag{QStringLiteral("PayorField"),
                  {KeyPart{QStringLiteral("PayorId"), false}, KeyPart{QStringLiteral("nFieldNumber"), false}},
                  false}}};
}

TableSchema suiteLookups()
{
    return {QStringLiteral("Lookups"),
            {c("CATEGORY", 10), c("DESCRIPT", 40), c("RETURNVAL", 10), n("ORDER", 3)},
            {IndexTag{QStringLiteral("CATEGORY"),
                      {KeyPart{QStringLiteral("CATEGORY"), false}, KeyPart{QStringLiteral("ORDER"), false}},
                      false}}};
}

TableSchema images()
{
    return {QStringLiteral("Images"),
            {i("iImageId"), i("iPatientId"), c("cImageType", 1), c("cImageSubType", 3), c("cFileName", 40),
             c("cOrigFileName", 60), c("cDescription", 80), m("mNotes"), l("lArchived"), d("dAdded"),
             d("dVisit"), d("dArchived"), i("iOriginalImageId"), t("tLastEdit"),
             c("cLastEditBy", kEditedByWidth)},
            {tag("ImageId", "iImageId"), tag("PatientId", "iPatientId")}};
}

std::vector<FieldDef> locationChoiceFields()
{
    return {i("iLocationId"), c("cName", 40)};
}

std::vector<FieldDef> contractChoiceFields()
{
    return {i("iPatientId"), c("cDescription", 40), c("cContractType", 1)};
}

std::vector<FieldDef> imagingPatientFields()
{
    return {c("cExternal_Id", 20), c("PatientNum", 17), c("NickName", 20), t("tLast_External_Call")};
}

std::vector<FieldDef> practiceSubmitterFields()
{
    return {c("cSubmitter_Number", 20)};
}

// ---- Claims: what the claim checks and the electronic claim file builder read and write.
// Kept apart from the tables above: each entry adds its fields and tags to the table of that
// name, or is a table of its own.

constexpr int kClaimTextWidth = 20;

std::vector<TableSchema> claimCommonTables()
{
    return {
        {QStringLiteral("Practice"), {c("cSubmitter_Number", kClaimTextWidth)}, {}},
        {QStringLiteral("SiteInfo"), {c("CustomerId", kClaimTextWidth)}, {}},
        {QStringLiteral("ChInfo"),
         {i("ChId"), c("Name", 40), c("cCH_Code", kCodeWidth), c("DentalFormatter", 40),
          c("MedicalFormatter", 40)},
         {tag("ChId", "ChId")}},
        {QStringLiteral("Batches"),
         {d("dBatchDate"), n("nBatchNumber", 4)},
         {IndexTag{
             QStringLiteral("BatchDate"),
             {KeyPart{QStringLiteral("dBatchDate"), false}, KeyPart{QStringLiteral("nBatchNumber"), false}},
             false}}},
    };
}

std::vector<TableSchema> claimPracticeTables()
{
    return {
        {QStringLiteral("Patients"), {i("AccountId"), l("RelSig"), l("PaySig")}, {}},
        {QStringLiteral("Accounts"), {}, {tag("AccountId", "AccountId")}},
        {QStringLiteral("Providers"), {c("ChProvId", kClaimTextWidth)}, {}},
        {QStringLiteral("Insurers"),
         {n("nValPolIdLen1", 2), n("nValPolIdLen2", 2), n("nValPolIdLen3", 2), c("cPolicyIdEditType", 1),
          c("cPolicyIdEditType2", 1), c("cPolicyIdEditType3", 1), n("nLineLimit", 3)},
         {tag("InscoId", "InscoId")}},
        {QStringLiteral("ClaimMaster"),
         {d("SentDate"), d("dSecondary_Sent"), i("iPrimary_Attachment_Id")},
         {tag("ClaimId", "ClaimId")}},
        {QStringLiteral("ClaimDetail"),
         {i("TransId"), n("SeqId", 4), c("Tooth", 2), c("Surface", 5), c("Quadrant", 2), c("Diag1", 8),
          c("Pos", 2), c("Tos", 2)},
         {tag("ClaimId", "ClaimId"), tag("TransId", "TransId")}},
        {QStringLiteral("ProcCodes"),
         {l("lReq_Tooth"), l("lReq_Surface"), l("lReq_Quad"), l("lReq_Prosthesis_Indicator"),
          l("lReq_Anterior_Tooth"), l("lReq_Posterior_Tooth"), n("nReq_Surfaces", 1),
          c("cSurface_Qualifier", 1)},
         {tag("ProcCode", "ProcCode")}},
        {QStringLiteral("NEAAttachments"), {i("iAttachment_Id"), c("cNEA_Status", 1)}, {}},
    };
}

// Adds each extension's fields and tags to the table of its name, or the table itself.
std::vector<TableSchema> withExtensions(std::vector<TableSchema> tables,
                                        const std::vector<TableSchema>& extensions)
{
    for (const TableSchema& extension : extensions) {
        auto same = [&](const TableSchema& t) {
            return t.name.compare(extension.name, Qt::CaseInsensitive) == 0;
        };
        auto found = std::find_if(tables.begin(), tables.end(), same);
        if (found == tables.end()) {
            tables.push_back(extension);
            continue;
        }
        for (const FieldDef& field : extension.fields) {
            if (found->fieldIndex(field.name) < 0)
                found->fields.push_back(field);
        }
        for (const IndexTag& t : extension.tags) {
            if (!found->tag(t.name))
                found->tags.push_back(t);
        }
    }
    return tables;
}

// ---- end of the claims block

Status ensureDatabase(const QString& path, const data::DatabaseSchema& schema)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Unable to create the folder %1").arg(folder));
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto db = (*session)->openDatabase(path, schema);
    if (!db)
        return tl::unexpected(db.error());
    return {};
}

} // namespace

const data::DatabaseSchema& commonSchema()
{
    static const data::DatabaseSchema schema{
        QStringLiteral("QLSCommon"),
        withExtensions({withFields(practice(), practiceSubmitterFields()), tableKeys(), preDefText(),
                        siteInfo(), cities(), abstractDef(), suiteLookups()},
                       claimCommonTables())};
    return schema;
}

const data::DatabaseSchema& practiceSchema()
{
    static const data::DatabaseSchema base{QStringLiteral("Practice"),
                                           {practiceConfig(),
                                            withFields(locations(), locationChoiceFields()),
                                            customCodes(),
                                            procCodes(),
                                            claimMaster(),
                                            claimDetail(),
                                            extractions(),
                                            withFields(patients(), imagingPatientFields()),
                                            patientMedHist(),
                                            rpAccounting(),
                                            rpXRef(),
                                            accounts(),
                                            patientInsData(),
                                            insurers(),
                                            employerGroups(),
                                            neaData(),
                                            providers(),
                                            eligibilityRequest(),
                                            arLedger(),
                                            arDetail(),
                                            withFields(contracts(), contractChoiceFields()),
                                            images()}};
    static const data::DatabaseSchema schema{base.name, withExtensions(base.tables, claimPracticeTables())};
    return schema;
}

const data::DatabaseSchema& dentalCommonSchema()
{
    // The dental common database holds nothing this system reads; windows open it beside
    // QLSCommon.
    static const data::DatabaseSchema schema{QStringLiteral("DentalCommon"), {}};
    return schema;
}

const data::TableSchema& dbLocateSchema()
{
    static const TableSchema schema{QStringLiteral("DBLOCATE"),
                                    {c("DBName", kDbNameWidth), c("Path", 254)},
                                    {IndexTag::onUpper(QStringLiteral("DBL01"), QStringLiteral("DBName"))}};
    return schema;
}

const data::DatabaseSchema* suiteDatabaseSchema(const QString& name)
{
    for (const data::DatabaseSchema* schema : {&commonSchema(), &practiceSchema(), &dentalCommonSchema()}) {
        if (name.compare(schema->name, Qt::CaseInsensitive) == 0)
            return schema;
    }
    return nullptr;
}

QString commonDatabasePath()
{
    return folders().gcDefaultDataPath + QStringLiteral("QLSCommon.db");
}

Result<QString> practiceFolder(int practiceId)
{
    const QString root = suiteGlobals().gcPracPath;
    if (root.isEmpty())
        return fail(QStringLiteral("No practice folder is set (gcPracPath is empty)"));
    QString folder = QDir(root).filePath(QStringLiteral("Practice") + QString::number(practiceId));
    return folder + u'/';
}

Result<QString> practiceDatabasePath(int practiceId)
{
    auto folder = practiceFolder(practiceId);
    if (!folder)
        return folder;
    return *folder + QStringLiteral("Practice.db");
}

QString dbLocatePath()
{
    return folders().gcStartupFolder + QStringLiteral("DBLOCATE.db");
}

Status ensureCommonDatabase()
{
    return ensureDatabase(commonDatabasePath(), commonSchema());
}

QString dentalCommonDatabasePath()
{
    return suiteGlobals().gcDentalDataPath + QStringLiteral("DentalCommon.db");
}

Status ensureDentalCommonDatabase()
{
    return ensureDatabase(dentalCommonDatabasePath(), dentalCommonSchema());
}

Status ensurePracticeDatabase(int practiceId)
{
    auto path = practiceDatabasePath(practiceId);
    if (!path)
        return tl::unexpected(path.error());
    return ensureDatabase(*path, practiceSchema());
}

} // namespace tt
