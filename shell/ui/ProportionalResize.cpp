#include "shell/ui/ProportionalResize.h"

#include "libs/common/ResizeRegistry.h"

#include <QFrame>
#include <QGroupBox>
#include <QTabWidget>

namespace tt::shell {

namespace {

// The members of an object: a page frame's pages, otherwise its child widgets.
std::vector<QWidget*> membersOf(QWidget* object)
{
    std::vector<QWidget*> members;
    if (auto* pages = qobject_cast<QTabWidget*>(object)) {
        for (int i = 0; i < pages->count(); ++i)
            members.push_back(pages->widget(i));
        return members;
    }
    for (QObject* child : object->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow())
            members.push_back(w);
    }
    return members;
}

// A container holds members of its own: a page frame, a group, or a plain frame or panel
// with controls in it.
bool isContainer(QWidget* w)
{
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QGroupBox*>(w))
        return true;
    const QMetaObject* m = w->metaObject();
    const bool plain = m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
    return plain && !membersOf(w).empty();
}

} // namespace

void ProportionalResize::RegisterControls(QWidget* toObject)
{
    registerObject(toObject, false);
}

void ProportionalResize::registerObject(QWidget* object, bool page)
{
    Sizes sizes;
    sizes.page = page;
    if (!page) {
        sizes.originalHeight = sizes.previousHeight = object->height();
        sizes.originalWidth = sizes.previousWidth = object->width();
    }
    auto* pageFrame = qobject_cast<QTabWidget*>(object);
    for (QWidget* member : membersOf(object)) {
        if (pageFrame) {
            registerObject(member, true);
            sizes.rows.push_back(Row{member});
            continue;
        }
        if (isContainer(member))
            registerObject(member, false);
        const QFont f = member->font();
        sizes.rows.push_back(Row{member, member->y(), member->x(), member->height(), member->width(),
                                 f.pointSize() > 0 ? f.pointSize() : 0});
    }
    m_sizes[object] = std::move(sizes);
}

bool ProportionalResize::ResizeControls(QWidget* toObject)
{
    const auto it = m_sizes.find(toObject);
    if (it == m_sizes.end() || it->second.originalHeight <= 0 || it->second.originalWidth <= 0)
        return false;
    Sizes& s = it->second;
    const Ratios ratios{
        double(toObject->height()) / s.originalHeight, double(toObject->width()) / s.originalWidth,
        double(s.previousHeight) / s.originalHeight, double(s.previousWidth) / s.originalWidth};
    bool failed = false;
    resizeObject(toObject, ratios, failed);
    if (!failed) {
        s.previousHeight = toObject->height();
        s.previousWidth = toObject->width();
    }
    return !failed;
}

bool ProportionalResize::resizeObject(QWidget* object, Ratios ratios, bool& failed)
{
    const auto it = m_sizes.find(object);
    if (it == m_sizes.end())
        return false;
    for (const Row& row : it->second.rows) {
        QWidget* member = row.member.data();
        if (!member)
            continue;
        if (it->second.page || qobject_cast<QTabWidget*>(object)) {
            // A page takes the values of its page frame and is only resized inside.
            resizeObject(member, ratios, failed);
            continue;
        }
        member->setGeometry(fw::scaledLength(row.left, ratios.w), fw::scaledLength(row.top, ratios.h),
                            fw::scaledLength(row.width, ratios.w), fw::scaledLength(row.height, ratios.h));
        if (m_sizes.count(member)) {
            resizeObject(member, ratios, failed);
            continue;
        }
        if (row.fontSize > 0) {
            int size = failed ? fw::scaledFontSize(row.fontSize, ratios.ph, ratios.pw)
                              : fw::scaledFontSize(row.fontSize, ratios.h, ratios.w);
            if (size < 1) {
                failed = true;
                size = fw::scaledFontSize(row.fontSize, ratios.ph, ratios.pw);
            }
            if (size >= 1) {
                QFont f = member->font();
                f.setPointSize(size);
                member->setFont(f);
            }
        }
    }
    return !failed;
}

} // namespace tt::shell
