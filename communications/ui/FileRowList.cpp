#include "communications/ui/FileRowList.h"

#include "communications/TransportErrorMessage.h"
#include "communications/TransportNames.h"
#include "communications/ui/FileListModel.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>

namespace tt::comm {

namespace {

// The widest text each fixed column holds: a date, a time, and a size of ten characters or
// more (sizes of ten digits stay whole).
constexpr const char* kWidest[] = {nullptr, "00/00/0000", "00:00:00", "0,000,000,000"};

// Header sections whose size hint is measured once for a set of captions, a font and a style,
// in the font the captions are drawn in. The view asks for the hint at every geometry update,
// and the plain header measures each caption again after every section resize (the stretched
// name column is resized with the list), in bold, for highlighted sections this header never
// shows; the bold face alone was a font loaded for nothing at start.
class CaptionHeader final : public QHeaderView
{
public:
    explicit CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sectionSizeFromContents(int logical) const override
    {
        if (!model())
            return {};
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logical;
        option.text = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
        option.fontMetrics = fontMetrics();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }

    QSize sizeHint() const override
    {
        if (!m_hint.isValid())
            m_hint = QHeaderView::sizeHint();
        return m_hint;
    }

    void setModel(QAbstractItemModel* model) override
    {
        if (this->model())
            disconnect(this->model(), nullptr, this, nullptr);
        m_hint = {};
        QHeaderView::setModel(model);
        if (!model)
            return;
        const auto forget = [this] { m_hint = {}; };
        connect(model, &QAbstractItemModel::headerDataChanged, this, forget);
        connect(model, &QAbstractItemModel::columnsInserted, this, forget);
        connect(model, &QAbstractItemModel::columnsRemoved, this, forget);
        connect(model, &QAbstractItemModel::modelReset, this, forget);
        connect(model, &QAbstractItemModel::layoutChanged, this, forget);
    }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::LocaleChange:
            m_hint = {};
            break;
        default:
            break;
        }
        return QHeaderView::event(e);
    }

private:
    mutable QSize m_hint;
};

} // namespace

FileRowList::FileRowList(const QString& nameCaption, QWidget* parent)
    : ResizableControl(parent), m_model(new FileListModel(nameCaption, this))
{
    setHeader(new CaptionHeader(this));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(FileListModel::Name, QHeaderView::Stretch);
    for (int c = FileListModel::Date; c < FileListModel::ColumnCount; ++c)
        columns->setSectionResizeMode(c, QHeaderView::Fixed);
    fitColumns();
}

void FileRowList::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void FileRowList::fitColumns()
{
    // Fixed columns as wide as their widest text or caption; the name column has the rest.
    m_fittedFont = font();
    const QFontMetrics metrics(m_fittedFont);
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) +
                       2 * metrics.horizontalAdvance(u'0');
    for (int c = FileListModel::Date; c < FileListModel::ColumnCount; ++c) {
        const QString caption = m_model->headerData(c, Qt::Horizontal).toString();
        const int text = qMax(metrics.horizontalAdvance(QString::fromLatin1(kWidest[c])),
                              header()->fontMetrics().horizontalAdvance(caption));
        header()->resizeSection(c, text + margin);
    }
}

void FileRowList::changeEvent(QEvent* e)
{
    ResizableControl::changeEvent(e);
    if ((e->type() == QEvent::FontChange && font() != m_fittedFont) || e->type() == QEvent::StyleChange)
        fitColumns();
}

void FileRowList::setListing(const FileListing& listing)
{
    m_model->setListing(listing);
}

const FileListing& FileRowList::listing() const
{
    return m_model->listing();
}

int FileRowList::rowCount() const
{
    return m_model->rowCount();
}

QString FileRowList::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

QList<bool> FileRowList::selectedRows() const
{
    QList<bool> selected(rowCount(), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = qMax(range.top(), 0); row <= range.bottom() && row < selected.size(); ++row)
            selected[row] = true;
    }
    return selected;
}

void FileRowList::setSelectedRows(const QList<bool>& selected)
{
    // Runs of selected rows become ranges, set in one call: a call per row costs the time of
    // all ranges each.
    const int rows = rowCount();
    QList<bool> wanted(rows, false);
    for (int row = 0; row < rows; ++row)
        wanted[row] = selected.value(row);
    // A selection the user has just made is left as it is.
    if (wanted == selectedRows())
        return;
    QItemSelection ranges;
    const int lastColumn = FileListModel::ColumnCount - 1;
    for (int row = 0; row < rows; ++row) {
        if (!wanted[row])
            continue;
        const int first = row;
        while (row + 1 < rows && wanted[row + 1])
            ++row;
        ranges.append(QItemSelectionRange(m_model->index(first, 0), m_model->index(row, lastColumn)));
    }
    selectionModel()->select(ranges, QItemSelectionModel::ClearAndSelect);
}

bool FileRowList::isRowSelected(int row) const
{
    return selectionModel()->isRowSelected(row, {});
}

int FileRowList::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileRowList::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void FileRowList::selectRow(int row)
{
    selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString FileRowList::currentPath() const
{
    const int row = currentRow();
    return row >= 0 && isRowSelected(row) ? listing().path(row) : QString();
}

QString FileRowList::pathAt(const QModelIndex& index) const
{
    return index.isValid() && index.model() == m_model && index.row() < rowCount()
               ? listing().path(index.row())
               : QString();
}

void editListedFile(const QString& path)
{
    const QString name = fileNameOf(path).toUpper();
    const Result<bool> edited = ui::current().editTextFile(path, name, false);
    if (!edited)
        showTransportError(QStringLiteral("The file %1 could not be opened.\n\n%2")
                               .arg(QDir::toNativeSeparators(path), edited.error().message));
}

} // namespace tt::comm
