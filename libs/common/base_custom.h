#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QObject>

namespace tt::fw {

// The framework's non-visual object: the base of the shell's managers, user, console,
// environment and error handler.
class base_custom : public FoundationWrapper<QObject>
{
    Q_OBJECT
public:
    explicit base_custom(QObject* parent = nullptr) : FoundationWrapper<QObject>(parent) {}
};

} // namespace tt::fw
