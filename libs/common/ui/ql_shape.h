#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_shape.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_shape that registers itself for resizing in the ql_form holding it.
class ql_shape : public base_shape
{
    Q_OBJECT
public:
    using base_shape::base_shape;

    bool Init() override
    {
        if (!base_shape::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
