#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>

namespace tt::fw {

// The framework's shape: a framed box.
class base_shape : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_shape(QWidget* parent = nullptr) : FoundationWrapper<QFrame>(parent)
    {
        setFrameShape(QFrame::Box);
    }
};

} // namespace tt::fw
