/*
 * Builds the location and contract lists for report dialogs and turns contract codes into words.
 * Both lists follow one path: practiceTable finds or opens the table, a scan collects the rows,
 * fixed rows are appended, and a stable sort by id sets the order. An error in opening or scanning
 * is returned instead of a partial list.
 */
#include "suite/ReportChoices.h"

#include "platform/data/DataSession.h"
#include "platform/data/RecordView.h"
#include "platform/data/WorkArea.h"
#include "programs/common/PracticeData.h"

#include <algorithm>

namespace tt::suite {

namespace {

// A table of the active practice's database, opened shared in the session unless open.
Result<data::WorkArea*> practiceTable(data::DataSession& session, const QString& table)
{
    if (data::WorkArea* open = session.workArea(table))
        return open;
    // The selected work area is remembered and selected again after openTable, even when that
    // fails, so the caller's current area is not changed by the opening.
    data::WorkArea* selected = session.selected();
    auto db = OpenPractice(session);
    if (!db)
        return tl::unexpected(db.error());
    auto area = session.openTable(**db, table);
    session.select(selected);
    return area;
}

} // namespace

Result<std::vector<LocationChoice>> locationChoices(data::DataSession& session, bool includeAll)
{
    auto area = practiceTable(session, QStringLiteral("Locations"));
    if (!area)
        return tl::unexpected(area.error());
    std::vector<LocationChoice> rows;
    if (Status s = (*area)->Scan([&](const data::RecordView& a) {
            rows.push_back({a.field(u"cName").text(), int(a.field(u"iLocationId").number())});
        });
        !s)
        return tl::unexpected(s.error());
    if (includeAll)
        rows.push_back({QStringLiteral("ALL LOCATIONS"), 0});
    rows.push_back({QStringLiteral("MAIN OFFICE"), 1});
    // The sort must be stable, because fixed and table rows can share an id. Table ids 2 and 1
    // with "ALL LOCATIONS" come out as 0, 1 from the table, 1 "MAIN OFFICE", 2.
    std::stable_sort(rows.begin(), rows.end(), [](const LocationChoice& a, const LocationChoice& b) {
        return a.iLocationId < b.iLocationId;
    });
    return rows;
}

int defaultLocationRow(const std::vector<LocationChoice>& choices, const QString& defaultLocation)
{
    bool ok = false;
    const int id = defaultLocation.trimmed().toInt(&ok);
    // A setting that is no number selects row 0, as does an id not in the list. An empty list also
    // gives 0, so the result does not prove that a row exists.
    if (!ok)
        return 0;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].iLocationId == id)
            return int(i);
    return 0;
}

QString contractStatusText(const QString& status, const QString& contractType)
{
    const QString code = status.trimmed();
    if (code == u"1")
        return QStringLiteral("PENDING");
    if (code == u"2")
        return QStringLiteral("ACTIVE");
    if (code == u"3")
        return QStringLiteral("SUSPENDED");
    if (code == u"4")
        return QStringLiteral("CANCELLED");
    // Only this code depends on the contract type.
    if (code == u"5")
        return contractType.trimmed() == u"P" ? QStringLiteral("PAID IN FULL")
                                              : QStringLiteral("PAYMENT COMPLETE");
    return {};
}

QString contractTypeText(const QString& contractType)
{
    const QString type = contractType.trimmed();
    // This keeps the "NONE" row's type text blank; without it, the row would read "INSURANCE".
    if (type.isEmpty())
        return {};
    return type == u"A" ? QStringLiteral("PATIENT") : QStringLiteral("INSURANCE");
}

Result<std::vector<ContractChoice>> patientContracts(data::DataSession& session, int patientId)
{
    auto area = practiceTable(session, QStringLiteral("Contracts"));
    if (!area)
        return tl::unexpected(area.error());
    std::vector<ContractChoice> rows;
    if (Status s = (*area)->Scan([&](const data::RecordView& a) {
            // The whole table is scanned, and rows of other patients are passed over.
            if (int(a.field(u"iPatientId").number()) != patientId)
                return;
            ContractChoice c;
            c.cDescription = a.field(u"cDescription").text();
            const Value date = a.field(u"dContractDate");
            // A blank or invalid date leaves the optional empty, so a date that is present is a
            // valid one.
            if (date.isDate() && date.date().isValid())
                c.dContractDate = date.date();
            c.cStatus = a.field(u"cStatus").text();
            c.iContractId = int(a.field(u"iContractId").number());
            c.cContractType = a.field(u"cContractType").text();
            rows.push_back(std::move(c));
        });
        !s)
        return tl::unexpected(s.error());
    // Its id stays at the default 0, which sorts it ahead of contracts with positive ids although
    // it is appended last.
    ContractChoice none;
    none.cDescription = QStringLiteral("NONE");
    rows.push_back(none);
    std::stable_sort(rows.begin(), rows.end(), [](const ContractChoice& a, const ContractChoice& b) {
        return a.iContractId < b.iContractId;
    });
    // The texts are derived after "NONE" is added, so that row goes through the same functions and
    // gets blank texts.
    for (ContractChoice& c : rows) {
        c.cStatusDesc = contractStatusText(c.cStatus, c.cContractType);
        c.cIType = contractTypeText(c.cContractType);
    }
    return rows;
}

} // namespace tt::suite
