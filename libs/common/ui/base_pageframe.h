#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QTabWidget>

namespace tt::fw {

// The framework's page frame: pages named and captioned "Page1", "Page2" ... (two at first).
class base_pageframe : public FoundationWrapper<QTabWidget>
{
    Q_OBJECT
public:
    explicit base_pageframe(QWidget* parent = nullptr);

    int PageCount() const { return count(); }
    // Adds empty pages at the end, or removes the last ones.
    void setPageCount(int pages);
    // Page 1 to PageCount(); null outside.
    QWidget* Pages(int number) const { return number >= 1 ? widget(number - 1) : nullptr; }

    int ActivePage() const { return currentIndex() + 1; }
    void setActivePage(int number) { setCurrentIndex(number - 1); }
};

} // namespace tt::fw
