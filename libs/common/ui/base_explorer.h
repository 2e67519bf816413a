#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QWidget>

namespace tt::fw {

// The framework's host of an embedded foreign control.
class base_explorer : public FoundationWrapper<QWidget>
{
    Q_OBJECT
public:
    explicit base_explorer(QWidget* parent = nullptr) : FoundationWrapper<QWidget>(parent) {}
};

} // namespace tt::fw
