#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tt::data {
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::suite {

// The practice claims folder tree of one clearinghouse: "Practice<id>/Claims/<name>/" under
// gcPracPath. Every path ends with a separator. Each folder is looked up ignoring case
// before one is made, so the transporter's tree (run from the practice folder) is this one.
struct PracticeClaimsFolders
{
    QString cClaimsFolder;
    QString cInBoxFolder;
    QString cOutBoxFolder;
    QString cLogFolder;
    QString cArchiveFolder;
    QString cClaimsArchiveFolder;
    QString cConfirmationArchiveFolder;
    QString cStatusArchiveFolder;
    QString cErrorArchiveFolder;

    // Finds or makes the folders in their order; a name that cannot be one folder name is
    // refused and nothing is made.
    [[nodiscard]] static Result<PracticeClaimsFolders> make(const QString& claimsRoot, const QString& name);
};

// A waiting claim file as the list shows it.
struct ClaimFileRow
{
    QString name; // the real name
    QString path;
    QString date; // MM/DD/YYYY
    QString time; // hh:mm:ss
    QString size; // ###,###
    qint64 bytes = 0;
    QDateTime modified;
};

// The widget-free core of the window "Electronic Claim File Builder", in its opener's data
// session (crsClaims, ChInfo, SiteInfo, Practice and Batches reachable there). Messages go
// through platform/ui.
class ClaimFileBuilder
{
public:
    ClaimFileBuilder(data::DataSession& session, QString claimType, int locationId);

    // The opening: checks the untested claims (and previews the report), counts, finds the
    // clearinghouse, makes its folders and lists the waiting claim files.
    [[nodiscard]] Status open();

    // The list: row 0 is "NEW BATCH", then the waiting files.
    [[nodiscard]] Status GetCurrentClaimFiles();
    const std::vector<ClaimFileRow>& files() const { return m_files; }
    int rowCount() const { return int(m_files.size()) + 1; }
    static QString newBatchCaption() { return QStringLiteral("NEW BATCH"); }

    // The day's next batch number as a look, "01", ..., "99", "100".
    [[nodiscard]] Result<QString> GetNewBatchNumber() const;
    // The name a new batch would have with that number (the number's text as given).
    QString batchFileName(const QString& batchNumber) const;

    // Runs the formatter on a new batch (row 0) or on the waiting file of the row, then
    // lists the files again.
    void CreateClaimFile(int row);
    void ViewClaimFile(int row);
    void DeleteClaimFile(int row);

    // What the window shows.
    bool clearinghouseFound() const { return m_found; }
    QString chName() const { return m_chName; }
    QString claimTypeCaption() const;
    bool createEnabled() const { return m_createEnabled; }
    int selected() const { return m_selected; }
    int rejected() const { return m_rejected; }
    int passed() const { return m_passed; }
    double selectedAmount() const { return m_selectedAmt; }
    double rejectedAmount() const { return m_rejectedAmt; }
    double passedAmount() const { return m_passedAmt; }
    const PracticeClaimsFolders& folders() const { return m_folders; }
    const QString& cClaimType() const { return m_claimType; }
    int iLocation_Id() const { return m_locationId; }

private:
    [[nodiscard]] Status countClaims();
    [[nodiscard]] Status findClearinghouse();
    QString formatterName() const;
    QString submitter() const;
    [[nodiscard]] Result<QString> takeBatchName(data::WorkArea& batches);
    void runFormatter(const QString& formatter, const QString& finalPath, const ClaimFileRow* waiting);
    void alert(const QString& text, int icon) const;

    data::DataSession& m_session;
    QString m_claimType;
    int m_locationId = 0;
    bool m_found = false;
    bool m_createEnabled = false;
    QString m_chName;
    int m_selected = 0, m_rejected = 0, m_passed = 0;
    double m_selectedAmt = 0, m_rejectedAmt = 0, m_passedAmt = 0;
    PracticeClaimsFolders m_folders;
    std::vector<ClaimFileRow> m_files;
};

// "$ ###,###.##" and "####".
QString claimAmountText(double amount);
QString claimCountText(int count);

} // namespace tt::suite
