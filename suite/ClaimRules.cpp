/*
 * Decides whether one claim may be sent, working from facts already gathered in a ClaimContext.
 * checkClaim runs the rule groups in a fixed order, and the groups report through one shared
 * Findings object, which also marks the outcome rejected. A group that gives up early does not
 * stop the next one, so a single run can report patient, insurer and policy problems together;
 * just a claim without detail ends the run early. Changes to stored data are not made here but
 * returned as corrections in the outcome. The attachment group reads the documentation
 * requirements from the outcome, so they must be copied there first.
 */
#include "suite/ClaimRules.h"

#include "platform/core/Text.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace tt::suite {

namespace {

bool isEmpty(const QString& text)
{
    return isBlank(text);
}

// Prefix match against a list: text after the literal does not matter, so "SELF PAY" matches
// "SELF".
bool beginsWithAny(const QString& value, std::initializer_list<const char*> literals)
{
    return std::any_of(literals.begin(), literals.end(),
                       [&](const char* literal) { return beginsWith(value, QString::fromLatin1(literal)); });
}

bool isDigit(QChar ch)
{
    // Takes the ASCII digits alone; QChar::isDigit would also accept decimal digits of other
    // scripts.
    return ch >= u'0' && ch <= u'9';
}

// "Within the value": no further than its trimmed length.
QString withinValue(const QString& value)
{
    // Counts from the first character, so it drops just the trailing blanks as long as the value
    // has no leading ones; the validators refuse a leading blank before they call this.
    return value.left(trimBlanks(value).size());
}

bool holdsLetterI(const QString& text)
{
    return text.contains(u'I', Qt::CaseInsensitive);
}

// Two-digit teeth are listed in full because the match is by prefix: a bare "1" or "2" would also
// take in teeth such as "14" or "20". A value that matches nothing here counts as posterior for
// rule L10.
bool isAnteriorTooth(const QString& tooth)
{
    return beginsWithAny(tooth, {"6", "7", "8", "9", "10", "11", "22", "23", "24", "25", "26", "27",
                                 "C", "D", "E", "F", "G",  "H",  "M",  "N",  "O",  "P",  "Q",  "R"});
}

QString digits(int number)
{
    return QString::number(number);
}

// Collects the findings of one claim into an outcome it only refers to, so the outcome must
// outlive it. Rule groups add through this class so that the list and the rejected flag stay in
// step.
class Findings
{
public:
    explicit Findings(ClaimOutcome& outcome) : m_outcome(outcome) {}

