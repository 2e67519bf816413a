#include "libs/common/ui/base_pageframe.h"

namespace tt::fw {

base_pageframe::base_pageframe(QWidget* parent) : FoundationWrapper<QTabWidget>(parent)
{
    setPageCount(2);
}

void base_pageframe::setPageCount(int pages)
{
    while (count() > qMax(pages, 0)) {
        QWidget* last = widget(count() - 1);
        removeTab(count() - 1);
        delete last;
    }
    while (count() < pages) {
        const QString name = QStringLiteral("Page%1").arg(count() + 1);
        auto* page = new QWidget;
        page->setObjectName(name);
        addTab(page, name);
    }
}

} // namespace tt::fw
