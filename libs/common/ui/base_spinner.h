#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QSpinBox>

namespace tt::fw {

// The framework's spinner.
class base_spinner : public FoundationWrapper<QSpinBox>
{
    Q_OBJECT
public:
    explicit base_spinner(QWidget* parent = nullptr) : FoundationWrapper<QSpinBox>(parent) {}
};

} // namespace tt::fw
