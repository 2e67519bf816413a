/*
 * Checks the state behind the providers window without showing the window: which pages are open,
 * which clearinghouse folders and registration apply, how new rows are filled and stamped, and
 * when a registration may run. The fixture writes the site's data first and then loads a state
 * over its own session, because the state works on that session's tables. Init with a
 * clearinghouse id follows in each test that uses the state. Message boxes are answered by a
 * ScriptedUi.
 */
#include "communications/ProvidersWindowState.h"

#include "ProvidersTestSupport.h"

#include "communications/SessionPrograms.h"
#include "platform/data/TransactionalSave.h"
#include "tests/support/ScriptedUi.h"

namespace tt::test {
namespace {

using comm::ProvidersWindowState;

// Pages count from 1 and the array from 0. An edit begun on page 4 leaves only page 4 open, one
// begun on pages 1 to 3 leaves pages 2 and 3. Without a provider pages 2 and 3 are closed as well,
// so ADD, which would leave just those two, ends with none open.
TEST(ProvidersPages, LockedByTheModeAndThePageSavedFrom)
{
    const struct
    {
        const char* mode;
        int page;
        bool provider;
        std::array<bool, 4> enabled;
    } cases[] = {
        {"DEFAULT", 1, true, {true, true, true, true}},    {"VIEW", 4, true, {true, true, true, true}},
        {"ADD", 2, true, {false, true, true, false}},      {"EDIT", 3, true, {false, true, true, false}},
        {"EDIT", 1, true, {false, true, true, false}},     {"EDIT", 4, true, {false, false, false, true}},
        {"DEFAULT", 1, false, {true, false, false, true}}, {"ADD", 2, false, {false, false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(comm::providersPagesEnabled(QString::fromLatin1(c.mode), c.page, c.provider), c.enabled)
            << c.mode << " page " << c.page << (c.provider ? "" : " without a provider");
}

class ProvidersWindowStateTest : public ProvidersFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: it makes sure that the database exists, and the sessions below open
        // it.
        ProvidersFixture::SetUp();
        Workstation setup = Workstation::open();
        data::WorkArea& site = setup.table("SiteInfo");
        // The blanks around SMILES are there for the caption test, which expects the name without
        // them. The address lines are what a new provider is later filled with.
        ASSERT_OK(site.Replace({{QStringLiteral("cSiteName"), Value("  SMILES  ")},
                                {QStringLiteral("cAddress1"), Value("1 MAIN ST")},
                                {QStringLiteral("cAddress2"), Value("SUITE 2")},
                                {QStringLiteral("cCity"), Value("SPRINGFIELD")},
                                {QStringLiteral("cState"), Value("IL")},
                                {QStringLiteral("cZip"), Value("62701-1234")},
                                {QStringLiteral("cPhone"), Value("217-555-0100")},
                                {QStringLiteral("cCustomerId"), Value("1234")}}));
        auto s = data::DataSession::create();
        ASSERT_OK(s);
        m_session = std::move(*s);
        m_state = std::make_unique<ProvidersWindowState>(*m_session);
        ASSERT_OK(m_state->Load());
    }
    // The program registry is not part of the fixture and outlives the test. The function
    // registered below refers to that test's local variables, so it must not stay behind, and the
    // check for an unknown program relies on the name being free.
    void TearDown() override { comm::sessionPrograms().unregister(QStringLiteral("cmotherregistration")); }

    // Declared before m_state, which works on this session: members are destroyed in reverse
    // order, so the state goes first.
    std::unique_ptr<data::DataSession> m_session;
    std::unique_ptr<ProvidersWindowState> m_state;
};

TEST_F(ProvidersWindowStateTest, TheClearinghouseDecidesTheFoldersAndTheRegistration)
{
    // The installed rows: 1 ExpressLane (no registration), 2 Vidora Divuvur (registration).
    const struct
    {
        qint64 chId;
        bool registration;
        // The folder's name below Claims. It is null for id 77, which has no installed row, and
        // then all three paths must be empty.
        const char* folder;
    } cases[] = {
        {2, true, "VIDORA DIVUVUR"}, {1, false, "EXPRESSLANE MEDICAL SOLUTIONS"}, {77, false, nullptr}};
    for (const auto& c : cases) {
        // A session of its own for each case, so no tables or folders are carried over from the
        // clearinghouse before.
        auto session = data::DataSession::create();
        ASSERT_OK(session);
        ProvidersWindowState state(**session);
        ASSERT_OK(state.Load());
        state.Init(c.chId);
        SCOPED_TRACE(c.chId);
        EXPECT_EQ(state.caption(), QStringLiteral("Providers for: SMILES [WS1]"));
        EXPECT_EQ(state.cUserId, QStringLiteral("WS1"));
        EXPECT_EQ(state.registrationAvailable(), c.registration);
        const QString tree =
            c.folder ? m_folder.file(QStringLiteral("Claims/") + QLatin1String(c.folder)) : QString();
        EXPECT_EQ(state.cInBoxFolder, c.folder ? tree + QStringLiteral("/InBox/") : QString());
        EXPECT_EQ(state.cOutBoxFolder, c.folder ? tree + QStringLiteral("/OutBox/") : QString());
        EXPECT_EQ(state.cLogFolder, c.folder ? tree + QStringLiteral("/Log/") : QString());
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("Claims"))))
            << "the window creates no folder";
    }
}

