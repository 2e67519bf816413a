#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QLabel>

namespace tt::fw {

// The framework's image: a label that shows a picture.
class base_image : public FoundationWrapper<QLabel>
{
    Q_OBJECT
public:
    explicit base_image(QWidget* parent = nullptr) : FoundationWrapper<QLabel>(parent) {}
};

} // namespace tt::fw
