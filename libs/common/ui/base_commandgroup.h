#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>
#include <QList>

class QButtonGroup;
class QPushButton;

namespace tt::fw {

// The framework's command button group: buttons captioned "Command1", "Command2" ... at
// absolute places; Value is the number of the button last pressed (1 at first).
class base_commandgroup : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_commandgroup(QWidget* parent = nullptr);

    int ButtonCount() const { return int(m_buttons.size()); }
    // Adds buttons, stacked below the last, or removes the last ones.
    void setButtonCount(int count);
    // Button 1 to ButtonCount(); null outside.
    QPushButton* Buttons(int number) const;

    int Value() const { return m_value; }
    void setValue(int value) { m_value = value; }

signals:
    // A button was pressed; Value is already its number.
    void Click(int value);

private:
    QButtonGroup* m_group;
    QList<QPushButton*> m_buttons;
    int m_value = 1;
};

} // namespace tt::fw