    void add(const char* ruleId, const QString& badData, const QString& errorText, Severity severity)
    {
        // Both texts are cut to their fixed widths here, so callers may pass values of any length.
        m_outcome.findings.push_back({QString::fromLatin1(ruleId), badData.left(kBadDataWidth),
                                      errorText.left(kErrorTextWidth), severity});
        // The flag is only ever set, never cleared: one rejection decides the claim, and later
        // warnings cannot undo it.
        if (severity == Severity::Rejected)
            m_outcome.rejected = true;
    }
    void rejected(const char* ruleId, const QString& badData, const char* text)
    {
        add(ruleId, badData, QString::fromLatin1(text), Severity::Rejected);
    }
    void warning(const char* ruleId, const QString& badData, const char* text)
    {
        add(ruleId, badData, QString::fromLatin1(text), Severity::Warning);
    }

private:
    ClaimOutcome& m_outcome;
};

// Rule ids and texts of one group of person rules (patient, primary, secondary subscriber).
struct PersonRules
{
    const char* who;
    const char* dobBefore1900Rule;
    const char* firstRule;
    const char* lastRule;
    const char* address1Rule;
    const char* address2Rule;
    const char* cityRule;
};

// Shared by patient, primary and secondary subscriber; the rule ids and the word in the text come
// from the PersonRules given. Bad names and addresses only warn, while a birth date before 1900
// rejects.
void checkNameAndAddress(Findings& f, const PatientFacts& p, const PersonRules& r)
{
    const QString who = QString::fromLatin1(r.who);
    // An invalid QDate gives year 0, so without the validity test a missing date would be reported
    // as before 1900 as well. Missing dates are left to the callers, which grade them differently.
    if (p.dob.isValid() && p.dob.year() < 1900)
        f.add(r.dobBefore1900Rule, claimDateText(p.dob), QStringLiteral("INVALID %1 DATE OF BIRTH").arg(who),
              Severity::Rejected);
    if (!ISVALNAME(p.firstName))
        f.add(r.firstRule, p.firstName, QStringLiteral("INVALID %1 FIRST NAME").arg(who), Severity::Warning);
    if (!ISVALNAME(p.lastName))
        f.add(r.lastRule, p.lastName, QStringLiteral("INVALID %1 LAST NAME").arg(who), Severity::Warning);
    if (!ISVALADDR(p.address1))
        f.add(r.address1Rule, p.address1, QStringLiteral("INVALID %1 ADDRESS #1").arg(who),
              Severity::Warning);
    if (!ISVALADDR(p.address2))
        f.add(r.address2Rule, p.address2, QStringLiteral("INVALID %1 ADDRESS #2").arg(who),
              Severity::Warning);
    if (!ISVALCITY(p.city))
        f.add(r.cityRule, p.city, QStringLiteral("INVALID %1 CITY").arg(who), Severity::Warning);
}

// Stops a claim going out twice on one day, testing the primary or the secondary sent date
// according to what is being sent. A resubmission skips the whole check.
void checkSentToday(Findings& f, ClaimOutcome& outcome, const ClaimContext& c)
{
    if (c.resub)
        return;
    const QString number = c.claimNum;
    if (!c.sendSecondary) {
        const QString bad = QStringLiteral("CLAIM # ") + number;
        if (c.sentDate.isValid() && c.sentDate == c.today) {
            f.rejected("R2", bad, " ALREADY SENT TODAY");
        } else if (c.sentEarlierToday) {
            f.rejected("R3", bad, " ALREADY SENT EARLIER TODAY");
            // The claim's own date does not show today although it was sent today, so a correction
            // brings it up to date. The branch above needs none, since its date is already right.
            outcome.corrections.push_back({ClaimCorrection::Kind::SetSentDate, c.claimId, c.today});
        }
    } else {
        const QString bad = QStringLiteral("SEC. CLAIM # ") + number;
        if (c.secondarySent.isValid() && c.secondarySent == c.today) {
            f.rejected("R4", bad, " ALREADY SENT TODAY");
        } else if (c.sentEarlierToday) {
            f.rejected("R5", bad, " ALREADY SENT EARLIER TODAY");
            outcome.corrections.push_back({ClaimCorrection::Kind::SetSecondarySent, c.claimId, c.today});
        }
    }
}

void checkPatient(Findings& f, const ClaimContext& c)
{
    const PatientFacts& p = c.patient;
    if (!beginsWithAny(p.sex, {"M", "F"}))
        f.rejected("R8", p.sex, "INVALID PATIENT SEX");
    if (!p.dob.isValid()) {
        // When the patient is also the primary subscriber a missing birth date only warns, as rule
        // R18 does for that subscriber; for any other patient it rejects.
        if (c.patientId == c.priSubId)
            f.warning("R9", claimDateText(p.dob), "INVALID PATIENT DATE OF BIRTH");
        else
            f.rejected("R10", claimDateText(p.dob), "INVALID PATIENT DATE OF BIRTH");
    }
    checkNameAndAddress(f, p, {"PATIENT", "R11", "R12", "R13", "R14", "R15", "R16"});
}

void checkSubscribers(Findings& f, const ClaimContext& c)
{
    // Without a primary subscriber the secondary one is not looked at either. An id that is set
    // but has no facts is a different case and gets R27 below.
    if (c.priSubId == 0) {
        f.rejected("R17", QStringLiteral("0"), "MISSING PRIMARY SUBSCRIBER");
        return;
    }
    if (const auto& p = c.primarySubscriber) {
        if (!p->dob.isValid())
            f.warning("R18", claimDateText(p->dob), "INVALID PRISUB DATE OF BIRTH");
        checkNameAndAddress(f, *p, {"PRISUB", "R19", "R20", "R21", "R22", "R23", "R24"});
        if (!p->relSig)
            f.warning("R25", QStringLiteral("N"), "PRIMARY INSURED NOT SET FOR RELEASE SIGNATURE");
        if (!p->paySig)
            f.warning("R26", QStringLiteral("N"), "PRIMARY INSURED NOT SET FOR PAYMENT SIGNATURE");
    } else {
        f.rejected("R27", digits(c.priSubId), "PRIMARY SUBSCRIBER NOT FOUND!");
    }
    // A secondary subscriber is optional, so an id of zero or less is no finding.
    if (c.secSubId <= 0)
        return;
    if (const auto& s = c.secondarySubscriber) {
        if (!s->dob.isValid())
            f.warning("R28", claimDateText(s->dob), "INVALID SECSUB DATE OF BIRTH");
        checkNameAndAddress(f, *s, {"SECSUB", "R29", "R30", "R31", "R32", "R33", "R34"});
    } else {
        f.rejected("R35", digits(c.secSubId), "SECONDARY SUBSCRIBER NOT FOUND!");
    }
}

// "9,10 OR 11", "9 OR 11", "9".
QString lengthList(const std::vector<int>& lengths)
{
    QStringList parts;
    for (int length : lengths)
        parts << digits(length);
    QString list = parts.join(u',');
    // Only the last comma becomes " OR ": 9, 10 and 11 join to "9,10,11" and end as "9,10 OR 11".
    // A single length has no comma and stays as it is.
    const qsizetype last = list.lastIndexOf(u',');
    if (last >= 0)
        list.replace(last, 1, QStringLiteral(" OR "));
    return list;
}

// A missing insurer id and an id without an insurer are told apart as R36 and R43. Both return at
// once, because the remaining rules read the insurer's facts.
void checkInsurer(Findings& f, const ClaimContext& c)
{
    if (c.pInscoId == 0) {
        f.rejected("R36", QString(), "MISSING PRIMARY INSCO");
        return;
    }
    if (!c.insurer) {
        f.rejected("R43", QString(), "PRIMARY INSCO DOES NOT EXIST");
        return;
    }
    const InsurerFacts& ins = *c.insurer;
    if (beginsWith(c.deliveryType, QStringLiteral("E")) && isEmpty(ins.payorId))
        f.rejected("R37", ins.payorId, "ELECTRONIC ERROR:  MISSING PAYOR ID FOR INSURANCE COMPANY");
    if (beginsWithAny(ins.payorId, {"80667", "64246", "65471", "66915", "67814"}) &&
        beginsWith(c.groupNum, QStringLiteral("999999")))
        f.rejected("R38", c.groupNum, "GROUP # MUST NOT BE 999999 FOR NO-CARD CARRIER");
    // Thirteen nines are needed at the start, so a shorter run such as "999999" is caught only by
    // R38, and only for the payors listed there.
    if (beginsWith(c.groupNum, QString(13, u'9')))
        f.rejected("R39", c.groupNum, "GROUP #'S MUST NOT BE ALL 9'S");
    if (beginsWithAny(c.groupNum,
                      {"UNKNOWN", "123456789", "INDIVIDUAL", "NONE", "SELF", "N/A", "NOT APPLICABLE"}))
        f.rejected("R40", c.groupNum, "INVALID GROUP NUMBER");
    const QString groupName = trimBlanks(c.groupName);
    // The blank test matters: without it a claim with neither group name nor payor id would
    // compare equal and be rejected.
    if (!groupName.isEmpty() && groupName == trimBlanks(ins.payorId))
        f.rejected("R41", c.groupName, "GROUP NAME MUST NOT EQUAL PAYOR ID");
    if (!groupName.isEmpty() && groupName == trimBlanks(c.policyNum))
        f.rejected("R42", c.groupName, "GROUP NAME MUST NOT EQUAL POLICY NUMBER");
}

void checkPolicy(Findings& f, const ClaimContext& c)
{
    if (isEmpty(c.policyNum)) {
        f.rejected("R44", c.policyNum, "MISSING POLICY NUMBER");
        return;
    }
    // checkInsurer has already reported the absent insurer, so this only avoids reading facts that
    // are not there.
    if (!c.insurer)
        return;
    const InsurerFacts& ins = *c.insurer;
    const qsizetype length = trimBlanks(c.policyNum).size();
    std::vector<int> lengths;
    bool lengthOfA = false;
    bool lengthOfN = false;
    // Each slot pairs a valid length with an edit type; a length of zero or less marks the slot as
    // unused. The edit type counts only where the slot's length fits the number: with 9/"N" and
    // 11/"A", an 11-character number is checked as "A" alone.
    for (size_t slot = 0; slot < 3; ++slot) {
        const int valid = ins.validLengths[slot];
        if (valid <= 0)
            continue;
        lengths.push_back(valid);
        if (valid == length) {
            lengthOfA = lengthOfA || beginsWith(ins.editTypes[slot], QStringLiteral("A"));
            lengthOfN = lengthOfN || beginsWith(ins.editTypes[slot], QStringLiteral("N"));
        }
    }
    // With no slot in use any length passes. With 9 and 11 in use, a 10-character number is
    // rejected as needing "9 OR 11" characters.
    if (!lengths.empty() && std::find(lengths.begin(), lengths.end(), int(length)) == lengths.end())
        f.add("R45", c.policyNum,
              QStringLiteral("POLICY NUMBER NEEDS TO BE %1 CHARACTERS").arg(lengthList(lengths)),
              Severity::Rejected);
    const QString characters = c.policyNum.left(length);
    // If two slots share the fitting length but differ in type, "A" wins and the digits-only test
    // is skipped. "A" forbids digits but does not demand letters, so a hyphen passes.
    if (lengthOfA) {
        if (std::any_of(characters.begin(), characters.end(), isDigit))
            f.rejected("R46", c.policyNum, "POLICY NUMBER CANNOT CONTAIN A NUMBER");
    } else if (lengthOfN) {
        if (!std::all_of(characters.begin(), characters.end(), isDigit))
            f.rejected("R47", c.policyNum, "POLICY NUMBER IS NOT NUMERIC");
    }
    // A limit of zero or less means the insurer sets none; a count equal to the limit still
    // passes.
    if (ins.lineLimit > 0 && c.detailRowsOfTransId > ins.lineLimit)
        f.add("R48", digits(c.detailRowsOfTransId) + QStringLiteral(" LINE ITEMS"),
              QStringLiteral("TOO MANY LINE ITEMS, MAX = ") + digits(ins.lineLimit), Severity::Rejected);
}

void checkService(Findings& f, const ClaimContext& c)
{
    if (c.xRays && c.xRayNum == 0)
        f.rejected("R49", QString(), "XRAYS ARE BEING SENT BUT NUMBER OF XRAYS = 0");
    if (!isEmpty(c.pos)) {
        if (!beginsWithAny(c.pos, {"1", "2", "3", "4"}))
            f.rejected("R50", c.pos, "INVALID PLACE OF SERVICE");
    } else {
        f.rejected("R51", c.pos, "MISSING PLACE OF SERVICE");
    }
    if (c.claimType == QLatin1String("M") && isEmpty(c.diag1))
        f.rejected("R52", c.diag1, "CLAIM REQUIRES AT LEAST 1 DIAG CODE!");
    // Any place of service that does not begin with "1" needs both the facility's name and its
    // NPI, each reported on its own.
    if (!beginsWith(c.pos, QStringLiteral("1"))) {
        if (isEmpty(c.facilityName))
            f.rejected("R53", c.facilityName, "POS: HOSPITAL NEEDS FACILITY NAME!");
        if (isEmpty(c.facilityNpi))
            f.rejected("R54", c.facilityNpi, "POS: HOSPITAL NEEDS FACILITY NPI!");
    }
}

void checkAttachment(Findings& f, ClaimOutcome& outcome, const ClaimContext& c)
{
    if (!c.attachmentInterface)
        return;
    // Read from the outcome, not the context, so checkClaim must have filled it before this call.
    const bool hasDocs = !isEmpty(outcome.docRequirements);
    if (!(c.claimMasterFound && c.masterAttachmentId > 0)) {
        if (hasDocs)
            f.warning("R61", QString(),
                      "PRIMARY ATTACHMENT DOES NOT EXIST BUT THERE ARE DOCUMENTATION REQUIREMENTS.");
        return;
    }
    const QString& status = c.attachmentStatus;
    // Only the first character of the status decides, and a status outside these four gives no
    // finding. Documentation requirements make the difference for "3", which warns without them
    // and rejects with them, and for "4", which is passed over without them.
    if (beginsWith(status, QStringLiteral("2"))) {
        f.rejected("R56", QString(), "PRIMARY ATTACHMENT NOT YET SENT TO NEA VIA FASTATTACH SOFTWARE");
    } else if (beginsWith(status, QStringLiteral("3"))) {
        if (!hasDocs)
            f.warning("R57", QString(),
                      "PRIMARY ATTACHMENT WAS DELETED BY USER.  ATTACHMENT HAS BEEN REMOVED FROM CLAIM.");
        else
            f.rejected("R58", QString(),
                       "PRIMARY ATTACHMENT WAS DELETED BY USER.  PLEASE CREATE ANOTHER ATTACHMENT.");
        // The deleted attachment is taken off the claim in both cases, keyed by the claim's id;
        // the correction for a rejected one carries the attachment's id instead.
        outcome.corrections.push_back({ClaimCorrection::Kind::RemoveAttachment, c.claimId, {}});
    } else if (beginsWith(status, QStringLiteral("4"))) {
        if (hasDocs) {
            f.rejected("R59", QString(), "PRIMARY ATTACHMENT WAS REJECTED");
            outcome.corrections.push_back(
                {ClaimCorrection::Kind::RejectAttachment, c.masterAttachmentId, {}});
        }
    } else if (beginsWith(status, QStringLiteral("U"))) {
        f.rejected("R60", QString(), "PRIMARY ATTACHMENT STATUS UNKNOWN");
    }
}

QString surfaceText(int k)
{
    return QStringLiteral(" REQUIRES %1 SURFACE%2").arg(digits(k), k > 1 ? QStringLiteral("S") : QString());
}

// Checks one detail line against what its procedure code requires. A line whose code has no facts
// is skipped, since there is nothing to hold it to.
void checkLine(Findings& f, const ClaimContext& c, const ClaimLine& line)
{
    if (!line.code)
        return;
    const ProcCodeFacts& code = *line.code;
    const QString lead = QStringLiteral("Line # ") + digits(line.seqId);
    const QString withCode = lead + QStringLiteral(" PROCEDURE CODE ") + line.procCode;
    // The message starts with line number and procedure code; codePart false leaves the code out,
    // for faults that belong to the claim and not to the procedure.
    auto reject = [&](const char* id, const QString& bad, const QString& closing, bool codePart = true) {
        f.add(id, bad, (codePart ? withCode : lead) + closing, Severity::Rejected);
    };
    const int k = code.reqSurfaces;
    const QString surface = trimBlanks(line.surface);

    if (code.reqTooth && isEmpty(line.tooth))
        reject("L1", QString(), QStringLiteral(" REQUIRES A TOOTH NUMBER!"));
    // D2335 has its own rule and is tested before the qualifier. With k = 2, "=" rejects "MOD"
    // because it has 3 surfaces, while "+" accepts it as at least 2; "+" and D2335 also accept a
    // wrong count when the surface holds an I. Any other qualifier leaves the surface unchecked.
    if (code.reqSurface) {
        if (beginsWith(line.procCode, QStringLiteral("D2335"))) {
            if (surface.size() != k && !holdsLetterI(surface))
                reject("L2", line.surface, surfaceText(k) + QStringLiteral(" OR INCLUDE AN 'I'!"));
        } else if (beginsWith(code.surfaceQualifier, QStringLiteral("="))) {
            if (surface.size() != k)
                reject("L3", line.surface, surfaceText(k) + QStringLiteral("!"));
        } else if (beginsWith(code.surfaceQualifier, QStringLiteral("+"))) {
            if (surface.size() < k && !holdsLetterI(surface))
                reject("L4", line.surface, surfaceText(k) + QStringLiteral("!"));
        }
    }
    if (code.reqQuad && isEmpty(line.quadrant))
        reject("L5", QString(), QStringLiteral(" REQUIRES A QUADRANT!"));
    if (code.reqProsthesisIndicator && isEmpty(c.prosInd))
        reject("L6", QString(), QStringLiteral(" REQUIRES PROSTHESIS INDICATOR!"));
    // The prosthesis facts belong to the claim, so a missing date or description is reported again
    // for each line that has code facts.
    if (beginsWith(c.prosInd, QStringLiteral("R"))) {
        if (!c.prosDate.isValid())
            reject("L7", QString(),
                   QStringLiteral(
                       " REPLACEMENT PROSTHESIS IS INDICATED BUT ORIGINAL PLACEMENT DATE IS MISSING!"),
                   false);
        if (isEmpty(c.prosDesc))
            reject("L8", QString(),
                   QStringLiteral(" REPLACEMENT PROSTHESIS IS INDICATED BUT DESCRIPTION IS MISSING!"), false);
    }
    // A blank tooth fails both the anterior and the posterior rule, so it needs its own test:
    // isAnteriorTooth alone would let a blank pass as posterior.
    if (code.reqAnteriorTooth && (isEmpty(line.tooth) || !isAnteriorTooth(line.tooth)))
        reject("L9", line.tooth, QStringLiteral(" REQUIRES ANTERIOR TOOTH!"));
    if (code.reqPosteriorTooth && (isEmpty(line.tooth) || isAnteriorTooth(line.tooth)))
        reject("L10", line.tooth, QStringLiteral(" REQUIRES POSTERIOR TOOTH!"));
    if (c.claimType == QLatin1String("M")) {
        if (isEmpty(line.diag1))
            reject("L11", line.diag1, QStringLiteral(" REQUIRES AT LEAST 1 DIAG POINTER!"));
        if (isEmpty(line.pos))
            reject("L12", line.pos, QStringLiteral(" MISSING PLACE OF SERVICE!"));
        if (isEmpty(line.tos))
            reject("L13", line.tos, QStringLiteral(" MISSING TYPE OF SERVICE!"));
    }
}

} // namespace

