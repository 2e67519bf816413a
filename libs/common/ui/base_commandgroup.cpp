#include "libs/common/ui/base_commandgroup.h"

#include <QButtonGroup>
#include <QPushButton>

namespace tt::fw {

namespace {
constexpr int kMargin = 5;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 27;
constexpr int kButtonStep = 31;
} // namespace

base_commandgroup::base_commandgroup(QWidget* parent)
    : FoundationWrapper<QFrame>(parent), m_group(new QButtonGroup(this))
{
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        guard(QStringLiteral("Click"), [&] {
            m_value = id;
            emit Click(id);
        });
    });
    setButtonCount(2);
    resize(kButtonWidth + 2 * kMargin, 2 * kMargin + 2 * kButtonStep - (kButtonStep - kButtonHeight));
}

void base_commandgroup::setButtonCount(int count)
{
    while (m_buttons.size() > qMax(count, 0))
        delete m_buttons.takeLast();
    while (m_buttons.size() < count) {
        const int number = int(m_buttons.size()) + 1;
        auto* b = new QPushButton(QStringLiteral("Command%1").arg(number), this);
        b->setObjectName(QStringLiteral("Command%1").arg(number));
        b->setGeometry(kMargin, kMargin + (number - 1) * kButtonStep, kButtonWidth, kButtonHeight);
        m_group->addButton(b, number);
        m_buttons.append(b);
    }
}

QPushButton* base_commandgroup::Buttons(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons[number - 1] : nullptr;
}

} // namespace tt::fw
