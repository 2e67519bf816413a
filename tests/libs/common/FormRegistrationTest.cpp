#include "libs/common/FormRegistration.h"

#include "tests/libs/common/Printers.h"
#include "tests/libs/common/TestApplication.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace tt;
using namespace tt::fw;

TEST(FormRegistration, ConsoleIdRule)
{
    struct Case
    {
        std::optional<int> given;
        bool withApp;
        int inConsoleId;
        int inFormId;
        int counted; // windows counted into console 3
    };
    const Case cases[] = {
        {std::nullopt, false, 9999, 0, 0},
        {0, false, 0, 0, 0},
        {3, false, 3, 0, 0},
        {std::nullopt, true, 9999, 1, 0},
        {0, true, 0, 1, 0},
        {3, true, 3, 1, 1},
        {7, true, 7, 1, 0}, // no open console has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "console " << c.given.value_or(-1) << (c.withApp ? " app" : ""));
        std::optional<test::TestApplication> app;
        if (c.withApp) {
            app.emplace();
            app->consoles[3];
        }
        QObject window;
        const FormRegistration r = registerForm(&window, c.given);
        if (app) {
            EXPECT_EQ(app->consoles[3].count, 0) << "counted only once the window is accepted";
        }
        acceptRegisteredForm(&window, r);
        EXPECT_EQ(r.inConsoleId, c.inConsoleId);
        EXPECT_EQ(r.inFormId, c.inFormId);
        if (app) {
            EXPECT_EQ(app->consoles[3].count, c.counted);
            EXPECT_EQ(app->windows[1].data(), &window);
        }
    }
}

TEST(FormRegistration, QueryUnloadAsksTheFormsManagerOnlyWithAnApplication)
{
    closeRegisteredForm(4); // no application object: nothing to ask, nothing happens
    test::TestApplication app;
    closeRegisteredForm(0);
    closeRegisteredForm(2);
    EXPECT_EQ(app.calls, (QStringList{QStringLiteral("CloseForm 0"), QStringLiteral("CloseForm 2")}));
}