ClaimOutcome checkClaim(const ClaimContext& c)
{
    ClaimOutcome outcome;
    Findings f(outcome);

    if (c.queuedIn)
        f.add("R1", c.claimNum, QStringLiteral("CLAIM ALREADY IN QUEUE - ") + trimBlanks(*c.queuedIn),
              Severity::Rejected);
    checkSentToday(f, outcome, c);
    // No value at all means the provider is missing or invalid (R6); a value that is blank means
    // the provider lacks the clearinghouse id (R7). The order also keeps the empty optional from
    // being read.
    if (!c.providerChProvId)
        f.rejected("R6", digits(c.providerId), "MISSING OR INVALID PROVIDER ID");
    else if (isEmpty(*c.providerChProvId))
        f.rejected("R7", trimBlanks(*c.providerChProvId), "MISSING CH PROVIDER ID");
    checkPatient(f, c);
    checkSubscribers(f, c);
    checkInsurer(f, c);
    checkPolicy(f, c);
    checkService(f, c);
    // Attachment and line rules are skipped without detail, and the outcome's documentation
    // requirements stay unset.
    if (!c.hasDetail) {
        f.rejected("R55", QString(), "MISSING CLAIM DETAIL");
        return outcome;
    }
    outcome.docRequirements = c.docRequirements;
    checkAttachment(f, outcome, c);
    for (const ClaimLine& line : c.lines)
        checkLine(f, c, line);
    return outcome;
}

