#include "libs/common/base_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseTimer, RunsOnlyWhileEnabledWithAnIntervalAboveZero)
{
    tt::fw::base_timer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.isActive());
    struct Step
    {
        int interval;
        bool enabled;
        bool running;
    };
    const Step steps[] = {
        {60000, false, false}, {60000, true, true}, {0, true, false},
        {-5, true, false},     {250, true, true},   {250, false, false},
    };
    for (const Step& s : steps) {
        timer.SetInterval(s.interval);
        timer.SetEnabled(s.enabled);
        EXPECT_EQ(timer.isActive(), s.running) << s.interval << " " << s.enabled;
        EXPECT_EQ(timer.Interval(), s.interval);
        if (s.running) {
            EXPECT_EQ(timer.interval(), s.interval);
        }
    }
}

} // namespace
