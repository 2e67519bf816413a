#pragma once

#include "communications/FileListRow.h"
#include "libs/common/FoundationWrapper.h"
#include "libs/common/ui/ResizableControl.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTreeView>

namespace tt::comm {

class FileListModel;

// A list of files in four columns under real header sections: the name column's caption,
// "Date", "Time" and "Size". The name column takes what the three others leave of the
// list's width, so every column fits whatever size the window scales the list to. Rows are
// of one height and shown from the listing they were given, without a copy; single
// selection unless made multi-select.
class FileRowList : public fw::ResizableControl<fw::FoundationWrapper<QTreeView>>
{
    Q_OBJECT
public:
    explicit FileRowList(const QString& nameCaption, QWidget* parent = nullptr);

    void setMultiSelect(bool multi);

    // Shows the listing; unless it holds the rows already shown, none is selected or current
    // afterwards.
    void setListing(const FileListing& listing);
    const FileListing& listing() const;
    int rowCount() const;
    // The text a cell shows.
    QString cellText(int row, int column) const;

    // The selection as one flag per row, and setting it from such flags in one call.
    QList<bool> selectedRows() const;
    void setSelectedRows(const QList<bool>& selected);
    bool isRowSelected(int row) const;
    // The current row; -1 when there is none.
    int currentRow() const;
    // Makes the row current without changing the selection; -1 for none.
    void setCurrentRow(int row);
    // Makes the row current and the only one selected.
    void selectRow(int row);

    // The path of the current row when it is selected; empty otherwise.
    QString currentPath() const;
    bool hasCurrentRow() const { return !currentPath().isEmpty(); }
    // The path of a row; empty for an index that names none.
    QString pathAt(const QModelIndex& index) const;

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitColumns();

    FileListModel* m_model;
    // The font the columns were last fitted to: a font change to the same font (a control's
    // size pinned to what it was) needs no new measuring.
    QFont m_fittedFont;
};

// Opens a listed file in the text editor window for viewing and editing; a file that cannot
// be read is reported with a message naming it.
void editListedFile(const QString& path);

} // namespace tt::comm
