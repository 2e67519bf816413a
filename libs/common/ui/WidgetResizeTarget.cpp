#include "libs/common/ui/WidgetResizeTarget.h"

#include "libs/common/ui/base_commandgroup.h"
#include "libs/common/ui/base_container.h"
#include "libs/common/ui/base_control.h"
#include "libs/common/ui/base_explorer.h"
#include "libs/common/ui/base_image.h"
#include "libs/common/ui/base_line.h"
#include "libs/common/ui/base_mt.h"
#include "libs/common/ui/base_optiongroup.h"
#include "libs/common/ui/base_shape.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>

namespace tt::fw {

namespace {
// A property the object cannot take.
constexpr int kPropertyValueRefused = 1560;

bool isPageOfFrame(const QWidget* w)
{
    const QWidget* stack = w->parentWidget();
    return qobject_cast<const QStackedWidget*>(stack) && stack->parentWidget() &&
           qobject_cast<const QTabWidget*>(stack->parentWidget());
}
} // namespace

WidgetSizeProperties WidgetSizeProperties::of(const QWidget* w)
{
    if (isPageOfFrame(w))
        return {false, false, false};
    if (qobject_cast<const base_container*>(w) || qobject_cast<const base_mt*>(w) ||
        qobject_cast<const base_control*>(w) || qobject_cast<const base_commandgroup*>(w) ||
        qobject_cast<const base_optiongroup*>(w) || qobject_cast<const base_shape*>(w) ||
        qobject_cast<const base_line*>(w) || qobject_cast<const base_image*>(w) ||
        qobject_cast<const base_explorer*>(w))
        return {true, false, false};
    if (qobject_cast<const QTableView*>(w))
        return {true, true, true};
    return {true, true, false};
}

void pinFontSize(QWidget* widget)
{
    QFont f = widget->font();
    if (f.pointSize() > 0)
        f.setPointSize(f.pointSize());
    else if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize());
    widget->setFont(f);
}

WidgetResizeTarget::WidgetResizeTarget(QWidget* widget, WidgetSizeProperties properties)
    : m_widget(widget), m_properties(properties)
{
    if (m_properties.fontSize)
        pinFontSize(widget);
}

std::optional<int> WidgetResizeTarget::read(SizeProperty property) const
{
    if (!m_widget)
        return std::nullopt;
    switch (property) {
    case SizeProperty::Height:
        return m_properties.geometry ? std::optional<int>(m_widget->height()) : std::nullopt;
    case SizeProperty::Width:
        return m_properties.geometry ? std::optional<int>(m_widget->width()) : std::nullopt;
    case SizeProperty::Left:
        return m_properties.geometry ? std::optional<int>(m_widget->x()) : std::nullopt;
    case SizeProperty::Top:
        return m_properties.geometry ? std::optional<int>(m_widget->y()) : std::nullopt;
    case SizeProperty::FontSize:
        if (m_properties.fontSize && m_widget->font().pointSize() > 0)
            return m_widget->font().pointSize();
        return std::nullopt;
    case SizeProperty::RowHeight:
        if (auto* grid = qobject_cast<QTableView*>(m_widget.data()); grid && m_properties.rowHeight)
            return grid->verticalHeader()->defaultSectionSize();
        return std::nullopt;
    }
    return std::nullopt;
}

Status WidgetResizeTarget::write(SizeProperty property, int value)
{
    if (!m_widget)
        return fail(QStringLiteral("The object no longer exists."), kPropertyValueRefused);
    QWidget* w = m_widget.data();
    switch (property) {
    case SizeProperty::Height:
        w->resize(w->width(), value);
        break;
    case SizeProperty::Width:
        w->resize(value, w->height());
        break;
    case SizeProperty::Left:
        w->move(value, w->y());
        break;
    case SizeProperty::Top:
        w->move(w->x(), value);
        break;
    case SizeProperty::FontSize: {
        if (value < 1)
            return fail(QStringLiteral("Font size %1 is out of bounds.").arg(value), kPropertyValueRefused);
        QFont f = w->font();
        f.setPointSize(value);
        w->setFont(f);
        break;
    }
    case SizeProperty::RowHeight:
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            grid->verticalHeader()->setMinimumSectionSize(
                qMin(grid->verticalHeader()->minimumSectionSize(), value));
            grid->verticalHeader()->setDefaultSectionSize(value);
        }
        break;
    }
    return {};
}

std::optional<int> GridColumnResizeTarget::read(SizeProperty property) const
{
    if (!m_grid || property != SizeProperty::Width)
        return std::nullopt;
    return m_grid->columnWidth(m_column);
}

Status GridColumnResizeTarget::write(SizeProperty property, int value)
{
    if (!m_grid)
        return fail(QStringLiteral("The grid no longer exists."), kPropertyValueRefused);
    if (property == SizeProperty::Width)
        m_grid->setColumnWidth(m_column, value);
    return {};
}

} // namespace tt::fw
