#pragma once

#include "libs/common/WorkAreaGridModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QKeyEvent;
class QTableView;
class QWidget;

namespace tt::fw {

// Binds a grid to its record source, the work area of that alias in its window's data
// session, through a model that reads only the rows the grid shows. The grid's current row
// is the work area's current record: a click or an arrow key moves the record pointer, and
// Refresh shows where the pointer stands. The arrow and page keys and the wheel move the
// page over the table; Home and End go to the first and last record.
class GridBinding : public QObject
{
    Q_OBJECT
public:
    GridBinding(QTableView* view, int columnCount);

    WorkAreaGridModel& model() { return *m_model; }
    QTableView* view() const { return m_view; }

    // The alias of the work area the grid shows; empty: none.
    void setRecordSource(const QString& alias);
    const QString& recordSource() const { return m_recordSource; }
    data::WorkArea* workArea() const;

    void setRowHeight(int pixels);
    int rowHeight() const;

    // Shows the record source again around its current record.
    void Refresh();
    // The view's current row follows the model's.
    void showCurrentRow();

    // The cell editor of a column: made by this factory (a combo box of lookups, say) instead
    // of a text box, and shown in every row. The editor's own binding writes the value; the
    // row becomes current when the user turns to it.
    using EditorFactory = std::function<QWidget*(QWidget* parent)>;
    void setColumnEditor(int column, EditorFactory factory);
    // Each key the user presses in a cell's editor (and the one that starts the editing).
    std::function<void(int column, QKeyEvent* key)> onCellKey;

    // Where read and write failures go (the grid's error protocol).
    std::function<void(const Error& error)> onError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridCellDelegate;
    void modelReset();
    void currentChanged(int row);
    bool moveBy(int rows);
    void updateVisibleRows();
    void openColumnEditors();
    void editorTurnedTo(QWidget* editor);

    QTableView* m_view;
    QObject* m_viewport = nullptr;
    WorkAreaGridModel* m_model;
    QString m_recordSource;
    std::map<int, EditorFactory> m_editors;
    bool m_syncing = false;
    bool m_keepPointerOnFocus = false;
};

} // namespace tt::fw
