/*
 * Tests checkClaim by taking a claim that breaks no rule, changing a few facts and comparing the
 * findings with an exact, ordered list of rule ids and severities. golden() supplies that claim,
 * the tables supply the changes, and idsOf and describe turn the outcome into a string that can be
 * compared and read. Separate tests cover the corrections a claim asks for, the wording and
 * cutting of the texts, and the character validators. The claims are built in memory, so no
 * database or clock is involved.
 */
#include "suite/ClaimRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tt::suite;

namespace {

// Fixed instead of read from the system, so that "sent today" stays true on whatever day the tests
// run.
const QDate kToday(2026, 1, 2);

// Gives values that pass the name, address, city, sex, birth date and signature rules. Tests use
// it for patients and subscribers and then spoil single fields.
PatientFacts person(const char* first, const char* last)
{
    PatientFacts p;
    p.sex = QStringLiteral("F");
    p.dob = QDate(1980, 5, 5);
    p.firstName = QString::fromLatin1(first);
    p.lastName = QString::fromLatin1(last);
    p.address1 = QStringLiteral("1 MAIN ST");
    p.city = QStringLiteral("SPRINGFIELD");
    p.relSig = p.paySig = true;
    p.accountNum = QStringLiteral("A100");
    return p;
}

// Sets the surface demand alone; the other flags keep their defaults. Assigning the result to a
// golden line therefore also drops its tooth requirement.
ProcCodeFacts surfaceCode(int k, const char* qualifier)
{
    ProcCodeFacts code;
    code.reqSurface = true;
    code.reqSurfaces = k;
    code.surfaceQualifier = QString::fromLatin1(qualifier);
    return code;
}

// A claim that breaks no rule.
ClaimContext golden()
{
    ClaimContext c;
    c.today = kToday;
    c.claimType = QStringLiteral("D");
    c.claimId = 7;
    c.claimNum = QStringLiteral("123456");
    c.providerId = 4;
    c.providerChProvId = QStringLiteral("CH4");
    c.patientId = 10;
    // Equal to patientId, which makes the patient their own subscriber. Several mutations set
    // patientId to 11 to turn the patient into a dependant.
    c.priSubId = 10;
    c.patient = person("MARY", "SMITH");
    // A separate copy: changing c.patient later leaves the subscriber as it was, so a mutation
    // meant for both has to change both.
    c.primarySubscriber = c.patient;
    c.pInscoId = 3;
    // The policy number 123456789 fits this insurer: nine characters for the length 9, digits for
    // the edit type N. A length of 0 is an unused slot.
    c.insurer = InsurerFacts{QStringLiteral("12345"), {9, 0, 0}, {QStringLiteral("N"), {}, {}}, 0};
    c.deliveryType = QStringLiteral("E");
    c.groupNum = QStringLiteral("G100");
    c.groupName = QStringLiteral("ACME");
    c.policyNum = QStringLiteral("123456789");
    c.pos = QStringLiteral("1");
    c.hasDetail = true;
    ProcCodeFacts code = surfaceCode(2, "=");
    code.reqTooth = true;
    c.lines.push_back(
        {1, QStringLiteral("D2150"), QStringLiteral("3"), QStringLiteral("MO"), {}, {}, {}, {}, code});
    return c;
}

using Ids = std::vector<std::pair<QString, Severity>>;
constexpr Severity R = Severity::Rejected;
constexpr Severity W = Severity::Warning;

// Keeps the order in which checkClaim reported the findings, so comparing the result tests the
// order of the rules too.
Ids idsOf(const ClaimOutcome& o)
{
    Ids ids;
    for (const Finding& f : o.findings)
        ids.emplace_back(f.ruleId, f.severity);
    return ids;
}

// Two warnings become "R9/W R18/W ". The tests compare these strings rather than the lists, so a
// failure prints both sides readably.
std::string describe(const Ids& ids)
{
    std::string s;
    for (const auto& [id, sev] : ids)
        s += id.toStdString() + (sev == R ? "/R " : "/W ");
    return s;
}

// The expected list is complete: a finding beyond it fails the row just as a missing one does, and
// an empty list means the changed claim still passes.
struct Mutation
{
    const char* name;
    std::function<void(ClaimContext&)> change;
    Ids expected;
};

Ids ids(std::initializer_list<std::pair<const char*, Severity>> list)
{
    Ids out;
    for (const auto& [id, sev] : list)
        out.emplace_back(QString::fromLatin1(id), sev);
    return out;
}

QString text(const char* t)
{
    return QString::fromLatin1(t);
}

} // namespace

