#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QLabel>

namespace tt::fw {

// The framework's label.
class base_label : public FoundationWrapper<QLabel>
{
    Q_OBJECT
public:
    explicit base_label(QWidget* parent = nullptr) : FoundationWrapper<QLabel>(parent)
    {
        setText(QStringLiteral("Label1"));
    }
};

} // namespace tt::fw
