#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QWidget>

namespace tt::fw {

// The framework's compound control.
class base_control : public FoundationWrapper<QWidget>
{
    Q_OBJECT
public:
    explicit base_control(QWidget* parent = nullptr) : FoundationWrapper<QWidget>(parent) {}
};

} // namespace tt::fw
