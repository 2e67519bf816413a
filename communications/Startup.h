#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace tt::data {
class DataSession;
}

namespace tt::comm {

// The program's version, handed to the main window.
inline constexpr char16_t kTavrelTranVersion[] = u"03.02.01";

// What the command line asks of the site record.
struct CommandLine
{
    QString customerId; // empty: none given
    QString claimPath;  // empty: none given
};

// The command line's parameters (the program's name not included). Only a single parameter
// counts: it is split at commas, a run of commas counting as one separator and commas at the
// start skipped; the first word is the customer id, the second the claim path, further words
// are ignored, blanks inside a word stay. No parameter gives neither. Several parameters
// (an unquoted claim path with blanks splits into several) give neither as well, with a
// warning on the diagnostic log, rather than a claim path cut at its first blank.
CommandLine parseCommandLine(const QStringList& parameters);

// The site row's fields as the start-up left them, by name in the table's order.
class SiteRecord
{
public:
    // A null value for a name the record does not have.
    Value field(QStringView name) const;
    void setField(const QString& name, const Value& value);
    const std::vector<std::pair<QString, Value>>& fields() const { return m_fields; }

private:
    std::vector<std::pair<QString, Value>> m_fields;
};

// The start-up of the transporter for a program folder, before any window opens:
//  - publishes the folder globals of that folder (gcIniFileName "TT") and makes it the
//    current folder;
//  - seeds the settings files (SeedSettings, with the main window's start settings);
//  - opens SiteInfo in a data session of its own (the database is created on first start)
//    and, in its first row, stores the command line's customer id and claim path when
//    given, else DEFAULTS/CUSTOMERID and DEFAULTS/EXTERNAL_CLAIM_PATH of the application INI
//    when not blank and different from the stored value; each store is written at once;
//  - keeps the row in goSiteInfo (its cCustomerId the command line's when one was given)
//    and whether the folder named by cTrojanPath exists in glTrojan; then closes the table
//    and keeps the session, the database open in it, for the main window
//    (takeStartupSession);
//  - settles what a crash left behind (settleCrashLeftovers).
// A site table without rows stores nothing and leaves goSiteInfo's fields blank. When the
// site table cannot be opened or written, the user is told why (title "TavrelTran Error")
// and the error is returned: the program cannot run without it.
[[nodiscard]] Status startTransporter(const QString& programFolder, const QStringList& parameters);

// The last start-up's data session, with the transporter database open and no table, once:
// the main window works in it rather than reading the database's whole schema again in a
// session of its own. Null when there is none, or when its database is not the one the
// folder globals name now. Without an application object the start-up keeps none; with
// one, a session nobody took ends with the application.
std::unique_ptr<data::DataSession> takeStartupSession();

// Process-wide values of the last start-up; nothing in the program depends on them.
const SiteRecord& goSiteInfo();
bool glTrojan();

} // namespace tt::comm