// The baseline of the other claim tests. If this fails, look here first, because a stray finding
// of golden() would turn up in their rows as well.
TEST(ClaimRules, GoldenClaimPasses)
{
    const ClaimOutcome o = checkClaim(golden());
    EXPECT_TRUE(o.findings.empty()) << describe(idsOf(o));
    EXPECT_FALSE(o.rejected);
    EXPECT_TRUE(o.corrections.empty());
}

TEST(ClaimRules, EachMutationGivesItsFindingsInOrder)
{
    const std::vector<Mutation> table = {
        {"queued", [](ClaimContext& c) { c.queuedIn = text("VD - X.DEN"); }, ids({{"R1", R}})},
        {"sent today", [](ClaimContext& c) { c.sentDate = kToday; }, ids({{"R2", R}})},
        {"sent today and archived: rule 2 only",
         [](ClaimContext& c) {
             // The claim's own date is reported before the archive is considered, so R3 does not
             // repeat what R2 already says.
             c.sentDate = kToday;
             c.sentEarlierToday = true;
         },
         ids({{"R2", R}})},
        {"archived today", [](ClaimContext& c) { c.sentEarlierToday = true; }, ids({{"R3", R}})},
        {"resubmission sent and queued",
         [](ClaimContext& c) {
             // A resubmission may go out again on the same day, which silences R2 and R3, but it
             // still may not be queued twice.
             c.resub = true;
             c.sentDate = kToday;
             c.sentEarlierToday = true;
             c.queuedIn = text("VD - X.DEN");
         },
         ids({{"R1", R}})},
        {"secondary sent today",
         [](ClaimContext& c) {
             c.sendSecondary = true;
             c.sentDate = kToday; // the primary's date does not count for it
             c.secondarySent = kToday;
         },
         ids({{"R4", R}})},
        {"secondary archived today",
         [](ClaimContext& c) {
             // The same archive flag that gives R3 for a primary claim gives R5 once the secondary
             // is being sent.
             c.sendSecondary = true;
             c.sentEarlierToday = true;
         },
         ids({{"R5", R}})},
        {"no provider: 7 skipped", [](ClaimContext& c) { c.providerChProvId.reset(); }, ids({{"R6", R}})},
        {"empty CH provider id", [](ClaimContext& c) { c.providerChProvId = QString(); }, ids({{"R7", R}})},
        {"sex blank", [](ClaimContext& c) { c.patient.sex = QString(); }, ids({{"R8", R}})},
        {"sex X", [](ClaimContext& c) { c.patient.sex = text("X"); }, ids({{"R8", R}})},
        {"own subscriber without birth date: two warnings",
         [](ClaimContext& c) {
             // Both copies lose the date, so the patient rule and the subscriber rule each warn.
             // For a patient who is their own subscriber this does not reject the claim.
             c.patient.dob = {};
             c.primarySubscriber->dob = {};
         },
         ids({{"R9", W}, {"R18", W}})},
        {"dependant without birth date",
         [](ClaimContext& c) {
             // Patient 11 is no longer subscriber 10, and the missing date now rejects. The
             // subscriber keeps the 1980 date, so R18 stays silent.
             c.patientId = 11;
             c.patient.dob = {};
         },
         ids({{"R10", R}})},
        {"born 1899", [](ClaimContext& c) { c.patient.dob = QDate(1899, 12, 31); }, ids({{"R11", R}})},
        {"names and address of the patient",
         [](ClaimContext& c) {
             c.patient.firstName = text("MARY ANN");
             c.patient.lastName = text("ST. JAMES");
             c.patient.address1 = text("1 MAIN & 2ND");
             c.patient.address2 = text("(REAR)");
             c.patient.city = text("ST. LOUIS");
         },
         ids({{"R12", W}, {"R13", W}, {"R14", W}, {"R15", W}, {"R16", W}})},
        {"empty first name", [](ClaimContext& c) { c.patient.firstName = QString(); }, ids({{"R12", W}})},
        {"empty address and city pass",
         [](ClaimContext& c) {
             // Unlike the names, address and city may be empty.
             c.patient.address1 = QString();
             c.patient.city = QString();
         },
         {}},
        {"no patient row: blank values",
         [](ClaimContext& c) {
             // With patientId still 10 the missing birth date would be the warning R9; as a
             // dependant the blank patient is rejected by R10. The blank address and city add
             // nothing.
             c.patientId = 11;
             c.patient = PatientFacts{};
         },
         ids({{"R8", R}, {"R10", R}, {"R12", W}, {"R13", W}})},
        {"no primary subscriber, secondary set: rule 17 only",
         [](ClaimContext& c) {
             // Id 0 means that no subscriber was named, and it ends the subscriber checks: neither
             // the absent primary row (R27) nor the absent secondary row (R35) is reported on top.
             c.priSubId = 0;
             c.patientId = 11;
             c.secSubId = 12;
             c.primarySubscriber.reset();
         },
         ids({{"R17", R}})},
        {"primary subscriber's faults",
         [](ClaimContext& c) {
             c.primarySubscriber->dob = QDate(1850, 1, 1);
             c.primarySubscriber->firstName = text(" AL");
             c.primarySubscriber->lastName = text("O NEIL");
             c.primarySubscriber->address1 = text("PO BOX 5 | 6");
             c.primarySubscriber->address2 = text("APT 5%");
             c.primarySubscriber->city = text("A,B");
             c.primarySubscriber->relSig = false;
             c.primarySubscriber->paySig = false;
         },
         ids({{"R19", R},
              {"R20", W},
              {"R21", W},
              {"R22", W},
              {"R23", W},
              {"R24", W},
              {"R25", W},
              {"R26", W}})},
        {"primary subscriber missing",
         [](ClaimContext& c) {
             // priSubId is still 10, so this is a subscriber who was named but not found: R27
             // instead of R17.
             c.patientId = 11;
             c.primarySubscriber.reset();
         },
         ids({{"R27", R}})},
        {"secondary subscriber's faults",
         [](ClaimContext& c) {
             c.secSubId = 12;
             PatientFacts s = person("JO", "DOE");
             s.dob = {};
             s.firstName = text("J.");
             s.lastName = QString();
             s.address1 = text("*");
             s.address2 = text("~");
             s.city = text("&");
             c.secondarySubscriber = s;
         },
         ids({{"R28", W}, {"R30", W}, {"R31", W}, {"R32", W}, {"R33", W}, {"R34", W}})},
        {"secondary born 1800",
         [](ClaimContext& c) {
             c.secSubId = 12;
             PatientFacts s = person("JO", "DOE");
             s.dob = QDate(1800, 1, 1);
             c.secondarySubscriber = s;
         },
         ids({{"R29", R}})},
        {"secondary subscriber missing", [](ClaimContext& c) { c.secSubId = 12; }, ids({{"R35", R}})},
        {"no insurer id: 37-43 skipped",
         [](ClaimContext& c) {
             // Without an insurer id the group number NONE must go unreported as well.
             c.pInscoId = 0;
             c.insurer.reset();
             c.groupNum = text("NONE");
         },
         ids({{"R36", R}})},
        {"insurer missing: 45-48 skipped",
         [](ClaimContext& c) {
             // ABC is too short for the usual length of 9, but lengths and edit types come from
             // the insurer's row, so without it the policy number cannot be judged.
             c.insurer.reset();
             c.policyNum = text("ABC");
         },
         ids({{"R43", R}})},
        {"electronic without payor id", [](ClaimContext& c) { c.insurer->payorId = QString(); },
         ids({{"R37", R}})},
        {"paper without payor id",
         [](ClaimContext& c) {
             // The payor id is demanded for delivery type E; a claim on paper passes without one.
             c.insurer->payorId = QString();
             c.deliveryType = text("P");
         },
         {}},
        {"no-card carrier with 999999",
         [](ClaimContext& c) {
             c.insurer->payorId = text("65471");
             // Six nines followed by another digit still count, so the rule does not ask for the
             // whole group number to be 999999. With the usual payor id even twelve nines pass.
             c.groupNum = text("9999990");
         },
         ids({{"R38", R}})},
        {"thirteen nines", [](ClaimContext& c) { c.groupNum = text("9999999999999") + text("1"); },
         ids({{"R39", R}})},
        {"twelve nines pass", [](ClaimContext& c) { c.groupNum = text("999999999999"); }, {}},
        {"group N/A", [](ClaimContext& c) { c.groupNum = text("N/A"); }, ids({{"R40", R}})},
        {"group name is the payor id", [](ClaimContext& c) { c.groupName = text(" 12345 "); },
         ids({{"R41", R}})},
        {"group name is the policy number", [](ClaimContext& c) { c.groupName = text("123456789"); },
         ids({{"R42", R}})},
        {"empty group name never equals an empty payor id",
         [](ClaimContext& c) {
             // Both values are empty and would compare equal, yet R41 must not fire. Delivery type
             // P keeps R37 out of the result.
             c.groupName = QString();
             c.insurer->payorId = QString();
             c.deliveryType = text("P");
         },
         {}},
        {"empty policy, too many lines: rule 44 only",
         [](ClaimContext& c) {
             // Five rows against a limit of 1 would be R48, but an empty policy number ends this
             // group of checks first.
             c.policyNum = QString();
             c.insurer->lineLimit = 1;
             c.detailRowsOfTransId = 5;
         },
         ids({{"R44", R}})},
        {"wrong policy length", [](ClaimContext& c) { c.policyNum = text("12345"); }, ids({{"R45", R}})},
        {"letters where digits are asked", [](ClaimContext& c) { c.policyNum = text("12345678X"); },
         ids({{"R47", R}})},
        {"a digit where letters are asked",
         [](ClaimContext& c) {
             // ABCDEFGH1 has the right nine characters, so the length rule passes and the digit at
             // the end is what breaks edit type A.
             c.insurer->editTypes[0] = text("A");
             c.policyNum = text("ABCDEFGH1");
         },
         ids({{"R46", R}})},
        {"A and N of one length: 46 only",
         [](ClaimContext& c) {
             // Two slots accept length 9, one wanting digits and one letters, and ABCDEFGH1
             // satisfies neither. One finding is reported, not one for each slot.
             c.insurer->validLengths = {9, 9, 0};
             c.insurer->editTypes = {text("N"), text("A"), {}};
             c.policyNum = text("ABCDEFGH1");
         },
         ids({{"R46", R}})},
        {"too many lines",
         [](ClaimContext& c) {
             // The count comes from detailRowsOfTransId, not from c.lines, which still holds a
             // single line.
             c.insurer->lineLimit = 4;
             c.detailRowsOfTransId = 5;
         },
         ids({{"R48", R}})},
        {"x-rays without a number", [](ClaimContext& c) { c.xRays = true; }, ids({{"R49", R}})},
        {"place of service 7",
         [](ClaimContext& c) {
             // The facility is filled in to leave R50 alone; the next row shows R53 and R54
             // joining in when place of service and facility are both missing.
             c.pos = text("7");
             c.facilityName = text("GENERAL");
             c.facilityNpi = text("1234567890");
         },
         ids({{"R50", R}})},
        {"no place of service, no facility", [](ClaimContext& c) { c.pos = QString(); },
         ids({{"R51", R}, {"R53", R}, {"R54", R}})},
        {"hospital with facility",
         [](ClaimContext& c) {
             c.pos = text("2");
             c.facilityName = text("GENERAL");
             c.facilityNpi = text("1234567890");
         },
         {}},
        {"medical claim without diagnosis",
         [](ClaimContext& c) {
             // The line gets its own diagnosis pointer, place and type so that L11 to L13 stay
             // silent and only the diagnosis missing from the claim is left.
             c.claimType = text("M");
             c.lines.front().diag1 = text("1");
             c.lines.front().pos = text("1");
             c.lines.front().tos = text("1");
         },
         ids({{"R52", R}})},
        {"no detail: attachments and lines skipped",
         [](ClaimContext& c) {
             // The document requirement without an attachment would warn with R61, so its absence
             // shows that the attachment check was skipped.
             c.hasDetail = false;
             c.lines.clear();
             c.attachmentInterface = true;
             c.docRequirements = text("D2150 [ X-Ray(s) ]");
         },
         ids({{"R55", R}})},
    };
    for (const Mutation& m : table) {
        ClaimContext c = golden();
        m.change(c);
        const ClaimOutcome o = checkClaim(c);
        EXPECT_EQ(describe(idsOf(o)), describe(m.expected)) << m.name;
        // One rejection among the expected findings is enough to reject the claim; warnings alone,
        // or no findings, leave it accepted.
        const bool rejected =
            std::any_of(m.expected.begin(), m.expected.end(), [](const auto& e) { return e.second == R; });
        EXPECT_EQ(o.rejected, rejected) << m.name;
    }
}