TEST_F(ProvidersWindowStateTest, ANewProviderTakesTheNextKeyAndTheSitesAddress)
{
    m_state->Init(2);
    EXPECT_FALSE(m_state->hasCurrentProvider());
    EXPECT_OK(m_state->addProviderId()); // nothing without a provider
    // The call above succeeds without adding a row, so the buffer must still have nothing pending.
    EXPECT_FALSE(m_state->providerIds().HasPendingChanges());
    ASSERT_OK(m_state->providers().AppendBlank());
    // Works on the row that AppendBlank has just made current, so the two calls belong together in
    // this order.
    ASSERT_OK(m_state->fillNewProvider());
    data::WorkArea& p = m_state->providers();
    EXPECT_EQ(p.Field(u"iProviderId"), Value(1));
    for (const auto& [field, value] : {std::pair{"cAddress1", "1 MAIN ST"}, std::pair{"cAddress2", "SUITE 2"},
                                       std::pair{"cCity", "SPRINGFIELD"}, std::pair{"cState", "IL"},
                                       std::pair{"cZip", "62701-1234"}, std::pair{"cPhone", "217-555-0100"}})
        EXPECT_EQ(p.Field(QString::fromLatin1(field)), Value(value)) << field;

    // Payer-id rows of the current provider, with consecutive keys; page 4 shows them only.
    ASSERT_OK(m_state->addProviderId());
    ASSERT_OK(m_state->addProviderId());
    ASSERT_OK(m_state->showProviderIds());
    EXPECT_EQ(columnOf(m_state->providerIds(), "iProvIdId"),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Makes a second provider current. Both payer-id rows belong to provider 1, so the list must
    // become empty without another showProviderIds().
    ASSERT_OK(p.AppendBlank());
    ASSERT_OK(m_state->fillNewProvider());
    EXPECT_EQ(p.Field(u"iProviderId"), Value(2));
    EXPECT_EQ(columnOf(m_state->providerIds(), "iProvIdId"), QStringList())
        << "the filter follows the provider";

    // Saved from page 4: only the current payer-id row is stamped.
    ASSERT_OK(p.GoTop());
    // Shows the rows of the provider now current, so that there is a current payer-id row for the
    // stamp below.
    ASSERT_OK(m_state->showProviderIds());
    const QDateTime now(QDate(2026, 1, 2), QTime(9, 30));
    ASSERT_OK(m_state->stampForSave(comm::kProviderIdsPage, now));
    EXPECT_EQ(m_state->providerIds().Field(u"tLastEdit"), Value(now));
    EXPECT_EQ(m_state->providerIds().Field(u"cLastEditBy"), Value("WS1"));
    // The provider keeps an empty stamp, because the save was made from the payer-id page.
    EXPECT_TRUE(p.Field(u"cLastEditBy").text().isEmpty());
}

TEST_F(ProvidersWindowStateTest, RegistrationRunsOnlyWithNothingPendingAndUnbufferedProviders)
{
    m_state->Init(2);
    // insertRow stores the row at once although the table is buffered: it outlasts the TableRevert
    // below, and the other session finds it later.
    ASSERT_OK(m_state->providers().insertRow(
        {{QStringLiteral("iProviderId"), Value(1)}, {QStringLiteral("cFirstName"), Value("ANN")}}));
    ScriptedUi ui;

    // Editing, or changes pending: refused with a message.
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Please Save or Revert your changes before registering providers."))
        .title(QStringLiteral("Registration Alert!"))
        .style(ui::kButtonsOk + ui::kIconStop);
    EXPECT_FALSE(m_state->registerProviders(true));
    // Here the window is not editing, so it is the pending change alone that must stop the
    // registration.
    ASSERT_OK(m_state->providers().Replace(QStringLiteral("cCity"), Value("X")));
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Please Save or Revert your changes before registering providers."));
    EXPECT_FALSE(m_state->registerProviders(false));
    // With nothing pending any more the next call gets past both checks and fails only at looking
    // up the program.
    ASSERT_OK(m_state->providers().TableRevert());

    // No program of that name.
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral("Unable to run the session program cmotherregistration."))
        .style(ui::kButtonsOk + ui::kIconStop);
    EXPECT_FALSE(m_state->registerProviders(false));

    // The program finds Providers unbuffered in the window's session and writes the id at once;
    // afterwards the table is buffered again, shows the id and saves without a conflict.
    int runs = 0;
    // The checks inside run while the registration is under way, the only time at which the table
    // is unbuffered; the counter proves that they ran, and ran once.
    comm::sessionPrograms().registerRegistration(
        QStringLiteral("cmotherregistration"),
        [&](const comm::RegistrationArgs& a, comm::RegistrationContext& c) {
            ++runs;
            EXPECT_EQ(&c.session, m_session.get());
            EXPECT_EQ(a.tcCustomerId, QStringLiteral("1234"));
            EXPECT_EQ(a.tcOutboxFolder, m_state->cOutBoxFolder);
            data::WorkArea* p = c.session.workArea(u"Providers");
            EXPECT_EQ(p->Buffering(), data::BufferMode::None);
            // The id is written through a second session, so the window's own session can only
            // show it by reading the row again.
            Workstation other = Workstation::open();
            data::WorkArea& stored = other.table("Providers");
            EXPECT_OK(stored.Replace(QStringLiteral("cCHProvId"), Value("VD0001")));
        });
    EXPECT_TRUE(m_state->registerProviders(false));
    EXPECT_EQ(runs, 1);
    data::WorkArea& p = m_state->providers();
    EXPECT_EQ(p.Buffering(), data::BufferMode::Table);
    EXPECT_EQ(p.Field(u"cCHProvId"), Value("VD0001"));
    ASSERT_OK(p.Replace(QStringLiteral("cCity"), Value("SPRINGFIELD")));
    // This save would meet a conflict if the buffer still compared with the row as it was before
    // the program wrote the id.
    EXPECT_TRUE(data::updateBufferedTables(*m_session, false).ok);
}

} // namespace
} // namespace tt::test
