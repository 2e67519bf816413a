#pragma once

#include "platform/core/Error.h"

#include <QList>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace tt::fw {

class ObjectErrorProtocol;

// The six numbers a registration records, in this order.
enum class SizeProperty { Height, Width, Left, Top, FontSize, RowHeight };
inline constexpr int kSizePropertyCount = 6;

// One registered object as the resize pass sees it.
class ResizeTarget
{
public:
    virtual ~ResizeTarget() = default;
    // The object the registration names (for a grid column, its grid); null once released.
    virtual QObject* object() const = 0;
    // False once the object is released; the pass then passes it over.
    virtual bool exists() const = 0;
    // The property's value now; none when the object has no such property.
    virtual std::optional<int> read(SizeProperty property) const = 0;
    // Sets the property; a value the object cannot take is an error.
    [[nodiscard]] virtual Status write(SizeProperty property, int value) = 0;
};

// The designed geometry of one registration: the six values, 0 for a property the object
// lacks, which the pass leaves alone.
struct RegisteredObjectSize
{
    std::array<int, kSizePropertyCount> values{};
    std::array<bool, kSizePropertyCount> present{};

    int value(SizeProperty p) const { return values[size_t(p)]; }
    bool has(SizeProperty p) const { return present[size_t(p)]; }
};

// The window's ratios: current and previous height and width to the designed ones.
struct ResizeRatios
{
    double h = 1;
    double w = 1;
    double ph = 1;
    double pw = 1;
};

// A designed length scaled to whole pixels, halves away from zero.
int scaledLength(int designed, double ratio);
// A designed font size scaled by the ratio of smaller magnitude, rounded halves away from zero.
int scaledFontSize(int designed, double h, double w);

// The window's resize registry: one entry per registration, in order, each with the object's
// geometry at the moment it registered, which counts as designed.
class ResizeRegistry
{
public:
    void add(std::unique_ptr<ResizeTarget> target);
    int count() const { return int(m_entries.size()); }
    QList<QObject*> objects() const;
    QList<RegisteredObjectSize> sizes() const;
    // Releases the registry's hold on every object.
    void clear() { m_entries.clear(); }

    // Scales every existing entry from its designed geometry: heights and tops by h, widths
    // and lefts by w, row heights by h, font sizes by the smaller ratio. Each write is a step
    // of owner, run under a temporary error command that only notes the error; from the first
    // noted error on, font sizes follow the previous ratios. True when no error was noted.
    bool resize(ObjectErrorProtocol& owner, const ResizeRatios& ratios);

private:
    struct Entry
    {
        std::unique_ptr<ResizeTarget> target;
        RegisteredObjectSize designed;
    };
    std::vector<Entry> m_entries;
};

} // namespace tt::fw
