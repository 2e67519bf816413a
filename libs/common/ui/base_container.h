#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>

namespace tt::fw {

// The framework's container: children placed at absolute positions.
class base_container : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_container(QWidget* parent = nullptr) : FoundationWrapper<QFrame>(parent) {}
};

} // namespace tt::fw
