/*
 * Checks the toolbar definitions and the small rules around them: which toolbars exist and in what
 * order, which buttons they hold, how console ids are derived, when the TCE button shows and which
 * submitter ids give an images folder. The tests call the lookups directly and need no window or
 * database.
 */
#include "suite/ToolbarButtons.h"

#include <gtest/gtest.h>

namespace tt::suite {
namespace {

// Null means either an unknown toolbar or no button of that name, so callers must check it before
// reading a field. The button name is compared with its case.
const ToolbarButton* button(const char* toolbar, const char* name)
{
    const ToolbarDefinition* d = toolbarDefinition(QString::fromLatin1(toolbar));
    if (!d)
        return nullptr;
    for (const ToolbarButton& b : d->buttons)
        if (b.name == QLatin1String(name))
            return &b;
    return nullptr;
}

TEST(ToolbarButtons, SixToolbarsWithTheirButtonsInOrder)
{
    EXPECT_EQ(toolbarClassNames(),
              (QStringList{QStringLiteral("tdd_toolbar"), QStringLiteral("tldp_toolbar"),
                           QStringLiteral("tld_cms_toolbar"), QStringLiteral("tld_toolbar"),
                           QStringLiteral("appt_toolbar"), QStringLiteral("tdd_patient_toolbar")}));
    EXPECT_EQ(toolbarDefinition(QStringLiteral("nosuch")), nullptr);
    // Asked for in capitals although the class is listed as "tdd_toolbar": the lookup has to
    // ignore case.
    const ToolbarDefinition* tdd = toolbarDefinition(QStringLiteral("TDD_TOOLBAR"));
    ASSERT_NE(tdd, nullptr);
    EXPECT_EQ(tdd->caption, QStringLiteral("TavrelDent Dental Main Toolbar"));
    // The size is asserted, not just expected, because front() and back() below are undefined on
    // an empty list.
    ASSERT_EQ(tdd->buttons.size(), 21u);
    EXPECT_EQ(tdd->buttons.front().argument, QStringLiteral("TDD_SM"));
    EXPECT_EQ(tdd->buttons.back().action, ButtonAction::Exit);
    // The expected value is itself a comparison, so one loop proves both that tdd_toolbar stores
    // its dock and that the other five don't.
    for (const QString& name : toolbarClassNames())
        EXPECT_EQ(toolbarDefinition(name)->storesDock, name == u"tdd_toolbar") << name.toStdString();
    EXPECT_TRUE(toolbarDefinition(QStringLiteral("appt_toolbar"))->fixed);
    EXPECT_EQ(toolbarDefinition(QStringLiteral("appt_toolbar"))->buttons.size(), 5u);

    // Every console button names its console; the notifiers differ only in the practice id.
    for (const QString& name : toolbarClassNames())
        for (const ToolbarButton& b : toolbarDefinition(name)->buttons) {
            if (b.action == ButtonAction::Console || b.action == ButtonAction::DerivedConsole) {
                EXPECT_FALSE(b.argument.isEmpty()) << b.name.toStdString();
            }
        }
    // Stops the test here if either button is missing, as the lines below dereference both.
    ASSERT_TRUE(button("tld_cms_toolbar", "cmdNotify") && button("tld_toolbar", "cmdNotify"));
    EXPECT_TRUE(button("tld_cms_toolbar", "cmdNotify")->withPracticeId);
    EXPECT_FALSE(button("tld_toolbar", "cmdNotify")->withPracticeId);
    EXPECT_EQ(button("tld_toolbar", "cmdNotify")->argument, QStringLiteral("TL_CMS_NOTIFY.APP"));
    EXPECT_EQ(button("tdd_toolbar", "cmdImaging")->code, QStringLiteral("IMG"));
    EXPECT_EQ(button("tdd_toolbar", "cmdImaging")->shown, ButtonShown::EveryRefresh);
    EXPECT_EQ(button("tdd_patient_toolbar", "cmdImaging")->shown, ButtonShown::AtCreation);
}

TEST(ToolbarButtons, DerivedConsolesAndTceVisibility)
{
    // In each row the id is the first three characters of the application plus the suffix: "TLDP"
    // with "_DEFAULTS" drops the P and gives "TLD_DEFAULTS", and "TLCMS" with "_IM" gives
    // "TLC_IM".
    const std::vector<std::tuple<const char*, const char*, const char*>> derived = {
        {"TDD", "_IM", "TDD_IM"},   {"TDD", "_DEFAULTS", "TDD_DEFAULTS"},
        {"TLD", "_IM", "TLD_IM"},   {"TLDP", "_DEFAULTS", "TLD_DEFAULTS"},
        {"TLCMS", "_IM", "TLC_IM"}, {"TLCMS", "_DEFAULTS", "TLC_DEFAULTS"}};
    for (const auto& [app, suffix, id] : derived)
        EXPECT_EQ(derivedConsoleId(QString::fromLatin1(app), QString::fromLatin1(suffix)),
                  QString::fromLatin1(id));

    // Both conditions must hold: the code "TCE" and a true flag. An empty or different code keeps
    // the button hidden even when the flag is true.
    EXPECT_TRUE(tceButtonShown(QStringLiteral("TCE"), true));
    EXPECT_FALSE(tceButtonShown(QStringLiteral("TCE"), false));
    EXPECT_FALSE(tceButtonShown(QString(), true));
    EXPECT_FALSE(tceButtonShown(QStringLiteral("DEXIS"), true));
}

TEST(ToolbarButtons, TheImagesFolderStaysInsideTheClientData)
{
    // The blanks around the id are trimmed before it becomes a folder name.
    auto folder = submitterImagesFolder(QStringLiteral("/cms/"), QStringLiteral(" 12345 "));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, QStringLiteral("/cms/CMSIncoming/ClientData/12345/IMAGES/"));
    // An id with a separator or a parent step would lead out of ClientData, and an empty or blank
    // one would name no submitter, so each gives no folder.
    for (const char* bad : {"../x", "a/b", "..", "", "  "})
        EXPECT_FALSE(submitterImagesFolder(QStringLiteral("/cms/"), QString::fromLatin1(bad))) << bad;
    // A valid id isn't enough: an empty root is refused as well.
    EXPECT_FALSE(submitterImagesFolder(QString(), QStringLiteral("12345")));
}

} // namespace
} // namespace tt::suite
