#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QComboBox>

namespace tt::fw {

// The framework's combo box.
class base_combobox : public FoundationWrapper<QComboBox>
{
    Q_OBJECT
public:
    explicit base_combobox(QWidget* parent = nullptr) : FoundationWrapper<QComboBox>(parent) {}
};

} // namespace tt::fw
