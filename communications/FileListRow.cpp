#include "communications/FileListRow.h"

namespace tt::comm {

QString formatFileSize(qint64 bytes)
{
    QString digits = QString::number(bytes);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits.rightJustified(10, u' ');
}

FileListRow FileListRow::from(const os::FolderEntry& entry)
{
    FileListRow row;
    row.name = entry.upperName;
    row.date = entry.modified.date().toString(QStringLiteral("MM/dd/yyyy"));
    row.time = entry.modified.time().toString(QStringLiteral("HH:mm:ss"));
    row.size = formatFileSize(entry.size);
    row.path = entry.path;
    return row;
}

} // namespace tt::comm
