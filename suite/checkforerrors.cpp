/*
 * Checks the claims marked in crsClaims against the claim rules and shows the outcome as a
 * previewed report. CheckForErrors drives one ClaimCheckRun: start must succeed first, because it
 * fills the work-area pointers the other methods use; checkSelected then walks the claims, and the
 * report is read before the run's destructor closes the cursors. For a claim, gatherContext reads
 * the tables into a ClaimContext, checkClaim judges that snapshot, and findings, corrections and
 * the status row are written afterwards. The methods share the session's work areas and their
 * record positions, so crsClaims must stay on its row while a claim is checked.
 */
#include "suite/checkforerrors.h"

#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/FieldShorthand.h"
#include "platform/data/SetUpdate.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/DentalRecordRules.h"
#include "programs/common/DisplayFormat.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "suite/ClaimErrorStatus.h"

#include <algorithm>

namespace tt::suite {

using namespace data::shorthand;

namespace {

// Returned by reference so that setAttachmentServiceFactory replaces the same object start calls.
// The function is empty until a maker is installed, which start tests before calling it.
AttachmentServiceFactory& attachmentFactory()
{
    static AttachmentServiceFactory factory;
    return factory;
}

// The cursor belongs to the caller: finish selects it again but does not close it.
const QString kClaims = QStringLiteral("crsClaims");

// This reader and the three below read the record the area stands on at that moment, so a Seek or
// Skip changes what they return. The cast here drops any fraction.
int intOf(const data::WorkArea& area, const char* field)
{
    return int(area.Field(QString::fromLatin1(field)).number());
}
QString textOf(const data::WorkArea& area, const char* field)
{
    return area.Field(QString::fromLatin1(field)).text();
}
bool logicalOf(const data::WorkArea& area, const char* field)
{
    return area.Field(QString::fromLatin1(field)).logical();
}
QDate dateOf(const data::WorkArea& area, const char* field)
{
    return area.Field(QString::fromLatin1(field)).date();
}

// The claim's own type: the primary or the secondary claim type.
QString ownClaimType(const data::WorkArea& claims)
{
    // The flag alone decides: with lSend_Secondary set, the primary type plays no part in choosing
    // or checking the claim.
    return logicalOf(claims, "lSend_Secondary") ? textOf(claims, "cSecondary_Claim_Type")
                                                : textOf(claims, "cPrimary_Claim_Type");
}

// The tag set here becomes the key that later seeks on the table use, so a table must be sought
// only with values of its tag's field.
Result<data::WorkArea*> orderedTable(data::DataSession& session, const char* table, const char* tag)
{
    auto area = practiceTable(session, QString::fromLatin1(table));
    if (!area)
        return area;
    if (auto s = (*area)->SetOrder(QString::fromLatin1(tag)); !s)
        return tl::unexpected(s.error());
    return area;
}

// Two answers are folded into the result: an error means the seek itself failed, while false means
// that no record has the key. Callers must test both, in that order.
Result<bool> seekExact(data::WorkArea& area, const Value& key)
{
    return area.Seek(key, data::SeekMode::Exact);
}

// The values are matched to PatientFacts by position, so their order must follow the order of its
// members; swapping two text fields would still compile.
PatientFacts readPatient(const data::WorkArea& p)
{
    return {textOf(p, "Sex"),       dateOf(p, "DOB"),       textOf(p, "FirstName"), textOf(p, "LastName"),
            textOf(p, "Address1"),  textOf(p, "Address2"),  textOf(p, "City"),      logicalOf(p, "RelSig"),
            logicalOf(p, "PaySig"), textOf(p, "AccountNum")};
}

} // namespace

// Built once, on the first call, and shared afterwards. gatherContext and CheckClaim read these
// fields by name as strings, so the compiler does not notice a field renamed only here.
const std::vector<data::FieldDef>& claimSelectionFields()
{
    static const std::vector<data::FieldDef> fields{l("lSelected"),
                                                    l("lTested"),
                                                    l("lPassed"),
                                                    l("lSend_Secondary"),
                                                    c("cPrimary_Claim_Type", 1),
                                                    c("cSecondary_Claim_Type", 1),
                                                    i("ClaimId"),
                                                    c("ClaimNum", 10),
                                                    i("TransId"),
                                                    i("iPrimaryChId"),
                                                    l("Resub"),
                                                    d("SentDate"),
                                                    d("dSecondary_Sent"),
                                                    i("ProviderId"),
                                                    i("PatientId"),
                                                    i("PriSubId"),
                                                    i("SecSubId"),
                                                    i("P_InscoId"),
                                                    c("DeliveryType", 1),
                                                    c("P_GroupNum", 20),
                                                    c("P_GroupName", 40),
                                                    c("P_PolicyNum", 20),
                                                    l("XRays"),
                                                    n("XRay_Num", 2),
                                                    c("Pos", 2),
                                                    c("Diag1", 8),
                                                    c("cFacility_Name", 40),
                                                    c("cFacility_NPI", 10),
                                                    i("iPrimary_Attachment_Id"),
                                                    c("Pros_Ind", 1),
                                                    d("Pros_Date"),
                                                    c("Pros_Desc", 40),
                                                    c("FirstName", 20),
                                                    c("MI", 1),
                                                    c("LastName", 30),
                                                    c("Generation", 4),
                                                    c("NickName", 20),
                                                    n("ClaimAmt", 12, 2)};
    return fields;
}

// Hands back the previous maker so that a caller can put it back later. A run that has already
// started keeps the service it made.
AttachmentServiceFactory setAttachmentServiceFactory(AttachmentServiceFactory factory)
{
    return std::exchange(attachmentFactory(), std::move(factory));
}

// Only binds the session; the work-area pointers stay null until start fills them.
ClaimCheckRun::ClaimCheckRun(data::DataSession& session) : m_session(session) {}

// Also cleans up after a start that failed halfway. If finish was called before, the cursors are
// no longer found by name and are skipped.
ClaimCheckRun::~ClaimCheckRun()
{
    finish();
}

// A failure returns at once and leaves the cursors made so far to finish.
Status ClaimCheckRun::start()
{
    // The service is made only when the practice uses the interface and a maker is installed. The
    // maker may still return null; gatherContext then reports the status as "U" instead of asking.
    if (suiteGlobals().glNEAPracticeInterface && attachmentFactory()) {
        m_attachments = attachmentFactory()();
        if (m_attachments)
            m_attachments->lRunSilent = true;
    }
    // One row per checked claim. The Report tag sorts by iCHId first and by claim number within
    // it, which keeps the claims of one iCHId together.
    auto status = data::CreateCursor(
        m_session, QStringLiteral("crsStatus"),
        {i("iCHId"), i("iProviderId"), c("cClaimNumber", 6), i("iClaimId"), c("cAccountNum", 17),
         c("cPatientName", 40), c("cStatus", 40), m("mDocRequirements")},
        {data::IndexTag{QStringLiteral("Report"),
                        {{QStringLiteral("iCHId"), false}, {QStringLiteral("cClaimNumber"), false}},
                        false}});
    if (!status)
        return tl::unexpected(status.error());
    // Closing goes through the session, so this is a plain pointer that finish sets back to null.
    m_status = *status;
    // A claim can have several rows here, one for each finding; iClaimId ties them to its
    // crsStatus row and is indexed for that reason.
    auto errors = data::CreateCursor(
        m_session, QStringLiteral("crsErrors"),
        {i("iClaimId"), c("cBadData", kBadDataWidth), c("cErrorText", kErrorTextWidth), c("cSeverity", 20)},
        {data::IndexTag::on(QStringLiteral("iClaimId"), QStringLiteral("iClaimId"))});
    if (!errors)
        return tl::unexpected(errors.error());
    m_errors = *errors;
    // Both cursors have the same shape and are indexed by claim number. They get no member
    // pointer, so finish has to reach them by name.
    for (const char* name : {"crsQueue", "crsSentToday"}) {
        auto cursor = data::CreateCursor(
            m_session, QString::fromLatin1(name), {c("cClaimNum", 6), c("cClaimFileName", 80)},
            {data::IndexTag::on(QStringLiteral("cClaimNum"), QStringLiteral("cClaimNum"))});
        if (!cursor)
            return tl::unexpected(cursor.error());
    }
    // Scanned once per run: a claim that is queued while the checks are under way is not seen by
    // this run.
    auto queue = LoadClaimsInQueue(m_session);
    if (!queue)
        return tl::unexpected(queue.error());
    m_queue = std::move(*queue);

    // No pointer is kept for Accounts; the step only makes sure that it is open and ordered by
    // AccountId.
    if (auto accounts = orderedTable(m_session, "Accounts", "AccountId"); !accounts)
        return tl::unexpected(accounts.error());
    // Pairs each member pointer with its table and index tag. The tags fix what seekExact may look
    // for: whole-number ids in the first four tables and the procedure code text in ProcCodes.
    const std::pair<data::WorkArea**, std::pair<const char*, const char*>> tables[] = {
        {&m_patients, {"Patients", "PatientId"}},
        {&m_insurers, {"Insurers", "InscoId"}},
        {&m_master, {"ClaimMaster", "ClaimId"}},
        {&m_detail, {"ClaimDetail", "ClaimId"}},
        {&m_codes, {"ProcCodes", "ProcCode"}}};
    for (const auto& [target, names] : tables) {
        auto area = orderedTable(m_session, names.first, names.second);
        if (!area)
            return tl::unexpected(area.error());
        *target = *area;
    }
    // crsClaims is not created here; without it there is nothing to walk, so the run stops with a
    // message.
    m_claims = m_session.workArea(kClaims);
    if (!m_claims)
        return fail(QStringLiteral("The claim selection crsClaims is not open"));
    m_session.select(m_claims);
    return {};
}

// Relies on CheckClaim leaving crsClaims on the same row, since Skip moves on from there. The
// first error ends the walk; rows already checked keep their results.
Status ClaimCheckRun::checkSelected(const QString& tcClaimType)
{
    if (auto s = m_claims->GoTop(); !s)
        return s;
    while (!m_claims->Eof()) {
        const QString own = ownClaimType(*m_claims);
        // With "D" asked for, a selected claim of primary type D and secondary type M is checked
        // while lSend_Secondary is off and passed over once it is on. "B" takes both, and
        // CheckClaim still receives the claim's own type, not "B".
        if (logicalOf(*m_claims, "lSelected") && (tcClaimType == QLatin1String("B") || own == tcClaimType)) {
            if (auto s = CheckClaim(own); !s)
                return s;
        }
        if (auto s = m_claims->Skip(); !s)
            return s;
    }
    return {};
}

// Three outcomes: an error, an empty optional when the id has no record, or the facts. Each call
// moves the Patients record pointer, so the last id looked up decides where the table stands.
Result<std::optional<PatientFacts>> ClaimCheckRun::patientFacts(int patientId)
{
    auto found = seekExact(*m_patients, Value(patientId));
    if (!found)
        return tl::unexpected(found.error());
    if (!*found)
        return std::optional<PatientFacts>();
    return std::optional<PatientFacts>(readPatient(*m_patients));
}

// Looks a code up in ProcCodes once per run and answers repeats from m_procCodes. Ten lines with
// the same code cost one seek.
Result<std::optional<ProcCodeFacts>> ClaimCheckRun::procCodeFacts(const QString& procCode)
{
    // A hit may hold an empty optional; that is a remembered "no such code", not a reason to seek
    // again.
    if (const auto it = m_procCodes.constFind(procCode); it != m_procCodes.constEnd())
        return *it;
    std::optional<ProcCodeFacts> facts;
    // A line without a code is not sought at all and gets empty facts, the same answer as an
    // unknown code.
    if (!procCode.isEmpty()) {
        auto found = seekExact(*m_codes, Value(procCode));
        if (!found)
            return tl::unexpected(found.error());
        if (*found) {
            const data::WorkArea& p = *m_codes;
            // Matched to ProcCodeFacts by position, so the order of these reads must follow its
            // members.
            facts =
                ProcCodeFacts{logicalOf(p, "lReq_Tooth"),          logicalOf(p, "lReq_Surface"),
                              logicalOf(p, "lReq_Quad"),           logicalOf(p, "lReq_Prosthesis_Indicator"),
                              logicalOf(p, "lReq_Anterior_Tooth"), logicalOf(p, "lReq_Posterior_Tooth"),
                              intOf(p, "nReq_Surfaces"),           textOf(p, "cSurface_Qualifier")};
        }
    }
    // Misses are stored as well as hits. A failed seek has returned above and is not stored, so it
    // cannot pass for a missing code.
    m_procCodes.insert(procCode, facts);
    return facts;
}

// crsClaims must stand on the claim to be read. The lookups move the record pointers of the other
// tables, and any failure gives up the whole context, so the rules do not see a half-filled one.
Result<ClaimContext> ClaimCheckRun::gatherContext(const QString& tcClaimType)
{
    const data::WorkArea& cl = *m_claims;
    ClaimContext c;
    c.today = os::clock().today();
    c.claimType = tcClaimType;
    c.claimId = intOf(cl, "ClaimId");
    c.claimNum = textOf(cl, "ClaimNum");
    c.sendSecondary = logicalOf(cl, "lSend_Secondary");
    c.resub = logicalOf(cl, "Resub");
    c.sentDate = dateOf(cl, "SentDate");
    c.secondarySent = dateOf(cl, "dSecondary_Sent");
    c.providerId = intOf(cl, "ProviderId");
    c.patientId = intOf(cl, "PatientId");
    c.priSubId = intOf(cl, "PriSubId");
    c.secSubId = intOf(cl, "SecSubId");
    c.pInscoId = intOf(cl, "P_InscoId");
    c.deliveryType = textOf(cl, "DeliveryType");
    c.groupNum = textOf(cl, "P_GroupNum");
    c.groupName = textOf(cl, "P_GroupName");
    c.policyNum = textOf(cl, "P_PolicyNum");
    c.xRays = logicalOf(cl, "XRays");
    c.xRayNum = intOf(cl, "XRay_Num");
    c.pos = textOf(cl, "Pos");
    c.diag1 = textOf(cl, "Diag1");
    c.facilityName = textOf(cl, "cFacility_Name");
    c.facilityNpi = textOf(cl, "cFacility_NPI");
    c.prosInd = textOf(cl, "Pros_Ind");
    c.prosDate = dateOf(cl, "Pros_Date");
    c.prosDesc = textOf(cl, "Pros_Desc");

    // Both lookups need the number in the key form of the queue lists. queuedIn receives the
    // stored entry, while for sentEarlierToday it is enough that the key exists.
    const QString key = claimNumberKey(c.claimNum);
    if (const QString* in = m_queue.queue.find(key))
        c.queuedIn = *in;
    c.sentEarlierToday = m_queue.sentToday.find(key) != nullptr;

    // The table name fills %1 and the id is bound to the question mark. A provider without a
    // record is no error: providerChProvId keeps its default.
    auto provider =
        practiceQuery(m_session, QStringLiteral("SELECT ChProvId FROM %1 WHERE ProviderId = ? LIMIT 1"),
                      {QStringLiteral("Providers")}, {Value(c.providerId)});
    if (!provider)
        return tl::unexpected(provider.error());
    if (!provider->empty())
        c.providerChProvId = provider->front().front().text();

    // The secondary subscriber is read only below a primary one: PriSubId 0 with SecSubId 57 looks
    // up neither, and both stay empty.
    if (c.priSubId != 0) {
        auto pri = patientFacts(c.priSubId);
        if (!pri)
            return tl::unexpected(pri.error());
        c.primarySubscriber = *pri;
        if (c.secSubId > 0) {
            auto sec = patientFacts(c.secSubId);
            if (!sec)
                return tl::unexpected(sec.error());
            c.secondarySubscriber = *sec;
        }
    }
    // The claim's own patient last, so Patients stands on it afterwards.
    auto patient = patientFacts(c.patientId);
    if (!patient)
        return tl::unexpected(patient.error());
    // A missing patient leaves default facts in c.patient, whereas a missing subscriber remains an
    // empty optional that can be told apart.
    if (*patient)
        c.patient = **patient;

    // The insurer stays empty both when the claim names none and when the id has no record.
    if (c.pInscoId != 0) {
        auto found = seekExact(*m_insurers, Value(c.pInscoId));
        if (!found)
            return tl::unexpected(found.error());
        if (*found) {
            const data::WorkArea& ins = *m_insurers;
            c.insurer = InsurerFacts{
                textOf(ins, "PayorId"),
                {intOf(ins, "nValPolIdLen1"), intOf(ins, "nValPolIdLen2"), intOf(ins, "nValPolIdLen3")},
                {textOf(ins, "cPolicyIdEditType"), textOf(ins, "cPolicyIdEditType2"),
                 textOf(ins, "cPolicyIdEditType3")},
                intOf(ins, "nLineLimit")};
            // The count is needed only against a limit, so insurers without one cost no query. It
            // goes by TransId, not ClaimId, and can therefore differ from the number of lines
            // gathered below.
            if (c.insurer->lineLimit > 0) {
                auto count =
                    practiceQuery(m_session, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TransId = ?"),
                                  {QStringLiteral("ClaimDetail")}, {cl.Field(u"TransId")});
                if (!count)
                    return tl::unexpected(count.error());
                // COUNT(*) yields one row even when nothing matches, so taking the first value
                // needs no test for an empty result.
                c.detailRowsOfTransId = int(count->front().front().number());
            }
        }
    }

    // The seek lands on the claim's first detail row in ClaimId order, and the loop then reads on
    // until the id changes. For claim 7 and rows with ids 7, 7, 9 it takes two lines and stops at
    // 9. Without that order it would miss rows lying apart; without a match it does not run.
    auto inDetail = seekExact(*m_detail, Value(c.claimId));
    if (!inDetail)
        return tl::unexpected(inDetail.error());
    while (*inDetail && !m_detail->Eof() && intOf(*m_detail, "ClaimId") == c.claimId) {
        const data::WorkArea& d = *m_detail;
        // The last member, the code facts, stays empty here and is filled in after the walk.
        ClaimLine line{intOf(d, "SeqId"),    textOf(d, "ProcCode"), textOf(d, "Tooth"),
                       textOf(d, "Surface"), textOf(d, "Quadrant"), textOf(d, "Diag1"),
                       textOf(d, "Pos"),     textOf(d, "Tos"),      std::nullopt};
        c.lines.push_back(std::move(line));
        if (auto s = m_detail->Skip(); !s)
            return tl::unexpected(s.error());
    }
    c.hasDetail = !c.lines.empty();
    // The index orders by ClaimId only, so the lines are put into SeqId order here. The sort is
    // stable: lines with an equal SeqId keep the order in which they were read.
    std::stable_sort(c.lines.begin(), c.lines.end(),
                     [](const ClaimLine& a, const ClaimLine& b) { return a.seqId < b.seqId; });
    for (ClaimLine& line : c.lines) {
        auto facts = procCodeFacts(line.procCode);
        if (!facts)
            return tl::unexpected(facts.error());
        line.code = *facts;
    }
    if (c.hasDetail)
        c.docRequirements = GetNEAData(m_session, c.claimId);

    c.attachmentInterface = suiteGlobals().glNEAPracticeInterface;
    auto master = seekExact(*m_master, Value(c.claimId));
    if (!master)
        return tl::unexpected(master.error());
    c.claimMasterFound = *master;
    c.masterAttachmentId = c.claimMasterFound ? intOf(*m_master, "iPrimary_Attachment_Id") : 0;
    // The service is asked only for a claim that has a master row, an attachment id above 0 and
    // detail lines, with the interface switched on. In the other cases attachmentStatus keeps its
    // default, which differs from asking without a service, where it becomes "U".
    if (c.attachmentInterface && c.claimMasterFound && c.masterAttachmentId > 0 && c.hasDetail)
        c.attachmentStatus =
            m_attachments ? m_attachments->GetAttachmentStatus(c.masterAttachmentId) : QStringLiteral("U");
    // The lookups above work on other areas, so the claim cursor is made the current one again for
    // the caller.
    m_session.select(m_claims);
    return c;
}

// The order matters: findings go first, because AddError sets m_rejected, from which the status
// text and lPassed are then taken.
Status ClaimCheckRun::CheckClaim(const QString& tcClaimType)
{
    auto context = gatherContext(tcClaimType);
    if (!context)
        return tl::unexpected(context.error());
    const ClaimOutcome outcome = checkClaim(*context);
    // Cleared for each claim; otherwise one rejected claim would mark all later ones as rejected.
    m_rejected = false;
    // Warnings alone do not fail a claim: two "W" findings still give LOOKS GOOD, and one "R"
    // among them turns it into * NEEDS CORRECTION *.
    for (const Finding& f : outcome.findings) {
        if (auto s = AddError(context->claimId, f.badData, f.errorText,
                              f.severity == Severity::Rejected ? QStringLiteral("R") : QStringLiteral("W"));
            !s)
            return s;
    }
    // Written before the status row, so if a correction fails, the claim has its crsErrors rows
    // but no crsStatus row and is not counted as tested.
    if (auto s = apply(outcome.corrections); !s)
        return s;
    const data::WorkArea& cl = *m_claims;
    // counts recognises a passed claim by a cStatus that begins with LOOKS, so the two status
    // texts cannot be changed without changing that query.
    auto row =
        m_status->insertRow({{QStringLiteral("iCHId"), cl.Field(u"iPrimaryChId")},
                             {QStringLiteral("iProviderId"), cl.Field(u"ProviderId")},
                             {QStringLiteral("cClaimNumber"), context->claimNum},
                             {QStringLiteral("iClaimId"), context->claimId},
                             {QStringLiteral("cAccountNum"), context->patient.accountNum},
                             {QStringLiteral("cPatientName"),
                              DisplayName(textOf(cl, "FirstName"), textOf(cl, "MI"), textOf(cl, "LastName"),
                                          textOf(cl, "Generation"), textOf(cl, "NickName"))},
                             {QStringLiteral("cStatus"), m_rejected ? QStringLiteral("* NEEDS CORRECTION *")
                                                                    : QStringLiteral("LOOKS GOOD")},
                             {QStringLiteral("mDocRequirements"), outcome.docRequirements}});
    if (!row)
        return tl::unexpected(row.error());
    // Comes last, so a claim is marked as tested only once its status row exists.
    if (auto s =
            m_claims->Replace({{QStringLiteral("lTested"), true}, {QStringLiteral("lPassed"), !m_rejected}});
        !s)
        return s;
    m_session.select(m_claims);
    return {};
}

// Besides adding the row, it raises m_rejected for the claim being checked. Any severity other
// than "R" is stored as a warning and leaves the flag alone.
Status ClaimCheckRun::AddError(int tiClaimId, const QString& tcBadData, const QString& tcErrorText,
                               const QString& tcSeverity)
{
    const bool rejected = tcSeverity == QLatin1String("R");
    if (rejected)
        m_rejected = true;
    auto row = m_errors->insertRow(
        {{QStringLiteral("iClaimId"), tiClaimId},
         {QStringLiteral("cBadData"), tcBadData},
         {QStringLiteral("cErrorText"), tcErrorText},
         {QStringLiteral("cSeverity"), rejected ? QStringLiteral("REJECTED") : QStringLiteral("WARNING")}});
    if (!row)
        return tl::unexpected(row.error());
    return {};
}

// Changes the practice's own tables, not the work cursors. Corrections are written in the order
// given; when one fails the rest are skipped, and nothing here takes back those already written.
// What fix.id means depends on the kind: a claim id in the first three, an attachment id in the
// last.
Status ClaimCheckRun::apply(const std::vector<ClaimCorrection>& corrections)
{
    for (const ClaimCorrection& fix : corrections) {
        Status written;
        switch (fix.kind) {
        case ClaimCorrection::Kind::SetSentDate:
            written = data::updateWhere(*m_master, {{QStringLiteral("SentDate"), fix.date}},
                                        QStringLiteral("ClaimId"), fix.id);
            break;
        case ClaimCorrection::Kind::SetSecondarySent:
            written = data::updateWhere(*m_master, {{QStringLiteral("dSecondary_Sent"), fix.date}},
                                        QStringLiteral("ClaimId"), fix.id);
            break;
        // Zero stands for no attachment: gatherContext asks for a status only when the id is above
        // 0, so the next check of this claim no longer asks.
        case ClaimCorrection::Kind::RemoveAttachment:
            written = data::updateWhere(*m_master, {{QStringLiteral("iPrimary_Attachment_Id"), 0}},
                                        QStringLiteral("ClaimId"), fix.id);
            break;
        // start does not open NEAAttachments; it is fetched here because only this correction
        // needs it.
        case ClaimCorrection::Kind::RejectAttachment: {
            auto attachments = practiceTable(m_session, QStringLiteral("NEAAttachments"));
            if (!attachments)
                return tl::unexpected(attachments.error());
            written = data::updateWhere(**attachments, {{QStringLiteral("cNEA_Status"), QStringLiteral("R")}},
                                        QStringLiteral("iAttachment_Id"), fix.id);
            break;
        }
        }
        if (!written)
            return tl::unexpected(written.error());
    }
    return {};
}

// Gives zeros before start and after finish, when there is no crsStatus to count.
ClaimCheckCounts ClaimCheckRun::counts() const
{
    ClaimCheckCounts counts;
    if (!m_status)
        return counts;
    // Read straight from the cursor: the report's counts are its rows.
    auto tested = m_status->RecCount();
    counts.lnRecordsTested = tested ? int(*tested) : 0;
    // The begins-with condition takes its text twice, hence the repeated value. Rejected is the
    // remainder: 10 rows of which 7 begin with LOOKS give 3.
    auto passed = data::SelectValues(m_session,
                                     QStringLiteral("SELECT COUNT(*) FROM crsStatus WHERE ") +
                                         data::beginsWithCondition(QStringLiteral("cStatus")),
                                     {Value(QStringLiteral("LOOKS")), Value(QStringLiteral("LOOKS"))});
    counts.lnRecordsPassed = passed && !passed->empty() ? int(passed->front().front().number()) : 0;
    counts.lnRecordsRejected = counts.lnRecordsTested - counts.lnRecordsPassed;
    return counts;
}

// Goes by name instead of by member pointer, which also reaches crsQueue, crsSentToday and
// whatever a broken-off start has left. It can be called more than once.
void ClaimCheckRun::finish()
{
    for (const char* name : {"crsStatus", "crsErrors", "crsQueue", "crsSentToday"}) {
        if (data::WorkArea* area = m_session.workArea(QString::fromLatin1(name)))
            m_session.close(area);
    }
    // Cleared because the cursors they pointed to are closed; counts relies on the null to return
    // zeros.
    m_status = m_errors = nullptr;
    m_attachments.reset();
    // Looked up again instead of using m_claims, since start may have failed before setting it.
    if (data::WorkArea* claims = m_session.workArea(kClaims))
        m_session.select(claims);
}

// The run must outlive the reading of the report, which comes from its cursors. Every return,
// early or not, closes them through the destructor.
Status CheckForErrors(data::DataSession& session, const QString& tcClaimType)
{
    // The default argument covers only a call without a type; this line gives an explicitly empty
    // one the same meaning.
    const QString type = tcClaimType.isEmpty() ? QStringLiteral("D") : tcClaimType;
    ClaimCheckRun run(session);
    if (auto s = run.start(); !s)
        return s;
    if (auto s = run.checkSelected(type); !s)
        return s;
    auto report = readClaimCheckReport(session, run.counts());
    if (!report)
        return tl::unexpected(report.error());
    const ClaimErrorStatus job(std::move(*report));
    auto shown = ui::current().printDocument(job, ui::PrintMode::Preview);
    if (!shown)
        return tl::unexpected(shown.error());
    return {};
}

} // namespace tt::suite
