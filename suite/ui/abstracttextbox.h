#pragma once

#include "libs/common/ui/std_datacontrols.h"

namespace tt::suite {

// The text box of a payor field. Its initialisation does nothing (no field rights, no resize
// registration: insuranceinfoabstract places and registers it). Leaving it runs Valid: an
// empty value passes; otherwise the field's input mask and its rule (cValidText) must accept
// it. A rule that does not parse accepts, with one warning per box.
class abstracttextbox : public fw::std_textbox
{
    Q_OBJECT
public:
    using std_textbox::std_textbox;

    QString cValidText;

    bool Init() override { return true; }
    bool Valid() override;

private:
    bool m_warned = false;
};

} // namespace tt::suite
