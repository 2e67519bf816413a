#include "communications/ui/PageControls.h"

#include "libs/common/ui/ql_checkbox.h"
#include "libs/common/ui/ql_commandbutton.h"

namespace tt::comm {

namespace {

template <class Control>
Control* addCaptioned(QWidget* parent, const QString& name, const QString& caption, const QRect& at)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setText(caption);
    control->setGeometry(at);
    return control;
}

} // namespace

fw::ql_commandbutton* addButton(QWidget* parent, const QString& name, const QString& caption, const QRect& at)
{
    return addCaptioned<fw::ql_commandbutton>(parent, name, caption, at);
}

fw::ql_checkbox* addCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& at)
{
    return addCaptioned<fw::ql_checkbox>(parent, name, caption, at);
}

} // namespace tt::comm
