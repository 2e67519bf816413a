#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QPlainTextEdit>

namespace tt::fw {

// The framework's edit box (multi-line text).
class base_editbox : public FoundationWrapper<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit base_editbox(QWidget* parent = nullptr) : FoundationWrapper<QPlainTextEdit>(parent) {}
};

} // namespace tt::fw
