#include "libs/common/ui/GridBinding.h"

#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/UpperCaseValidator.h"
#include "libs/common/ui/base_form.h"
#include "platform/data/DataSession.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace tt::fw {

namespace {

const char* const kRowProperty = "ttGridRow";
const char* const kColumnProperty = "ttGridColumn";

} // namespace

// The cells' editors: a text box cut to the column's length (upper case when the column
// says so), or the column's own editor.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(GridBinding& binding) : QStyledItemDelegate(binding.view()), m_binding(binding)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = nullptr;
        if (auto it = m_binding.m_editors.find(index.column()); it != m_binding.m_editors.end()) {
            editor = it->second(parent);
        } else {
            auto* box = new QLineEdit(parent);
            const WorkAreaGridModel::Column& c = m_binding.model().column(index.column());
            int length = c.maxLength;
            if (length == 0) {
                if (data::WorkArea* area = m_binding.workArea()) {
                    if (const data::FieldDef* f = area->schema().field(c.field))
                        length = f->type == data::FieldType::Character ? f->width : 0;
                }
            }
            if (length > 0)
                box->setMaxLength(length);
            if (c.upperCase)
                box->setValidator(new UpperCaseValidator(box));
            editor = box;
        }
        (void)option;
        // An editor made now is initialised as the window's controls were (a list fills itself).
        if (base_form* form = base_form::formOf(parent))
            form->initialiseControls(parent);
        editor->setProperty(kRowProperty, index.row());
        editor->setProperty(kColumnProperty, index.column());
        editor->installEventFilter(&m_binding);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* control = dynamic_cast<DataControl*>(editor)) {
            // The editor shows this row's value without counting as a change.
            control->showOnly(Value::fromVariant(index.data(Qt::EditRole)));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (dynamic_cast<DataControl*>(editor))
            return; // it wrote its own field
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    GridBinding& m_binding;
};

GridBinding::GridBinding(QTableView* view, int columnCount)
    : QObject(view), m_view(view), m_model(new WorkAreaGridModel(view))
{
    m_model->setColumnCount(columnCount);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridCellDelegate(*this));
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::EditKeyPressed);
    m_view->installEventFilter(this);
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridBinding::modelReset);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentChanged(current.isValid() ? current.row() : -1); });
    connect(m_model, &WorkAreaGridModel::failed, this, [this](const Error& e) {
        if (onError)
            onError(e);
    });
}

void GridBinding::setRecordSource(const QString& alias)
{
    m_recordSource = alias;
    Refresh();
}

data::WorkArea* GridBinding::workArea() const
{
    base_form* form = base_form::formOf(m_view);
    if (m_recordSource.isEmpty() || !form)
        return nullptr;
    return form->dataSession().workArea(m_recordSource);
}

void GridBinding::setRowHeight(int pixels)
{
    m_view->verticalHeader()->setMinimumSectionSize(
        qMin(pixels, m_view->verticalHeader()->minimumSectionSize()));
    m_view->verticalHeader()->setDefaultSectionSize(pixels);
    updateVisibleRows();
}

int GridBinding::rowHeight() const
{
    return m_view->verticalHeader()->defaultSectionSize();
}

void GridBinding::updateVisibleRows()
{
    const int row = qMax(1, rowHeight());
    m_model->setVisibleRows(qMax(1, int(std::ceil(double(m_view->viewport()->height()) / row))));
}

void GridBinding::Refresh()
{
    data::WorkArea* area = workArea();
    updateVisibleRows();
    if (area != m_model->workArea())
        m_model->setWorkArea(area);
    else
        (void)m_model->sync();
    showCurrentRow();
}

void GridBinding::showCurrentRow()
{
    m_syncing = true;
    const int row = m_model->currentRow();
    const int column = qMax(0, m_view->currentIndex().column());
    if (row < 0) {
        m_view->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(row, column);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void GridBinding::modelReset()
{
    openColumnEditors();
}

void GridBinding::currentChanged(int row)
{
    if (m_syncing || row < 0)
        return;
    if (m_keepPointerOnFocus) {
        // The view makes a row current when it gains the focus with none; the pointer stays.
        m_keepPointerOnFocus = false;
        showCurrentRow();
        return;
    }
    (void)m_model->goToRow(row);
}

bool GridBinding::moveBy(int rows)
{
    data::WorkArea* area = m_model->workArea();
    if (!area || rows == 0)
        return false;
    Status moved = area->Eof() ? (rows > 0 ? Status{} : area->GoBottom()) : area->Skip(rows);
    if (moved && area->Eof())
        moved = area->GoBottom();
    if (!moved) {
        if (onError)
            onError(moved.error());
        return true;
    }
    (void)m_model->sync(rows > 0 ? WorkAreaGridModel::Placement::Bottom : WorkAreaGridModel::Placement::Top);
    showCurrentRow();
    return true;
}

void GridBinding::setColumnEditor(int column, EditorFactory factory)
{
    m_editors[column] = std::move(factory);
    openColumnEditors();
}

void GridBinding::openColumnEditors()
{
    for (const auto& [column, factory] : m_editors) {
        (void)factory;
        for (int r = 0; r < m_model->rowCount(); ++r)
            m_view->openPersistentEditor(m_model->index(r, column));
    }
}

void GridBinding::editorTurnedTo(QWidget* editor)
{
    const int row = editor->property(kRowProperty).toInt();
    if (row != m_model->currentRow()) {
        (void)m_model->goToRow(row);
        showCurrentRow();
    }
}

bool GridBinding::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->property(kColumnProperty).isValid()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            editorTurnedTo(w);
        if (event->type() == QEvent::KeyPress && onCellKey)
            onCellKey(w->property(kColumnProperty).toInt(), static_cast<QKeyEvent*>(event));
        return false;
    }
    // Compared by address only: while the grid is taken down its viewport still sends events.
    if (watched == m_viewport) {
        if (event->type() == QEvent::Resize)
            updateVisibleRows();
        if (event->type() == QEvent::Wheel) {
            const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            if (steps != 0) {
                (void)m_model->scroll(-3 * steps);
                showCurrentRow();
            }
            return true;
        }
        return false;
    }
    if (watched == m_view && event->type() == QEvent::FocusIn && m_model->currentRow() < 0) {
        m_keepPointerOnFocus = true;
        QTimer::singleShot(0, this, [this] { m_keepPointerOnFocus = false; });
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            return moveBy(1);
        case Qt::Key_Up:
            return moveBy(-1);
        case Qt::Key_PageDown:
            return moveBy(m_model->visibleRows() - 1);
        case Qt::Key_PageUp:
            return moveBy(-(m_model->visibleRows() - 1));
        default:
            break;
        }
    }
    return false;
}

} // namespace tt::fw
