#pragma once

#include "platform/core/Error.h"

#include <QDate>
#include <QSet>
#include <QString>

namespace tt::data {
class DataSession;
}

namespace tt::comm {

// The provider registration request: its file names, the two tax id formats and the
// document of six tables written from the saved rows of SiteInfo, Providers, ProviderIds
// and SpecCodes.

struct RegistrationNames
{
    QString request;  // customer id + YYYYMMDD + PP + ".ERQ"
    QString response; // customer id + YYYYMMDD + PP + "_EF.ERS"
};

// The names of one registration (PP: the practice id in two digits). Nothing for an empty
// customer id or one holding "*" or "?", which would make the response's list pattern
// match other names; the caller still makes each path through os::childPath.
[[nodiscard]] Result<RegistrationNames> registrationNames(const QString& customerId, const QDate& day,
                                                          int practiceId);

// The dashes removed, then the first two characters, "-" and the rest, padded with blanks
// or cut to 11 characters: "123456789" and "12-3456789" give "12-3456789 ".
QString MakeEID(const QString& tcTaxId);
// The dashes removed, then characters 1 to 3, "-", 4 and 5, "-", 6 to 9: "123456789" gives
// "123-45-6789".
QString MakeSSN(const QString& tcTaxId);

// What a request was written of.
struct RegistrationRequest
{
    QSet<qint64> providers; // the isubprovid of each provider row sent
};

// Writes the request document to the path, replacing a file of that name, readable by its
// owner alone (it holds social security numbers). The six cursors crsClient, crsSubmitter,
// crsPractice, crsProviders, crsIdNumbers and crsEmail are made in the session from its
// Transporter tables (saved rows only) and closed again. Fails, leaving no file, when a value
// cannot be written or a query fails; the error says why, for the log.
[[nodiscard]] Result<RegistrationRequest> CreateRegistrationFile(data::DataSession& session,
                                                                 const QString& tcFileName);

} // namespace tt::comm
