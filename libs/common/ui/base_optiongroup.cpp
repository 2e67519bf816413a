#include "libs/common/ui/base_optiongroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace tt::fw {

namespace {
constexpr int kMargin = 5;
constexpr int kButtonWidth = 61;
constexpr int kButtonHeight = 17;
constexpr int kButtonStep = 19;
} // namespace

base_optiongroup::base_optiongroup(QWidget* parent)
    : FoundationWrapper<QFrame>(parent), m_group(new QButtonGroup(this))
{
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        guard(QStringLiteral("InteractiveChange"), [&] { emit InteractiveChange(id); });
    });
    setButtonCount(2);
    setValue(1);
    resize(kButtonWidth + 2 * kMargin, 2 * kMargin + 2 * kButtonStep - (kButtonStep - kButtonHeight));
}

void base_optiongroup::setButtonCount(int count)
{
    while (m_buttons.size() > qMax(count, 0))
        delete m_buttons.takeLast();
    while (m_buttons.size() < count) {
        const int number = int(m_buttons.size()) + 1;
        auto* b = new QRadioButton(QStringLiteral("Option%1").arg(number), this);
        b->setObjectName(QStringLiteral("Option%1").arg(number));
        b->setGeometry(kMargin, kMargin + (number - 1) * kButtonStep, kButtonWidth, kButtonHeight);
        m_group->addButton(b, number);
        m_buttons.append(b);
    }
}

QRadioButton* base_optiongroup::Buttons(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

int base_optiongroup::Value() const
{
    const int id = m_group->checkedId();
    return id < 0 ? 0 : id;
}

void base_optiongroup::setValue(int value)
{
    if (QRadioButton* b = Buttons(value)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one option checked; let go of it for a moment.
    m_group->setExclusive(false);
    for (QRadioButton* b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace tt::fw
