#include "libs/common/ResizeRegistry.h"

#include "libs/common/ObjectErrorProtocol.h"

#include <cmath>

namespace tt::fw {

int scaledLength(int designed, double ratio)
{
    return int(std::lround(designed * ratio));
}

int scaledFontSize(int designed, double h, double w)
{
    return scaledLength(designed, std::fabs(h) < std::fabs(w) ? h : w);
}

void ResizeRegistry::add(std::unique_ptr<ResizeTarget> target)
{
    Entry e;
    for (int i = 0; i < kSizePropertyCount; ++i) {
        if (const std::optional<int> v = target->read(SizeProperty(i))) {
            e.designed.values[size_t(i)] = *v;
            e.designed.present[size_t(i)] = true;
        }
    }
    e.target = std::move(target);
    m_entries.push_back(std::move(e));
}

QList<QObject*> ResizeRegistry::objects() const
{
    QList<QObject*> r;
    for (const Entry& e : m_entries)
        r.append(e.target->object());
    return r;
}

QList<RegisteredObjectSize> ResizeRegistry::sizes() const
{
    QList<RegisteredObjectSize> r;
    for (const Entry& e : m_entries)
        r.append(e.designed);
    return r;
}

bool ResizeRegistry::resize(ObjectErrorProtocol& owner, const ResizeRatios& ratios)
{
    bool noted = false;
    ScopedErrorCommand trap([&noted](const ErrorCall&) {
        noted = true;
        return ErrorAnswer::Ignore;
    });
    const QString method = QStringLiteral("ResizeObjects");

    for (Entry& e : m_entries) {
        if (!e.target->exists())
            continue;
        const RegisteredObjectSize& d = e.designed;
        auto set = [&](SizeProperty p, int v) {
            (void)owner.runStep(method, [&] { return e.target->write(p, v); });
        };
        if (d.has(SizeProperty::Height))
            set(SizeProperty::Height, scaledLength(d.value(SizeProperty::Height), ratios.h));
        if (d.has(SizeProperty::Width))
            set(SizeProperty::Width, scaledLength(d.value(SizeProperty::Width), ratios.w));
        if (d.has(SizeProperty::Left))
            set(SizeProperty::Left, scaledLength(d.value(SizeProperty::Left), ratios.w));
        if (d.has(SizeProperty::Top))
            set(SizeProperty::Top, scaledLength(d.value(SizeProperty::Top), ratios.h));
        if (d.has(SizeProperty::FontSize)) {
            const int font = d.value(SizeProperty::FontSize);
            set(SizeProperty::FontSize, scaledFontSize(font, ratios.h, ratios.w));
            if (noted)
                set(SizeProperty::FontSize, scaledFontSize(font, ratios.ph, ratios.pw));
        }
        if (d.has(SizeProperty::RowHeight))
            set(SizeProperty::RowHeight, scaledLength(d.value(SizeProperty::RowHeight), ratios.h));
    }
    return !noted;
}

} // namespace tt::fw
