#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>

namespace tt::fw {

// The framework's line.
class base_line : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_line(QWidget* parent = nullptr) : FoundationWrapper<QFrame>(parent)
    {
        setFrameShape(QFrame::HLine);
    }
};

} // namespace tt::fw
