#include "libs/common/ui/std_ql_form.h"
#include "tests/libs/common/TestApplication.h"
#include "tests/support/ProgramFolder.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tt;

namespace {

class Designed : public fw::std_ql_form
{
protected:
    void createControls() override { setGeometry(10, 20, 300, 200); }
};

} // namespace

TEST(StdQlForm, HeightIsCappedBelowTheMainWindowOnlyWithAnApplicationObject)
{
    test::ProgramFolder folder;
    {
        Designed* alone = fw::base_form::open<Designed>(std::nullopt);
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(alone->maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_EQ(alone->inConsoleId, 9999);
        delete alone;
    }
    struct Case
    {
        std::optional<int> mainHeight;
        int expected;
    };
    // The screen fit may set its own cap; the main window's replaces it.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    for (const Case c : {Case{700, 648}, Case{screenHeight + 200, screenHeight + 148}, Case{40, 0}}) {
        test::TestApplication app;
        app.mainHeight = c.mainHeight;
        Designed* capped = fw::base_form::open<Designed>(3);
        ASSERT_NE(capped, nullptr);
        EXPECT_EQ(capped->maximumHeight(), c.expected) << *c.mainHeight;
        EXPECT_EQ(capped->inConsoleId, 3);
        delete capped;
    }
}
