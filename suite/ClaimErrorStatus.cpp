/*
 * Turns the cursors left by a claim check into a report that can be printed. readClaimCheckReport
 * copies both cursors into memory, the findings first, so that each claim can be given its stretch
 * of the findings list. ClaimErrorStatus then owns that report: html builds one table from it, and
 * render lets a text document break the table into pages and paints them one by one. Once the
 * report is read, printing no longer needs the data session.
 */
#include "suite/ClaimErrorStatus.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPainter>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

namespace tt::suite {

namespace {

// Trims first and escapes after, so a "<" in a patient's name prints as a character and does not
// start a tag.
QString cell(const QString& text)
{
    return QStringLiteral("<td>") + trimBlanks(text).toHtmlEscaped() + QStringLiteral("</td>");
}

// One copy of each text read, for the texts that repeat from row to row.
class SharedTexts
{
public:
    // Works because copies of a QString share one buffer: returning the copy held in the set lets
    // the row's own buffer go. The set is needed only while reading, as the report's strings keep
    // their buffers alive.
    QString shared(const QString& text)
    {
        const auto it = m_seen.constFind(text);
        if (it != m_seen.constEnd())
            return *it;
        m_seen.insert(text);
        return text;
    }

private:
    QSet<QString> m_seen;
};

} // namespace

Result<ClaimCheckReport> readClaimCheckReport(data::DataSession& session, const ClaimCheckCounts& counts)
{
    ClaimCheckReport report;
    report.counts = counts;
    data::WorkArea* status = session.workArea(u"crsStatus");
    data::WorkArea* errors = session.workArea(u"crsErrors");
    if (!status || !errors)
        return fail(QStringLiteral("The claim check's cursors are not open"));
    // Both orders are set before the scans: this one decides the order of the printed claims, the
    // next one groups the findings by claim.
    if (auto s = status->SetOrder(QStringLiteral("Report")); !s)
        return tl::unexpected(s.error());
    if (auto s = errors->SetOrder(QStringLiteral("iClaimId")); !s)
        return tl::unexpected(s.error());
    // The count only reserves space, so a failure to get it is passed over; a negative one is
    // raised to 0 before it becomes unsigned.
    if (auto rows = errors->RecCount())
        report.errors.reserve(size_t(std::max<qint64>(*rows, 0)));
    if (auto rows = status->RecCount())
        report.claims.reserve(size_t(std::max<qint64>(*rows, 0)));
    SharedTexts texts;
    if (auto s = errors->Scan([&](const data::RecordView& row) {
            report.errors.push_back({int(row.field(u"iClaimId").number()),
                                     texts.shared(row.field(u"cBadData").text()),
                                     texts.shared(row.field(u"cErrorText").text()),
                                     texts.shared(row.field(u"cSeverity").text())});
        });
        !s)
        return tl::unexpected(s.error());
    // The tag gives claim order; sorting (keeping a claim's own order) only guards the search.
    constexpr auto byClaim = &ClaimCheckReport::Error::claimId;
    if (!std::ranges::is_sorted(report.errors, {}, byClaim))
        std::ranges::stable_sort(report.errors, {}, byClaim);
    if (auto s = status->Scan([&](const data::RecordView& row) {
            ClaimCheckReport::Claim claim;
            claim.chId = int(row.field(u"iCHId").number());
            claim.providerId = int(row.field(u"iProviderId").number());
            claim.claimNumber = row.field(u"cClaimNumber").text();
            claim.claimId = int(row.field(u"iClaimId").number());
            claim.accountNum = row.field(u"cAccountNum").text();
            claim.patientName = row.field(u"cPatientName").text();
            claim.status = texts.shared(row.field(u"cStatus").text());
            claim.docRequirements = texts.shared(row.field(u"mDocRequirements").text());
            // A binary search, hence the sorted list. With findings for claims 5, 5, 7 and 9,
            // claim 7 gets firstError 2 and errorCount 1. A claim without findings gets a count of
            // 0, and errorsOf then gives an empty span.
            const auto found = std::ranges::equal_range(report.errors, claim.claimId, {}, byClaim);
            claim.firstError = found.begin() - report.errors.begin();
            claim.errorCount = qsizetype(found.size());
            report.claims.push_back(std::move(claim));
        });
        !s)
        return tl::unexpected(s.error());
    return report;
}

ClaimErrorStatus::ClaimErrorStatus(ClaimCheckReport report) : m_report(std::move(report)) {}

QString ClaimErrorStatus::documentName() const
{
    return QStringLiteral("Claim Check Report");
}

QString ClaimErrorStatus::html() const
{
    QString h = QStringLiteral("<h2>Electronic Claims Check</h2>"
                               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                               "<tr><th align=\"left\">CH</th><th align=\"left\">Claim #</th>"
                               "<th align=\"left\">Account #</th><th align=\"left\">Patient</th>"
                               "<th align=\"left\">Status</th></tr>");
    for (const ClaimCheckReport::Claim& claim : m_report.claims) {
        h += QStringLiteral("<tr>") + cell(QString::number(claim.chId)) + cell(claim.claimNumber) +
             cell(claim.accountNum) + cell(claim.patientName) + QStringLiteral("<td><b>") +
             trimBlanks(claim.status).toHtmlEscaped() + QStringLiteral("</b></td></tr>");
        // The table has five columns: a finding leaves the first empty, fills two and stretches
        // its message over the last two.
        for (const ClaimCheckReport::Error& e : m_report.errorsOf(claim))
            h += QStringLiteral("<tr><td></td>") + cell(e.severity) + cell(e.badData) +
                 QStringLiteral("<td colspan=\"2\">") + trimBlanks(e.errorText).toHtmlEscaped() +
                 QStringLiteral("</td></tr>");
        // The requirements may hold several lines; each CR LF becomes "; " so that they print as
        // one running text. Escaping leaves the line ends alone, so replacing after it still finds
        // them.
        if (!isBlank(claim.docRequirements))
            h += QStringLiteral("<tr><td></td><td colspan=\"4\"><i>Documentation: ") +
                 trimBlanks(claim.docRequirements)
                     .toHtmlEscaped()
                     .replace(QStringLiteral("\r\n"), QStringLiteral("; ")) +
                 QStringLiteral("</i></td></tr>");
    }
    h += QStringLiteral("</table><p>Claims Tested: %1<br>Claims Passed: %2<br>Claims Rejected: %3</p>")
             .arg(m_report.counts.lnRecordsTested)
             .arg(m_report.counts.lnRecordsPassed)
             .arg(m_report.counts.lnRecordsRejected);
    return h;
}

Status ClaimErrorStatus::render(ui::PrintSurface& surface) const
{
    QPainter& painter = surface.painter();
    QTextDocument doc;
    // Set before the layout, so that text is measured at the resolution of the device it is
    // painted on.
    doc.documentLayout()->setPaintDevice(painter.device());
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    doc.setHtml(html());
    const QRectF page = surface.pageRect();
    // The page size is what makes the document break into pages; pageCount is asked only after it.
    doc.setPageSize(page.size());
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        // The surface already stands on its first page, so a new one is asked for only from the
        // second on.
        if (p > 0 && !surface.newPage())
            return fail(QStringLiteral("Unable to start page %1 of the claim check report.").arg(p + 1));
        painter.save();
        // Moves the wanted stretch of the document to the top of the sheet. With a height of 800,
        // the third page (p = 2) shifts by -1600 and draws 1600 to 2400, which lands on 0 to 800.
        // The save and restore around it keep the shifts from adding up.
        painter.translate(0, -p * page.height());
        doc.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
        painter.restore();
    }
    return {};
}

} // namespace tt::suite
