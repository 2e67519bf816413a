#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_pageframe.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_pageframe that registers each of its pages, then itself, for resizing in the ql_form holding it.
class ql_pageframe : public base_pageframe
{
    Q_OBJECT
public:
    using base_pageframe::base_pageframe;

    bool Init() override
    {
        if (!base_pageframe::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        for (int i = 1; i <= PageCount(); ++i)
            targets.push_back(std::make_unique<WidgetResizeTarget>(Pages(i)));
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
