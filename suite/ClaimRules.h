#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tt::suite {

// The claim rules over a snapshot of everything they read. checkClaim is pure: the run of
// the checks gathers the snapshot from the tables, and writes the corrections it asks for.

// A Patients row as the rules see it; a missing row reads as blank values.
struct PatientFacts
{
    QString sex;
    QDate dob;
    QString firstName;
    QString lastName;
    QString address1;
    QString address2;
    QString city;
    bool relSig = false;
    bool paySig = false;
    QString accountNum;
};

struct InsurerFacts
{
    QString payorId;
    std::array<int, 3> validLengths{};  // nValPolIdLen1..3, 0: no length in this slot
    std::array<QString, 3> editTypes{}; // cPolicyIdEditType, ...2, ...3
    int lineLimit = 0;                  // nLineLimit, 0: none
};

struct ProcCodeFacts
{
    bool reqTooth = false;
    bool reqSurface = false;
    bool reqQuad = false;
    bool reqProsthesisIndicator = false;
    bool reqAnteriorTooth = false;
    bool reqPosteriorTooth = false;
    int reqSurfaces = 0;
    QString surfaceQualifier;
};

// One ClaimDetail row; `code` is the ProcCodes row of its procedure code, none when the code
// is not there (the line is then not checked).
struct ClaimLine
{
    int seqId = 0;
    QString procCode;
    QString tooth;
    QString surface;
    QString quadrant;
    QString diag1;
    QString pos;
    QString tos;
    std::optional<ProcCodeFacts> code;
};

struct ClaimContext
{
    QDate today;
    // The claim's own type ("D" or "M"): the primary or the secondary claim type.
    QString claimType;

    // The crsClaims row.
    int claimId = 0;
    QString claimNum;
    bool sendSecondary = false;
    bool resub = false;
    QDate sentDate;
    QDate secondarySent;
    int providerId = 0;
    int patientId = 0;
    int priSubId = 0;
    int secSubId = 0;
    int pInscoId = 0;
    QString deliveryType;
    QString groupNum;
    QString groupName;
    QString policyNum;
    bool xRays = false;
    int xRayNum = 0;
    QString pos;
    QString diag1;
    QString facilityName;
    QString facilityNpi;
    QString prosInd;
    QDate prosDate;
    QString prosDesc;

    // What the queue scan found under the claim number.
    std::optional<QString> queuedIn; // the queue entry's file description
    bool sentEarlierToday = false;

    std::optional<QString> providerChProvId; // none: no Providers row
    PatientFacts patient;                    // blank when the claim's patient has no row
    std::optional<PatientFacts> primarySubscriber;
    std::optional<PatientFacts> secondarySubscriber;
    std::optional<InsurerFacts> insurer;
    int detailRowsOfTransId = 0; // ClaimDetail rows carrying the claim's TransId

    bool hasDetail = false;
    std::vector<ClaimLine> lines; // in SeqId order
    QString docRequirements;      // what the insurer requires for the claim's lines

    // The attachment service is switched on (glNEAPracticeInterface).
    bool attachmentInterface = false;
    bool claimMasterFound = false;
    int masterAttachmentId = 0; // ClaimMaster.iPrimary_Attachment_Id
    QString attachmentStatus;   // the service's status of masterAttachmentId, "U" without one
};

enum class Severity { Rejected, Warning };

struct Finding
{
    QString ruleId;    // "R1".."R61", "L1".."L13"
    QString badData;   // cut to 20
    QString errorText; // cut to 80
    Severity severity = Severity::Rejected;
};

// A correction the checks make in the claim tables.
struct ClaimCorrection
{
    enum class Kind {
        SetSentDate,      // ClaimMaster.SentDate of the claim = date
        SetSecondarySent, // ClaimMaster.dSecondary_Sent of the claim = date
        RemoveAttachment, // ClaimMaster.iPrimary_Attachment_Id of the claim = 0
        RejectAttachment, // NEAAttachments.cNEA_Status of the attachment id = "R"
    };
    Kind kind = Kind::SetSentDate;
    int id = 0; // the claim id, or the attachment id
    QDate date;
};

struct ClaimOutcome
{
    std::vector<Finding> findings; // in rule order
    std::vector<ClaimCorrection> corrections;
    bool rejected = false;
    QString docRequirements; // empty when the claim has no detail
};

ClaimOutcome checkClaim(const ClaimContext& claim);

// The field validators.
bool ISVALNAME(const QString& cFld2Chk);
bool ISVALADDR(const QString& cFld2Chk);
bool ISVALCITY(const QString& cFld2Chk);

// "MM/DD/YYYY"; the blank date text for an empty date.
QString claimDateText(const QDate& date);

inline constexpr int kBadDataWidth = 20;
inline constexpr int kErrorTextWidth = 80;

} // namespace tt::suite
