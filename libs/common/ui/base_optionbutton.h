#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QRadioButton>

namespace tt::fw {

// The framework's option button.
class base_optionbutton : public FoundationWrapper<QRadioButton>
{
    Q_OBJECT
public:
    explicit base_optionbutton(QWidget* parent = nullptr) : FoundationWrapper<QRadioButton>(parent)
    {
        setText(QStringLiteral("Option1"));
    }
};

} // namespace tt::fw
