#pragma once

#include "platform/core/Error.h"
#include "platform/ui/PrintJob.h"
#include "suite/checkforerrors.h"

#include <QString>

#include <span>
#include <vector>

namespace tt::suite {

// What the claim-check report shows: each crsStatus row in its order, with the crsErrors
// rows of its claim under it, and the run's counts. The findings stand in one list in claim
// order, each claim naming its stretch of it, and texts that repeat (statuses, severities,
// the rules' messages) share one copy: a run over many claims keeps no list per claim.
struct ClaimCheckReport
{
    struct Error
    {
        int claimId = 0;
        QString badData;
        QString errorText;
        QString severity;
    };
    struct Claim
    {
        int chId = 0;
        int providerId = 0;
        QString claimNumber;
        int claimId = 0;
        QString accountNum;
        QString patientName;
        QString status;
        QString docRequirements;
        qsizetype firstError = 0;
        qsizetype errorCount = 0;
    };
    std::vector<Claim> claims;
    std::vector<Error> errors;
    ClaimCheckCounts counts;

    // The claim's findings, in the order they were found.
    std::span<const Error> errorsOf(const Claim& claim) const
    {
        return std::span<const Error>(errors).subspan(size_t(claim.firstError), size_t(claim.errorCount));
    }
};

// Reads the open cursors crsStatus and crsErrors of the session.
[[nodiscard]] Result<ClaimCheckReport> readClaimCheckReport(data::DataSession& session,
                                                            const ClaimCheckCounts& counts);

// The claim-check report as a print job, laid out as a text document over the pages.
class ClaimErrorStatus final : public ui::PrintJob
{
public:
    explicit ClaimErrorStatus(ClaimCheckReport report);

    QString documentName() const override;
    [[nodiscard]] Status render(ui::PrintSurface& surface) const override;

    const ClaimCheckReport& report() const { return m_report; }
    // The document's text as HTML, escaped.
    QString html() const;

private:
    ClaimCheckReport m_report;
};

} // namespace tt::suite
