#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QLineEdit>

namespace tt::fw {

// The framework's text box.
class base_textbox : public FoundationWrapper<QLineEdit>
{
    Q_OBJECT
public:
    explicit base_textbox(QWidget* parent = nullptr) : FoundationWrapper<QLineEdit>(parent) {}
};

} // namespace tt::fw