bool ISVALNAME(const QString& cFld2Chk)
{
    // Unlike addresses and cities, a name may not be empty. The test also has to come first,
    // because front() on an empty string is not allowed.
    if (cFld2Chk.isEmpty() || cFld2Chk.front() == u' ')
        return false;
    const QString within = withinValue(cFld2Chk);
    // Trailing blanks are fine but inner ones are not: "MARY   " passes, "MARY ANN" and "J." do
    // not.
    return !within.contains(u' ') && !within.contains(u'.');
}

// Valid when empty; else when it starts with no blank and holds none of the characters.
bool validUnlessHolding(const QString& value, QStringView forbidden)
{
    if (isEmpty(value))
        return true;
    if (value.front() == u' ')
        return false;
    // Inner blanks pass unless the forbidden set names them, so "12 MAIN ST" is a valid address.
    const QString within = withinValue(value);
    return std::none_of(within.begin(), within.end(), [&](QChar ch) { return forbidden.contains(ch); });
}

bool ISVALADDR(const QString& cFld2Chk)
{
    return validUnlessHolding(cFld2Chk, u"|~*\\&()%");
}

bool ISVALCITY(const QString& cFld2Chk)
{
    // The sets differ: "ST. LOUIS" fails as a city for its period, while "12 MAIN ST." passes as
    // an address.
    return validUnlessHolding(cFld2Chk, u".,&");
}

QString claimDateText(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("  /  /    ");
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace tt::suite
