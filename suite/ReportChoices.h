#pragma once

#include "platform/core/Error.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace tt::data {
class DataSession;
}

namespace tt::suite {

// A row of the report dialogs' location list.
struct LocationChoice
{
    QString cName;
    int iLocationId = 0;
    bool operator==(const LocationChoice&) const = default;
};

// The practice's locations (its Locations table, opened shared in the session unless open),
// then "ALL LOCATIONS" (id 0) when asked for and "MAIN OFFICE" (id 1), ordered by id; equal
// ids keep that order, so a location with id 1 comes before "MAIN OFFICE".
[[nodiscard]] Result<std::vector<LocationChoice>> locationChoices(data::DataSession& session,
                                                                  bool includeAll);
// The row to select: the first whose id is the DEFAULT_LOCATION setting's number, else the
// first row.
int defaultLocationRow(const std::vector<LocationChoice>& choices, const QString& defaultLocation);

// A row of a patient's contract list.
struct ContractChoice
{
    QString cDescription;
    std::optional<QDate> dContractDate;
    QString cStatus;
    QString cStatusDesc;
    int iContractId = 0;
    QString cContractType;
    QString cIType;
};

// "PENDING", "ACTIVE", "SUSPENDED", "CANCELLED", and for "5" "PAID IN FULL" (type "P") or
// "PAYMENT COMPLETE"; another code reads blank.
QString contractStatusText(const QString& status, const QString& contractType);
// "PATIENT" for "A", "INSURANCE" for any other type, blank without one.
QString contractTypeText(const QString& contractType);

// "NONE" (id 0), then the patient's contracts from the oldest id to the newest, with their
// status and type texts (Contracts opened shared in the session unless open).
[[nodiscard]] Result<std::vector<ContractChoice>> patientContracts(data::DataSession& session, int patientId);

} // namespace tt::suite
