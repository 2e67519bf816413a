#include "communications/ui/FileRowList.h"

#include "communications/TransportErrorMessage.h"
#include "communications/TransportNames.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFontDatabase>
#include <QLabel>

namespace tt::comm {

namespace {
constexpr int kPathRole = Qt::UserRole;
const QString kGap = QStringLiteral("  ");
} // namespace

FileRowList::FileRowList(int nameWidth, QWidget* parent) : fw::ql_listbox(parent), m_nameWidth(nameWidth)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Fixed-pitch rows of one height: the list need not measure each one.
    setUniformItemSizes(true);
}

QString FileRowList::columns(const QString& name, const QString& date, const QString& time,
                             const QString& size) const
{
    return name.leftJustified(m_nameWidth) + kGap + date.leftJustified(10) + kGap + time.leftJustified(8) +
           kGap + size.rightJustified(10);
}

QString FileRowList::headerText() const
{
    return columns(QStringLiteral("File Name"), QStringLiteral("Date"), QStringLiteral("Time"),
                   QStringLiteral("Size"));
}

void FileRowList::placeWithHeader(QLabel* header, const QRect& at)
{
    header->setFont(font());
    header->setText(headerText());
    header->setGeometry(at.x() + 4, at.y() - 20, at.width(), 18);
    setGeometry(at);
}

void FileRowList::setRows(const QList<FileListRow>& rows)
{
    clear();
    for (const FileListRow& row : rows) {
        // Filled before it joins the list: an item given its list first is looked up on each change.
        auto* item = new QListWidgetItem(columns(row.name, row.date, row.time, row.size));
        item->setData(kPathRole, row.path);
        addItem(item);
    }
    setCurrentRow(-1);
}

QString FileRowList::pathOf(const QListWidgetItem* item)
{
    return item ? item->data(kPathRole).toString() : QString();
}

QString FileRowList::currentPath() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? pathOf(item) : QString();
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
