#include "libs/common/ui/formatted_boxes.h"

#include "libs/common/LookupRules.h"
#include "platform/ui/widgets/KeyboardBuffer.h"

namespace tt::fw {

chkmedical::chkmedical(QWidget* parent) : std_checkbox(parent) {}

bool chkmedical::Init()
{
    if (!std_checkbox::Init())
        return false;
    applyHighlight();
    return true;
}

void chkmedical::Refresh()
{
    std_checkbox::Refresh();
    applyHighlight();
}

void chkmedical::applyHighlight()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, isChecked() ? QColor(128, 0, 0) : QColor(0, 0, 0));
    setPalette(p);
    QFont f = font();
    f.setBold(isChecked());
    setFont(f);
}

txtzipcode::txtzipcode(QWidget* parent) : std_textbox(parent)
{
    InputMask = QStringLiteral("##########");
    setMaxLength(10);
}

namespace {
// A leaving rule: the box's value tidied, written only when it changed.
void tidy(DataControl& box, QString (*rule)(const QString&))
{
    const QString now = box.controlValue().text();
    const QString tidied = rule(now);
    if (tidied != now)
        box.setValue(Value(tidied));
}
} // namespace

void txtzipcode::LostFocus()
{
    std_textbox::LostFocus();
    tidy(*this, zipRule);
}

txtphonenumber::txtphonenumber(QWidget* parent) : std_textbox(parent)
{
    InputMask = QStringLiteral("############");
    setMaxLength(12);
}

void txtphonenumber::InteractiveChange()
{
    std_textbox::InteractiveChange();
    if (phoneIsComplete(controlValue().text()))
        ui::KeyboardBuffer::postKey(Qt::Key_Tab);
}

bool txtphonenumber::Valid()
{
    return phoneIsValid(controlValue().text());
}

void txtphonenumber::LostFocus()
{
    std_textbox::LostFocus();
    tidy(*this, phoneRule);
}

} // namespace tt::fw
