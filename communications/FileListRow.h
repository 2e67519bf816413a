#pragma once

#include "platform/os/FolderListing.h"

#include <QString>

namespace tt::comm {

// One row of the window's file lists: the name in upper case, the date as month/day/year,
// the time as hh:mm:ss and the size with thousands separators, right-aligned in ten.
struct FileListRow
{
    QString name; // upper case, as shown
    QString date;
    QString time;
    QString size;
    QString path; // the real file, for every file operation

    static FileListRow from(const os::FolderEntry& entry);
};

// "1,234,567" right-aligned in ten characters.
QString formatFileSize(qint64 bytes);

} // namespace tt::comm
