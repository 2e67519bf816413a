#pragma once

#include "communications/FileListRow.h"
#include "libs/common/ui/ql_listbox.h"

#include <QList>
#include <QRect>
#include <QString>

class QLabel;

namespace tt::comm {

// A single-select list of files in four columns, "File Name", "Date", "Time" and "Size",
// laid out in a fixed-pitch font. Each row keeps its file's real path for the file steps.
class FileRowList : public fw::ql_listbox
{
    Q_OBJECT
public:
    explicit FileRowList(int nameWidth, QWidget* parent = nullptr);

    // Replaces the rows; none is current afterwards.
    void setRows(const QList<FileListRow>& rows);
    // The column captions, aligned with the rows.
    QString headerText() const;
    // Places the list at `at` and the header label, with the column captions in the list's
    // font, in the strip just above it.
    void placeWithHeader(QLabel* header, const QRect& at);

    // The path of the current row; empty when there is none.
    QString currentPath() const;
    bool hasCurrentRow() const { return !currentPath().isEmpty(); }
    // The path of a row.
    static QString pathOf(const QListWidgetItem* item);

private:
    QString columns(const QString& name, const QString& date, const QString& time, const QString& size) const;

    int m_nameWidth;
};

// Opens a listed file in the text editor window for viewing and editing; a file that cannot
// be read is reported with a message naming it.
void editListedFile(const QString& path);

} // namespace tt::comm
