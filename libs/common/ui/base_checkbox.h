#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QCheckBox>

namespace tt::fw {

// The framework's check box.
class base_checkbox : public FoundationWrapper<QCheckBox>
{
    Q_OBJECT
public:
    explicit base_checkbox(QWidget* parent = nullptr) : FoundationWrapper<QCheckBox>(parent)
    {
        setText(QStringLiteral("Check1"));
    }
};

} // namespace tt::fw
