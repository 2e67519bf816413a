#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QListWidget>

namespace tt::fw {

// The framework's list box.
class base_listbox : public FoundationWrapper<QListWidget>
{
    Q_OBJECT
public:
    explicit base_listbox(QWidget* parent = nullptr) : FoundationWrapper<QListWidget>(parent) {}
};

} // namespace tt::fw
