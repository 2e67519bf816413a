#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"
#include "suite/ClaimRules.h"
#include "suite/ClaimsInQueue.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tt::data {
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::suite {

// The claim checks, in the caller's data session. The caller has built crsClaims (from
// claimSelectionFields) and opened the practice's tables; what a table lacks is opened from
// the practice database open in the session.

// The fields of the claim selection cursor crsClaims.
const std::vector<data::FieldDef>& claimSelectionFields();

// The attachment service the practice works with: the status of an attachment ("2" not yet
// sent, "3" deleted by the user, "4" rejected, "U" unknown). None is installed here.
class AttachmentService
{
public:
    virtual ~AttachmentService() = default;
    bool lRunSilent = false;
    virtual QString GetAttachmentStatus(int attachmentId) = 0;
};
using AttachmentServiceFactory = std::function<std::unique_ptr<AttachmentService>()>;
// Installs the service's maker (an empty one removes it); the one before is returned.
AttachmentServiceFactory setAttachmentServiceFactory(AttachmentServiceFactory factory);

// The counts of a run, as the report shows them.
struct ClaimCheckCounts
{
    int lnRecordsTested = 0;
    int lnRecordsPassed = 0;
    int lnRecordsRejected = 0;
};

// One run of the checks: the work cursors crsStatus, crsErrors, crsQueue and crsSentToday
// live as long as the object.
class ClaimCheckRun
{
public:
    explicit ClaimCheckRun(data::DataSession& session);
    ~ClaimCheckRun();
    ClaimCheckRun(const ClaimCheckRun&) = delete;
    ClaimCheckRun& operator=(const ClaimCheckRun&) = delete;

    // Makes the cursors, scans the queue and readies the tables.
    [[nodiscard]] Status start();
    // Checks every selected crsClaims row of the type ("D", "M"; "B" both), each with its
    // own type.
    [[nodiscard]] Status checkSelected(const QString& tcClaimType);
    // Checks the current crsClaims row with its own type: its findings, its crsStatus row,
    // its lTested and lPassed, and the corrections written at once.
    [[nodiscard]] Status CheckClaim(const QString& tcClaimType);
    // Appends a crsErrors row; "R" is stored as "REJECTED", "W" as "WARNING".
    [[nodiscard]] Status AddError(int tiClaimId, const QString& tcBadData, const QString& tcErrorText,
                                  const QString& tcSeverity);
    ClaimCheckCounts counts() const;
    // Closes the cursors; crsClaims is selected again.
    void finish();

    // The snapshot the rules of the current crsClaims row read.
    [[nodiscard]] Result<ClaimContext> gatherContext(const QString& tcClaimType);

private:
    [[nodiscard]] Status apply(const std::vector<ClaimCorrection>& corrections);
    [[nodiscard]] Result<std::optional<PatientFacts>> patientFacts(int patientId);
    [[nodiscard]] Result<std::optional<ProcCodeFacts>> procCodeFacts(const QString& procCode);

    data::DataSession& m_session;
    ClaimsInQueue m_queue;
    std::unique_ptr<AttachmentService> m_attachments;
    QHash<QString, std::optional<ProcCodeFacts>> m_procCodes;
    data::WorkArea* m_claims = nullptr;
    data::WorkArea* m_patients = nullptr;
    data::WorkArea* m_insurers = nullptr;
    data::WorkArea* m_master = nullptr;
    data::WorkArea* m_detail = nullptr;
    data::WorkArea* m_codes = nullptr;
    data::WorkArea* m_status = nullptr;
    data::WorkArea* m_errors = nullptr;
    bool m_rejected = false;
};

// The whole run: the checks, then the claim-check report previewed until the user closes it.
// "D" when no type is given.
[[nodiscard]] Status CheckForErrors(data::DataSession& session,
                                    const QString& tcClaimType = QStringLiteral("D"));

} // namespace tt::suite
