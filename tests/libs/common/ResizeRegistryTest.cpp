#include "libs/common/ResizeRegistry.h"

#include "libs/common/base_custom.h"

#include <gtest/gtest.h>

#include <map>

using namespace tt;
using namespace tt::fw;

TEST(ResizeRegistry, ProportionalFontTable)
{
    struct Case
    {
        int designed;
        double h, w;
        int expected;
    };
    const Case cases[] = {
        {8, 0.9, 1.1, 7}, {8, 1.25, 1.25, 10}, {9, 1.5, 1.5, 14}, {8, 1.1, 0.9, 7}, {10, 0.75, 2, 8},
        {9, 0.5, 0.5, 5}, {8, 1.0, 1.0, 8},    {8, 0.05, 1, 0},   {8, -0.5, 1, -4}, // the smaller magnitude,
                                                                                    // with its sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledFontSize(c.designed, c.h, c.w), c.expected) << c.designed << " " << c.h << " " << c.w;
    EXPECT_EQ(scaledLength(25, 1.5), 38); // 37.5: halves away from zero
    EXPECT_EQ(scaledLength(100, 0.333), 33);
}

namespace {
// An object that holds the six properties in a map; a font size below 1 is refused, as a
// real control refuses it.
class Box : public ResizeTarget
{
public:
    Box(std::map<SizeProperty, int> props) : values(std::move(props)) {}
    QObject* object() const override { return nullptr; }
    bool exists() const override { return alive; }
    std::optional<int> read(SizeProperty p) const override
    {
        auto it = values.find(p);
        return it == values.end() ? std::nullopt : std::optional<int>(it->second);
    }
    Status write(SizeProperty p, int v) override
    {
        if (p == SizeProperty::FontSize && v < 1)
            return fail(QStringLiteral("Font size out of bounds"), 1560);
        values[p] = v;
        return {};
    }
    std::map<SizeProperty, int> values;
    bool alive = true;
};

using P = SizeProperty;
} // namespace

TEST(ResizeRegistry, ScalesEachEntryFromItsDesignAndTrapsErrorsSilently)
{
    ResizeRegistry registry;
    auto owned1 = std::make_unique<Box>(
        std::map<P, int>{{P::Height, 20}, {P::Width, 100}, {P::Left, 10}, {P::Top, 30}, {P::FontSize, 8}});
    auto owned2 = std::make_unique<Box>(std::map<P, int>{{P::Width, 50}}); // a grid column: width only
    auto owned3 =
        std::make_unique<Box>(std::map<P, int>{{P::Height, 200}, {P::RowHeight, 16}, {P::FontSize, 9}});
    Box* label = owned1.get();
    Box* column = owned2.get();
    Box* grid = owned3.get();
    registry.add(std::move(owned1));
    registry.add(std::move(owned2));
    registry.add(std::move(owned3));
    ASSERT_EQ(registry.count(), 3);
    EXPECT_EQ(registry.sizes()[1].value(P::Height), 0);
    EXPECT_FALSE(registry.sizes()[1].has(P::Height));

    base_custom owner;
    int commandRuns = 0;
    ScopedErrorCommand outer([&](const ErrorCall&) {
        ++commandRuns;
        return ErrorAnswer::Ignore;
    });

    // Twice the height, one and a half times the width, from the design each time.
    EXPECT_TRUE(registry.resize(owner, ResizeRatios{2, 1.5, 1, 1}));
    EXPECT_TRUE(registry.resize(owner, ResizeRatios{2, 1.5, 2, 1.5}));
    EXPECT_EQ(
        label->values,
        (std::map<P, int>{{P::Height, 40}, {P::Width, 150}, {P::Left, 15}, {P::Top, 60}, {P::FontSize, 12}}));
    EXPECT_EQ(column->values, (std::map<P, int>{{P::Width, 75}}));
    EXPECT_EQ(grid->values, (std::map<P, int>{{P::Height, 400}, {P::RowHeight, 32}, {P::FontSize, 14}}));

    // Shrunk so far that the label's font would be 0: the error is trapped without a word
    // and without reaching the command in force; from then on fonts follow the previous ratios.
    EXPECT_FALSE(registry.resize(owner, ResizeRatios{0.05, 0.05, 0.5, 0.75}));
    EXPECT_EQ(label->values[P::FontSize], 4); // 8 x 0.5 after the refused 0
    EXPECT_EQ(label->values[P::Height], 1);
    EXPECT_EQ(grid->values[P::FontSize], 5); // 9 x 0.5: the flag holds for later entries too
    EXPECT_EQ(commandRuns, 0);
    EXPECT_EQ(owner.aErrors().value(0), Value(1560));

    // A released object is passed over.
    label->alive = false;
    EXPECT_TRUE(registry.resize(owner, ResizeRatios{1, 1, 1, 1}));
    EXPECT_EQ(label->values[P::Width], 5);
    EXPECT_EQ(grid->values[P::Height], 200);
    EXPECT_TRUE(errorCommand()); // the outer command is back
}
