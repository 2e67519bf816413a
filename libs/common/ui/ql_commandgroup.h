#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_commandgroup.h"
#include "libs/common/ui/ql_form.h"

#include <QPushButton>

namespace tt::fw {

// base_commandgroup that registers itself, then each of its buttons, for resizing in the ql_form holding it.
class ql_commandgroup : public base_commandgroup
{
    Q_OBJECT
public:
    using base_commandgroup::base_commandgroup;

    bool Init() override
    {
        if (!base_commandgroup::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        for (int i = 1; i <= ButtonCount(); ++i)
            targets.push_back(std::make_unique<WidgetResizeTarget>(Buttons(i)));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
