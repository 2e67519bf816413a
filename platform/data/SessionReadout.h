#pragma once

#include "platform/core/Value.h"
#include "platform/data/Schema.h"

#include <QString>

#include <vector>

namespace tt::data {

class DataSession;
class WorkArea;

// A read-only look at the open data, for describing the moment of an error. Nothing here
// moves a record pointer, changes an order, a selection or a filter, or touches a buffer.

struct FieldInfo
{
    FieldDef def;
    Value current;        // what the session sees: its pending change first
    Value stored;         // the value as read, before the session's pending change
    bool changed = false; // the session has a pending change of it
};

struct TagInfo
{
    QString name;
    QString expression; // the key parts joined by "+", an upper-cased part as UPPER(field)
    bool unique = false;
    // The layer's tags are all regular ones in the engine's own collation, without a filter.
    QString kind = QStringLiteral("REGULAR");
    QString collate = QStringLiteral("MACHINE");
    QString filter;
};

struct WorkAreaInfo
{
    QString alias;
    int workArea = 0;     // its place among the session's work areas, from 1, in opening order
    QString path;         // the file the table lies in; empty for a cursor
    QString databaseName; // the database container; empty for free tables and cursors
    bool cursor = false;
    qint64 recordCount = 0;
    qint64 recno = 0; // 0 at the end of the table
    QString order;    // the current tag; empty in record order
    bool selected = false;
    std::vector<FieldInfo> fields; // in the table's field order, for the current row
    std::vector<TagInfo> tags;     // in tag order
};

struct SessionInfo
{
    int number = 0;
    std::vector<WorkAreaInfo> areas; // in opening order
};

WorkAreaInfo inspectWorkArea(const WorkArea& area, int workAreaNumber = 0);
SessionInfo inspectSession(const DataSession& session);
// The open session with that number; null when none has it.
DataSession* sessionByNumber(int number);

} // namespace tt::data
