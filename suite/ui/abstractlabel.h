#pragma once

#include "libs/common/ui/std_controls.h"

namespace tt::suite {

// The label of a payor field. Its initialisation does nothing: it is registered for
// resizing only once insuranceinfoabstract has placed it.
class abstractlabel : public fw::std_label
{
    Q_OBJECT
public:
    using std_label::std_label;
    bool Init() override { return true; }
};

} // namespace tt::suite