// Checks what each attachment status leads to, with and without required documents, and which
// correction goes with the finding. Status 3 removes the attachment either way, but it warns when
// no documents are required and rejects when they are. Status 4 matters only when documents are
// required, and the unlisted status 9 passes.
TEST(ClaimRules, AttachmentStatusAlternatives)
{
    using K = ClaimCorrection::Kind;
    struct Row
    {
        const char* status;
        bool docs;
        bool attached;
        Ids expected;
        std::vector<K> corrections;
    };
    const std::vector<Row> table = {
        {"2", false, true, ids({{"R56", R}}), {}},
        {"3", false, true, ids({{"R57", W}}), {K::RemoveAttachment}},
        {"3", true, true, ids({{"R58", R}}), {K::RemoveAttachment}},
        {"4", true, true, ids({{"R59", R}}), {K::RejectAttachment}},
        {"4", false, true, {}, {}},
        {"U", false, true, ids({{"R60", R}}), {}},
        {"9", true, true, {}, {}},
        {"", true, false, ids({{"R61", W}}), {}},
        {"", false, false, {}, {}},
    };
    for (const Row& row : table) {
        ClaimContext c = golden();
        c.attachmentInterface = true;
        c.claimMasterFound = true;
        // Id 0 stands for no attachment.
        c.masterAttachmentId = row.attached ? 55 : 0;
        c.attachmentStatus = QString::fromLatin1(row.status);
        c.docRequirements = row.docs ? text("D2150 [ X-Ray(s) ]\r\n") : QString();
        const ClaimOutcome o = checkClaim(c);
        EXPECT_EQ(describe(idsOf(o)), describe(row.expected)) << row.status << row.docs;
        // ASSERT, because the loop below indexes both lists and must not run when their sizes
        // differ.
        ASSERT_EQ(o.corrections.size(), row.corrections.size()) << row.status;
        for (size_t i = 0; i < row.corrections.size(); ++i) {
            // RemoveAttachment carries the claim's id, 7 from golden(), while RejectAttachment
            // carries the attachment's id, 55.
            EXPECT_EQ(o.corrections[i].kind, row.corrections[i]);
            // The attachment marked rejected is the one whose status was asked.
            EXPECT_EQ(o.corrections[i].id, row.corrections[i] == K::RejectAttachment ? 55 : 7);
        }
        EXPECT_EQ(o.docRequirements, c.docRequirements);
    }
    // Switched off, nothing is asked or reported.
    ClaimContext off = golden();
    off.docRequirements = text("D2150 [ X-Ray(s) ]");
    EXPECT_TRUE(checkClaim(off).findings.empty());
}

