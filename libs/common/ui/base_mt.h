#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>

namespace tt::fw {

// A second container wrapper of the framework.
class base_mt : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_mt(QWidget* parent = nullptr) : FoundationWrapper<QFrame>(parent) {}
};

} // namespace tt::fw
