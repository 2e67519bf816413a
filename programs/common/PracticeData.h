#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tt::data {
class DataSession;
class Database;
class WorkArea;
} // namespace tt::data

namespace tt {

// The suite's practice data in the caller's data session: the common database QLSCommon and
// each practice's database "Practice" (SuiteSchema.h). The procedures open what they need
// when it is not open yet and never create a database: a missing one is an error value.
//
// The active practice is the application object's inActivePracticeId, practice 1 without
// one; practice data needs gcPracPath (SuiteGlobals), and an empty one refuses it.

// Opens QLSCommon from gcDefaultDataPath (shared), unless it is open in the session.
[[nodiscard]] Result<data::Database*> OpenCommon(data::DataSession& session);
// Opens DentalCommon from gcDentalDataPath (shared), unless it is open in the session.
[[nodiscard]] Result<data::Database*> OpenDentalCommon(data::DataSession& session);
// OpenCommon, Practice positioned on the practice's row (Eof when it has none) and left
// selected, then the practice's database opened (shared) and returned.
[[nodiscard]] Result<data::Database*> OpenPractice(data::DataSession& session,
                                                   std::optional<int> practiceId = std::nullopt);

// The practice configuration value of the key (upper-cased, matched exactly) without its
// surrounding blanks, from the practice database open in the session or else the active
// practice's. A key not there is added with an empty value, so that it is listed for later
// editing, and gives "". Any failure gives "" and writes nothing.
QString GetPracticeConfiguration(data::DataSession& session, const QString& key);
// Writes the value of the key, adding the key when missing; false when nothing could be
// written. Two workstations adding one key at once store it once.
bool SetPracticeConfiguration(data::DataSession& session, const QString& key, const QString& value);

// The current user: the application object's user, or without one the whole network
// identity ("<machine> # <user>"). CurrentUserData gives a property of the user by name
// (UserId, UserName, Supervisor or any other the user object has), "" when there is none.
QString CurrentUserId();
QString CurrentUserName();
Value CurrentUserData(const QString& propertyName);

// Which product runs (the application code compared exactly); false without one.
bool IsTavrelDent();
bool IsTavrelLedger();
bool IsTavrelLedgerCMS();
bool IsTavrelLedgerDP();

// The practice's specialty, from the current row of Practice (run OpenPractice first);
// false when Practice is not open.
bool IsGeneralDentist(data::DataSession& session);
bool IsIndependentHygienist(data::DataSession& session);
bool IsPedodontist(data::DataSession& session);
bool IsPeriodontist(data::DataSession& session);
bool IsProsthedontist(data::DataSession& session);
bool IsOrthodontist(data::DataSession& session);
bool IsDenturist(data::DataSession& session);
bool IsOralSurgeon(data::DataSession& session);

// Whether the practice database open in the session has a location not marked deleted.
bool IsMultiLocation(data::DataSession& session);
// Whether the table open under the alias has the field (names ignoring case and
// surrounding blanks); false when the alias is not open.
bool Field_Exists(data::DataSession& session, const QString& alias, const QString& fieldName);

// Whether an open window's name begins with the name (ignoring case); the first such window
// in opening order is brought to the front when asked.
bool IsAlreadyOpen(const QString& windowName, bool bringToFront = false);
// Sets glDocumentPrinted to whether a report is being printed to a printer now; always true.
bool DocumentPrinted();

// ---- for the library's other rule procedures

// The application object's active practice, 1 without one.
int activePracticeId();
// The first database named Practice open in the session.
[[nodiscard]] Result<data::Database*> practiceDatabase(data::DataSession& session);
// The table's work area in the session (alias = table name), opened from the practice
// database open in the session when it is not open yet.
[[nodiscard]] Result<data::WorkArea*> practiceTable(data::DataSession& session, const QString& table);

// The table's work area in the session (alias = table name), opened from QLSCommon (opened
// when needed) when it is not open yet.
[[nodiscard]] Result<data::WorkArea*> commonTable(data::DataSession& session, const QString& table);

// The table of the practice database open in the session as the session's queries name it
// ("Practice"."Patients"); the names are the catalogue's, never a caller's text.
[[nodiscard]] Result<QString> practiceTableSql(data::DataSession& session, const QString& table);
// The rows of a query on the practice tables; each "%1", "%2" ... in the text stands for the
// table named in that place of `tables`, each "?" for a bound value.
[[nodiscard]] Result<std::vector<std::vector<Value>>> practiceQuery(data::DataSession& session,
                                                                    const QString& sql,
                                                                    const QStringList& tables,
                                                                    const std::vector<Value>& values);
// Seeks the value on the tag and leaves the table's order as it was; the pointer stays on
// the row found (Eof when none).
[[nodiscard]] Result<bool> seekOnTag(data::WorkArea& area, const QString& tag, const Value& value);

// Gives the session back its selected work area when it goes.
class KeepSelection
{
public:
    explicit KeepSelection(data::DataSession& session);
    ~KeepSelection();
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;

private:
    data::DataSession& m_session;
    QString m_alias;
};

} // namespace tt