// A claim found in today's archive is rejected, and its missing sent date is filled in from the
// context's today. The same flag corrects the primary's or the secondary's date depending on
// sendSecondary, which is the one thing changed between the two halves.
TEST(ClaimRules, SentEarlierTodayWritesTodaysDate)
{
    ClaimContext c = golden();
    c.sentEarlierToday = true;
    ClaimOutcome o = checkClaim(c);
    ASSERT_EQ(o.corrections.size(), 1u);
    EXPECT_EQ(o.corrections[0].kind, ClaimCorrection::Kind::SetSentDate);
    EXPECT_EQ(o.corrections[0].date, kToday);
    EXPECT_EQ(o.findings[0].badData, text("CLAIM # 123456"));
    EXPECT_EQ(o.findings[0].errorText, text(" ALREADY SENT EARLIER TODAY"));
    c.sendSecondary = true;
    o = checkClaim(c);
    ASSERT_EQ(o.corrections.size(), 1u);
    EXPECT_EQ(o.corrections[0].kind, ClaimCorrection::Kind::SetSecondarySent);
    EXPECT_EQ(o.findings[0].badData, text("SEC. CLAIM # 123456"));
}

TEST(ClaimRules, LineRules)
{
    // The change receives the claim as well as the line, because some line rules depend on claim
    // fields such as prosInd and claimType.
    struct Row
    {
        const char* name;
        std::function<void(ClaimContext&, ClaimLine&)> change;
        Ids expected;
    };
    // Returns a reference into the line, so the rows can alter a flag or replace the whole code.
    // The line must still have a code when this is called.
    auto code = [](ClaimLine& l) -> ProcCodeFacts& { return *l.code; };
    const std::vector<Row> table = {
        {"unknown code is not checked",
         [](ClaimContext&, ClaimLine& l) {
             // The empty tooth would be L1 if the code were known.
             l.code.reset();
             l.tooth = QString();
         },
         {}},
        {"no tooth", [](ClaimContext&, ClaimLine& l) { l.tooth = QString(); }, ids({{"L1", R}})},
        {"D2335 k=4 MODL passes",
         [&](ClaimContext&, ClaimLine& l) {
             l.procCode = text("D2335");
             code(l) = surfaceCode(4, "=");
             l.surface = text("MODL");
         },
         {}},
        {"D2335 k=4 MI passes",
         [&](ClaimContext&, ClaimLine& l) {
             // Two surfaces where four are asked, accepted because of the I; lower case counts as
             // well. MOD in the next row has three surfaces and no I, and fails.
             l.procCode = text("D2335");
             code(l) = surfaceCode(4, "=");
             l.surface = text("mi");
         },
         {}},
        {"D2335 k=4 MOD fails",
         [&](ClaimContext&, ClaimLine& l) {
             l.procCode = text("D2335");
             code(l) = surfaceCode(4, "=");
             l.surface = text("MOD");
         },
         ids({{"L2", R}})},
        {"= k=2 MOD fails", [](ClaimContext&, ClaimLine& l) { l.surface = text("MOD"); }, ids({{"L3", R}})},
        {"+ k=2 MOD passes",
         [&](ClaimContext&, ClaimLine& l) {
             // With "+" the number is a minimum, so three surfaces satisfy 2. With "=" the same
             // MOD is one too many and gives L3.
             code(l) = surfaceCode(2, "+");
             l.surface = text("MOD");
         },
         {}},
        {"+ k=2 I passes",
         [&](ClaimContext&, ClaimLine& l) {
             code(l) = surfaceCode(2, "+");
             l.surface = text("I");
         },
         {}},
        {"+ k=2 M fails",
         [&](ClaimContext&, ClaimLine& l) {
             code(l) = surfaceCode(2, "+");
             l.surface = text("M");
         },
         ids({{"L4", R}})},
        {"other qualifier: no surface rule",
         [&](ClaimContext&, ClaimLine& l) {
             code(l) = surfaceCode(2, "?");
             l.surface = QString();
         },
         {}},
        {"no quadrant, no indicator",
         [&](ClaimContext&, ClaimLine& l) {
             code(l).reqQuad = true;
             code(l).reqProsthesisIndicator = true;
         },
         ids({{"L5", R}, {"L6", R}})},
        {"replacement without date and description",
         [](ClaimContext& c, ClaimLine&) { c.prosInd = text("R"); }, ids({{"L7", R}, {"L8", R}})},
        {"anterior asked, posterior given",
         [&](ClaimContext&, ClaimLine& l) { code(l).reqAnteriorTooth = true; }, ids({{"L9", R}})},
        {"anterior asked, primary C given",
         [&](ClaimContext&, ClaimLine& l) {
             code(l).reqAnteriorTooth = true;
             l.tooth = text("C");
         },
         {}},
        {"posterior asked, 8 given",
         [&](ClaimContext&, ClaimLine& l) {
             code(l).reqPosteriorTooth = true;
             l.tooth = text("8");
         },
         ids({{"L10", R}})},
        {"medical line without diagnosis, place and type",
         [](ClaimContext& c, ClaimLine&) {
             // The claim has a diagnosis here, which keeps R52 silent and leaves the three gaps of
             // the line itself.
             c.claimType = text("M");
             c.diag1 = text("K02");
         },
         ids({{"L11", R}, {"L12", R}, {"L13", R}})},
    };
    for (const Row& row : table) {
        ClaimContext c = golden();
        // Passes a reference to the first line, so a change must not add or remove lines: that
        // could leave the reference dangling.
        row.change(c, c.lines.front());
        EXPECT_EQ(describe(idsOf(checkClaim(c))), describe(row.expected)) << row.name;
    }
}

