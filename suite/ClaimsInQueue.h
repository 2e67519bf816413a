#pragma once

#include "platform/core/Error.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

namespace tt::data {
class DataSession;
}

namespace tt::suite {

// The claim numbers that already stand in a claim file of the practice: in a file waiting in
// a clearinghouse's outbox, or in one archived today after it was sent.
//
// Claim file: one record per line, a line read as records of at most 500 bytes; a record
// beginning "CA0" (letter case heeded) carries the claim number in its characters 21 to 26.
struct ClaimNumbers
{
    struct Entry
    {
        QString claimNum;        // without surrounding blanks
        QString fileDescription; // "<clearinghouse folder> - <file name>"
    };
    std::vector<Entry> entries; // the first file that holds a number gives its description
    QHash<QString, qsizetype> index;

    // The entry's description; nullptr for a number not there (an empty one never is).
    const QString* find(const QString& claimNum) const;
    void add(const QString& claimNum, const QString& description);
};

struct ClaimsInQueue
{
    ClaimNumbers queue;
    ClaimNumbers sentToday;
};

// The claim number a claim's ClaimNum is looked up by: without surrounding blanks, six
// characters at most.
QString claimNumberKey(const QString& claimNum);

// Scans every clearinghouse folder (every subfolder but hidden ones) under the practice's
// claims folder: "OutBox" files ("*.DEN", then "*.MED"), then today's "Archive/Claims" files
// (names holding today's YYYYMMDD, newest first, up to the first written on another day).
// Folders and extensions match ignoring case; a missing folder or unreadable file adds
// nothing. Shows "Reading claim file => <path> ..." while it reads each file.
ClaimsInQueue scanClaimsInQueue(const QString& claimsRoot, const QDate& today);

// gcPracPath + "Practice<id>/Claims/".
[[nodiscard]] Result<QString> practiceClaimsRoot(int practiceId);

// Fills the open, empty cursors crsQueue and crsSentToday of the session with the scan of
// the active practice, and returns the scan.
[[nodiscard]] Result<ClaimsInQueue> LoadClaimsInQueue(data::DataSession& session);

} // namespace tt::suite
