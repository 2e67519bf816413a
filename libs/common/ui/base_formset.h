#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QObject>

namespace tt::fw {

// The framework's form set: an object that holds windows opened together.
class base_formset : public FoundationWrapper<QObject>
{
    Q_OBJECT
public:
    explicit base_formset(QObject* parent = nullptr) : FoundationWrapper<QObject>(parent) {}
};

} // namespace tt::fw