TEST(ClaimRules, TextsWhereTheFormatIsThePoint)
{
    // Insists on a single finding, so the text checked cannot belong to another rule. An empty
    // Finding is returned when there is none, because front() on an empty list is undefined.
    auto only = [](const ClaimContext& c) {
        const ClaimOutcome o = checkClaim(c);
        EXPECT_EQ(o.findings.size(), 1u) << describe(idsOf(o));
        return o.findings.empty() ? Finding{} : o.findings.front();
    };
    ClaimContext c = golden();
    c.insurer->validLengths = {9, 10, 11};
    c.policyNum = text("12345");
    // Without edit types the length rule is the only one that can object to these policy numbers.
    c.insurer->editTypes = {};
    EXPECT_EQ(only(c).errorText, text("POLICY NUMBER NEEDS TO BE 9,10 OR 11 CHARACTERS"));
    // The empty middle slot is left out of the text instead of being printed as 0. The number now
    // has ten characters, which fits neither 9 nor 11.
    c.insurer->validLengths = {9, 0, 11};
    c.policyNum = text("1234567890");
    EXPECT_EQ(only(c).errorText, text("POLICY NUMBER NEEDS TO BE 9 OR 11 CHARACTERS"));
    c.insurer->validLengths = {0, 0, 7};
    EXPECT_EQ(only(c).errorText, text("POLICY NUMBER NEEDS TO BE 7 CHARACTERS"));

    c = golden();
    c.insurer->lineLimit = 4;
    c.detailRowsOfTransId = 12;
    Finding f = only(c);
    EXPECT_EQ(f.badData, text("12 LINE ITEMS"));
    EXPECT_EQ(f.errorText, text("TOO MANY LINE ITEMS, MAX = 4"));

    c = golden();
    c.lines.front().surface = text("M");
    // The number in the text is the line's seqId, not its position: this is the claim's first line
    // and is still called Line # 3.
    c.lines.front().seqId = 3;
    EXPECT_EQ(only(c).errorText, text("Line # 3 PROCEDURE CODE D2150 REQUIRES 2 SURFACES!"));
    // One required surface gives the singular SURFACE. MO has two, so the "=" rule still fails.
    c.lines.front().code = surfaceCode(1, "=");
    c.lines.front().surface = text("MO");
    EXPECT_EQ(only(c).errorText, text("Line # 3 PROCEDURE CODE D2150 REQUIRES 1 SURFACE!"));
    c.lines.front().code->reqSurface = false;
    c.lines.front().code->reqQuad = true;
    EXPECT_EQ(only(c).errorText, text("Line # 3 PROCEDURE CODE D2150 REQUIRES A QUADRANT!"));

    // Cut to the widths of crsErrors: L7 runs past 80, a long queue entry too.
    c = golden();
    c.prosInd = text("R");
    // The description silences L8 and leaves L7, whose long text is wanted here.
    c.prosDesc = text("BRIDGE");
    f = only(c);
    EXPECT_EQ(f.errorText.size(), kErrorTextWidth);
    EXPECT_TRUE(f.errorText.startsWith(text("Line # 1 REPLACEMENT PROSTHESIS IS INDICATED")));
    c = golden();
    c.queuedIn = QString(100, u'X');
    // Thirty digits make the bad data too long for its column as well, so both cuts are checked on
    // one finding.
    c.claimNum = QString(30, u'1');
    f = only(c);
    EXPECT_EQ(f.errorText.size(), kErrorTextWidth);
    EXPECT_EQ(f.badData.size(), kBadDataWidth);

    c = golden();
    // 4 March, so that month and day cannot be mixed up unnoticed: the text has to read 03/04.
    c.patient.dob = QDate(1899, 3, 4);
    EXPECT_EQ(only(c).badData, text("03/04/1899"));
    // An empty date keeps the slashes and turns the digits into blanks, ten characters as for a
    // real date.
    c.patient.dob = {};
    c.patientId = 11;
    EXPECT_EQ(only(c).badData, text("  /  /    "));
}

TEST(ClaimRules, Validators)
{
    struct Row
    {
        const char* value;
        bool name, address, city;
    };
    // The three validators refuse different things. A name may not be empty or contain a blank,
    // yet it may hold an ampersand, a comma or a percent sign. An address accepts a period and a
    // comma but not an ampersand, parentheses, a percent sign or a backslash. A city accepts
    // parentheses, a percent sign and a backslash but not a period, a comma or an ampersand. Text
    // after a leading blank fails all three, although a lone blank passes as address and city.
    const Row table[] = {
        {"", false, true, true},           {" ", false, true, true},
        {"SMITH", true, true, true},       {"MARY ANN", false, true, true},
        {"ST. JAMES", false, true, false}, {" LEADING", false, false, false},
        {"A&B", true, false, false},       {"100 MAIN (REAR)", false, false, true},
        {"A,B", true, true, false},        {"50%", true, false, true},
        {"a\\b", true, false, true},
    };
    for (const Row& r : table) {
        const QString v = QString::fromLatin1(r.value);
        EXPECT_EQ(ISVALNAME(v), r.name) << r.value;
        EXPECT_EQ(ISVALADDR(v), r.address) << r.value;
        EXPECT_EQ(ISVALCITY(v), r.city) << r.value;
    }
}
