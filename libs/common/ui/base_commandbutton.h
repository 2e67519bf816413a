#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QPushButton>

namespace tt::fw {

// The framework's command button.
class base_commandbutton : public FoundationWrapper<QPushButton>
{
    Q_OBJECT
public:
    explicit base_commandbutton(QWidget* parent = nullptr) : FoundationWrapper<QPushButton>(parent)
    {
        setText(QStringLiteral("Command1"));
    }
};

} // namespace tt::fw
