#pragma once

#include "platform/core/Error.h"

class QSqlError;

namespace tt::data {

// Error numbers of the database runtime, as the error protocol routes on them: the one
// catalogue of them. The global error handler lets the user retry kFileAccessDenied,
// kFileInUse and kReadError (and counts kMemoFileInvalid and kFileUnavailable with them).
enum DataErrorNumber : int {
    kFileNotFound = 1,     // also a table an open that never creates does not find
    kMemoFileInvalid = 41, // named for the retry class; nothing raises it yet
    kRecordInUse = 109,    // a row another session holds locked
    kEndOfFile = 4,
    kRecordOutOfRange = 5,
    kDataTypeMismatch = 9,
    kFieldNotFound = 12,
    kAliasNotFound = 13,
    kAliasInUse = 24,
    kNoOrderSet = 26,
    kBeginningOfFile = 38,
    kInvalidName = 36,
    kNumericOverflow = 39,
    kTagNotFound = 1683,
    kTransactionState = 1594,
    kBufferingState = 1545,
    kUpdateConflict = 1585,
    kUniqueViolated = 1884,
    // A busy or locked file, or a shared open of a file another session holds exclusively.
    kFileAccessDenied = 1705,
    // An exclusive open of a container another session has open.
    kFileInUse = 1709,
    // The file could not be read (an I/O failure of the engine or the system).
    kReadError = 1104,
    kFileUnavailable = 1523, // named for the retry class; nothing raises it yet
    kDatabaseError = 1526,
};

// An error value for a failed statement: busy or locked files become kFileAccessDenied,
// read failures kReadError, constraint failures kUniqueViolated, the rest kDatabaseError. `what` says what
// was being done; the engine's text follows it.
Error sqlFailure(const QString& what, const QSqlError& error);

inline tl::unexpected<Error> dataFail(int number, QString text)
{
    return tt::fail(std::move(text), number);
}

} // namespace tt::data
