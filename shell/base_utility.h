#pragma once

#include "libs/common/base_custom.h"

#include <QString>

namespace tt::data {
class DataSession;
}

namespace tt::shell {

// The application object's utility (oUtil): databases opened by their name in DBLOCATE,
// file copies with a status text, and a file-age comparison.
class base_utility : public fw::base_custom
{
    Q_OBJECT
public:
    explicit base_utility(QObject* parent = nullptr) : fw::base_custom(parent) {}

    // Opens the database DBLOCATE names into the session (the default one unless given),
    // exclusively or shared, through the suite's catalogue; a name holding a folder
    // separator names no database. Each failure shows its "Database Open Failure" box and
    // gives false.
    bool DBOpen(const QString& cDB2Open, bool lExclusive = false, data::DataSession* session = nullptr);
    // Copies the file, replacing the destination, while "One moment please..." shows;
    // false when the copy failed (the destination is then as it was).
    bool CopyFile(const QString& cSourceFile, const QString& cDestFile);
    // Does nothing.
    bool MoveFile() { return false; }
    // The failure of an open: its message, and the open counts as failed.
    void DBNotAvailable(bool& l_Opened, const QString& cDBToOpen);
    // True when the second file does not exist, or the first was written later, to the
    // second; false for equal times, and when only the first file is missing.
    bool NewerFile(const QString& cFile1, const QString& cFile2) const;
};

} // namespace tt::shell
