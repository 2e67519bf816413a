#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QFrame>
#include <QList>

class QButtonGroup;
class QRadioButton;

namespace tt::fw {

// The framework's option group: option buttons captioned "Option1", "Option2" ... at
// absolute places; Value is the number of the chosen option (1 at first, 0 for none).
class base_optiongroup : public FoundationWrapper<QFrame>
{
    Q_OBJECT
public:
    explicit base_optiongroup(QWidget* parent = nullptr);

    int ButtonCount() const { return int(m_buttons.size()); }
    // Adds options, stacked below the last, or removes the last ones.
    void setButtonCount(int count);
    // Option 1 to ButtonCount(); null outside.
    QRadioButton* Buttons(int number) const;

    int Value() const;
    // Chooses that option; a number outside the options chooses none.
    void setValue(int value);

signals:
    // The user chose an option; Value is already its number.
    void InteractiveChange(int value);

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};

} // namespace tt::fw
