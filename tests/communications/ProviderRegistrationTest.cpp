#include "communications/ProviderRegistration.h"

#include "ProvidersTestSupport.h"
#include "SessionTestSupport.h"

#include "programs/common/SettingsStore.h"

#include <QDirIterator>
#include <QProcess>

namespace tt::test {
namespace {

using ui::kAnswerNo;
using ui::kAnswerOk;
using ui::kAnswerYes;

const QString kIv = QStringLiteral("0F0E0D0C0B0A09080706050403020100");
const QString kRequest = QStringLiteral("12342026010201.ERQ");
const QString kResponse = QStringLiteral("12342026010201_EF.ERS");
const QString kAlert = QStringLiteral("Vidora Divuvur Registration Alert!");
const QString kManager = QStringLiteral("Communications Manager Alert!");
const QString kImported = QStringLiteral("New Registration Response File found: 12342026010201_EF.ERS\r\n\r\n"
                                         "The Following Providers are now registered/updated\r\n"
                                         "with Vidora Divuvur:\r\n"
                                         "   ANN DOE - VD0001 - REGISTERED.\r\n"
                                         "   JOSE Q. PENA JR, DDS - VD0003 - UPDATED\r\n");
const QString kNotRetrieved =
    QStringLiteral("Unable to retrieve Registration Response File at this time!\r\n");

// Every file under the folder, as paths below it.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class ProviderRegistration : public WithSuiteGpg<ProvidersFixture>
{
protected:
    void SetUp() override
    {
        ProvidersFixture::SetUp();
        ASSERT_TRUE(s_gpg->ready());
        useCiphers(*s_gpg, kIv);

        m_ws = Workstation::open();
        data::WorkArea& site = m_ws.table("SiteInfo");
        ASSERT_OK(site.Replace({{QStringLiteral("cCustomerId"), Value("1234")},
                                {QStringLiteral("cSiteName"), Value("SMILES")}}));
        data::WorkArea& p = m_ws.table("Providers");
        addProvider(p, {.key = 1,
                        .first = QStringLiteral("ANN"),
                        .last = QStringLiteral("DOE"),
                        .taxId = QStringLiteral("111111111")});
        addProvider(p, {.key = 2,
                        .first = QStringLiteral("HAL"),
                        .last = QStringLiteral("HYG"),
                        .type = QStringLiteral("H1"),
                        .taxId = QStringLiteral("222222222")});
        addProvider(p, {.key = 3,
                        .first = QStringLiteral("JOSE"),
                        .mi = QStringLiteral("Q"),
                        .last = QStringLiteral("PENA"),
                        .generation = QStringLiteral("JR"),
                        .degree = QStringLiteral("DDS"),
                        .taxId = QStringLiteral("333333333"),
                        .ssn = QStringLiteral("123-45-6789"),
                        .chProvId = QStringLiteral("OLD3")});
        addPayerRow(m_ws.table("ProviderIds"), 1, 3, QStringLiteral("P1"), QStringLiteral("ID1"),
                    QStringLiteral("DE"));

        auto tree =
            comm::ClaimsFolderTree::forClearinghouse(QStringLiteral("VIDORA DIVUVUR"), m_folder.path());
        ASSERT_TRUE(tree);
        m_tree = *tree;
        ASSERT_OK(m_tree.createMissing());
        m_previousFactory = comm::setSessionStatusWindowFactory(
            [this] { return std::make_unique<RecordingStatusWindow>(m_status); });
        comm::registerRegistrationProgram();
    }
    void TearDown() override { (void)comm::setSessionStatusWindowFactory(m_previousFactory); }

    // A server whose clearinghouse answers each request, after that many listings; hook: more
    // of the clearinghouse's options.
    static QStringList answering(int afterListings = 0, const QString& hook = {})
    {
        return {
            QStringLiteral("--on-upload"),
            QStringLiteral("/usr/bin/python3 '%1/tests/support/clearinghouse.py' --iv %2 --gpg-home '%3' %4")
                .arg(sourceDir(), kIv, s_gpg->path(), hook),
            QStringLiteral("--on-upload-after-listings"), QString::number(afterListings)};
    }

    comm::RegistrationArgs argsFor(const QString& host,
                                   const QString& folder = QStringLiteral("/registration"))
    {
        comm::RegistrationArgs a;
        a.tcFTPSite = host;
        a.tcFTPRegistrationFolder = folder;
        a.tcUserName = FtpTestServer::kUser + QStringLiteral("  ");
        a.tcPassword = FtpTestServer::kPassword;
        a.tcCustomerId = QStringLiteral("1234");
        a.tcInboxFolder = m_tree.cInBoxFolder;
        a.tcOutboxFolder = m_tree.cOutBoxFolder;
        a.tcLogFolder = m_tree.cLogFolder;
        return a;
    }

    // The first question; every run begins with it.
    void confirm(int answer = kAnswerYes)
    {
        m_ui.expectMessageBox(answer)
            .text(QStringLiteral("Register Provider Information with Vidora Divuvur:  Are you sure?"))
            .title(QStringLiteral("Registration Alert!"))
            .style(ui::kButtonsYesNo + ui::kIconQuestion);
    }

    void expectRetryQuestion(int answer)
    {
        m_ui.expectMessageBox(answer)
            .text(QStringLiteral("Registration Response Failed.  Would you like to try again?"))
            .title(kManager)
            .style(ui::kButtonsYesNo + ui::kIconStop);
    }

    // Runs the program through the registry; the closing report shown, if one was.
    QString run(const comm::RegistrationArgs& a, bool expectReport = true)
    {
        if (expectReport)
            m_ui.expectMessageBox(kAnswerOk).title(kAlert).style(ui::kButtonsOk + ui::kIconInformation);
        const comm::RegistrationProgram* program =
            comm::sessionPrograms().findRegistration(QStringLiteral("CMOTHERREGISTRATION "));
        if (!program) {
            ADD_FAILURE() << "cmotherregistration is not registered";
            return {};
        }
        comm::RegistrationContext context{*m_ws.session};
        (*program)(a, context);
        const auto prompts = m_ui.prompts();
        return prompts.isEmpty() || prompts.last().title != kAlert ? QString() : prompts.last().text;
    }

    QStringList storedIds()
    {
        Workstation w = Workstation::open();
        data::WorkArea& p = w.table("Providers");
        EXPECT_OK(p.SetOrder(QStringLiteral("ProviderId")));
        return columnOf(p, "cCHProvId");
    }
    QString sessionLog() const
    {
        const QStringList logs = filesIn(m_tree.cLogFolder);
        EXPECT_EQ(logs.size(), 1) << logs.join(u',').toStdString();
        return logs.isEmpty() ? QString() : QString::fromLatin1(readAll(m_tree.cLogFolder + logs.first()));
    }
    QStringList waitMessages() const { return m_status.last.filter(QStringLiteral("Wait time remaining: ")); }
    int attempts() const { return int(m_status.last.filter(QStringLiteral(" Attempt # ")).size()); }
    static QStringList countdown(int from, int to)
    {
        QStringList texts;
        for (int s = from; s >= to; s -= 10)
            texts << QStringLiteral("Wait time remaining: %1 seconds...").arg(s);
        return texts;
    }

    os::InstantClock m_clock{QDateTime(QDate(2026, 1, 2), QTime(9, 30, 0))};
    os::ScopedClock m_scoped{m_clock};
    ScriptedUi m_ui;
    Workstation m_ws;
    comm::ClaimsFolderTree m_tree;
    StatusRecord m_status;
    comm::SessionStatusWindowFactory m_previousFactory;
};

class FullRegistration : public ProviderRegistration, public ::testing::WithParamInterface<bool>
{};

TEST_P(FullRegistration, TheClearinghousesIdsAreStoredAndNothingIsLeftAnywhere)
{
    confirm();
    const bool gnupg = GetParam();
    writeSetting(keys::Pgp, Value(gnupg ? QStringLiteral("Y") : QStringLiteral("N")),
                 Value(QStringLiteral("TT")));
    const QString saved = m_folder.file(QStringLiteral("received-request.xml"));
    FtpTestServer server({}, answering(0, QStringLiteral("--save-request '%1'").arg(saved)));
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));

    EXPECT_EQ(run(argsFor(server.host())), kImported);
    EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("VD0001"), QString(), QStringLiteral("VD0003")}));
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")),
              QStringList{QStringLiteral("STOR /registration/") + kRequest +
                          (gnupg ? QStringLiteral(".PGP") : QStringLiteral(".EF"))});
    EXPECT_EQ(filesUnder(server.root()), QStringList()) << "the response deleted once it was in";
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder), QStringList());
    EXPECT_TRUE(readAll(saved).contains("<isubprovid>3</isubprovid>"))
        << "the clearinghouse read our request";

    const QString log = sessionLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("::: SESSION STARTED: ")));
    EXPECT_TRUE(log.endsWith(kImported));
    EXPECT_TRUE(log.contains(QStringLiteral("PASS ****")));
    EXPECT_FALSE(log.contains(FtpTestServer::kPassword));
    EXPECT_EQ(m_status.caption, QStringLiteral("Vidora Divuvur Registration - FTP Session"));
    EXPECT_EQ(m_status.released, 1);
    EXPECT_EQ(attempts(), 1);
    // The response was there at the first look: no ten-second wait.
    EXPECT_EQ(waitMessages(), countdown(180, 180));
    EXPECT_LT(m_clock.totalPaused(), std::chrono::seconds(10));
    EXPECT_TRUE(m_status.last.contains(QStringLiteral("Download of ") + m_tree.cInBoxFolder + kResponse +
                                       QStringLiteral(" complete!")));
}

INSTANTIATE_TEST_SUITE_P(AesAndGnupg, FullRegistration, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "GnuPG" : "AES"; });

TEST_F(ProviderRegistration, OnlyTheResponseToThisRequestIsImportedAndOthersAreLeftAlone)
{
    confirm();
    // A relative folder; an older response of ours waiting on the server; another customer's
    // file that the list pattern takes too; a file of the response's name already in the InBox.
    FtpTestServer server({}, answering(2));
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("in/registration"));
    writeAll(server.file(QStringLiteral("in/registration/12342025123101_EF.ERS")), "OLDER");
    writeAll(server.file(QStringLiteral("in/registration/123452026010201_EF.ERS")), "THEIRS");
    writeAll(server.file(QStringLiteral("in/registration/1234NOTES.ERS")), "NOTES");
    writeAll(m_tree.cInBoxFolder + kResponse, "KEPT FROM BEFORE");

    EXPECT_EQ(run(argsFor(server.host(), QStringLiteral("in/registration"))),
              QStringLiteral("New Registration Response File found: 12342025123101_EF.ERS\r\n"
                             "Registration Response File 12342025123101_EF.ERS is not the response to this "
                             "request; it was kept in the InBox.\r\n") +
                  kImported);
    EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("VD0001"), QString(), QStringLiteral("VD0003")}));
    EXPECT_EQ(filesIn(m_tree.cInBoxFolder),
              (QStringList{QStringLiteral("12342025123101_EF.ERS"), kResponse}));
    EXPECT_EQ(readAll(m_tree.cInBoxFolder + kResponse), "KEPT FROM BEFORE");
    EXPECT_EQ(filesUnder(server.root()),
              (QStringList{QStringLiteral("in/registration/123452026010201_EF.ERS"),
                           QStringLiteral("in/registration/1234NOTES.ERS")}));
    const QString log = sessionLog();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Left on the server, not this customer's: 123452026010201_EF.ERS")));
    // Round 1 took the older response (two seconds), round 2 found this one.
    EXPECT_EQ(waitMessages(), (QStringList{QStringLiteral("Wait time remaining: 180 seconds..."),
                                           QStringLiteral("Wait time remaining: 168 seconds...")}))
        << "the older response did not end the poll";
}

TEST_F(ProviderRegistration, NoToTheQuestionDoesNothing)
{
    confirm(kAnswerNo);
    EXPECT_EQ(run(argsFor(QStringLiteral("127.0.0.1:1")), false), QString());
    EXPECT_EQ(m_status.opened, 0);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
    EXPECT_EQ(filesIn(m_tree.cLogFolder), QStringList());
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("LOG*")}, QDir::Files), QStringList());
}

TEST_F(ProviderRegistration, WithoutAnOutBoxNothingIsWrittenOrSent)
{
    confirm();
    ASSERT_TRUE(QDir(m_tree.cOutBoxFolder).removeRecursively());
    m_ui.expectMessageBox(kAnswerOk)
        .text(QStringLiteral("Unable to create ") + m_tree.cOutBoxFolder + kRequest)
        .title(kManager)
        .style(ui::kButtonsOk + ui::kIconStop);
    EXPECT_EQ(run(argsFor(QStringLiteral("127.0.0.1:1")), false), QString());
    EXPECT_EQ(m_status.opened, 1);
    EXPECT_EQ(m_status.released, 1);
    EXPECT_EQ(filesIn(m_tree.cLogFolder), QStringList());
}

TEST_F(ProviderRegistration, ThreeRefusedConnectionsSendNothingAndKeepNoRequest)
{
    confirm();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    EXPECT_EQ(run(argsFor(host)), QStringLiteral("Could not connect to ") + host +
                                      QStringLiteral("; the registration request was not sent.\r\n"));
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList()) << "the plain request never outlives the run";
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("::: SESSION HAS ENDED: ")));
}

TEST_F(ProviderRegistration, AnUploadRefusedOnceIsSentAgainInTheNextPass)
{
    confirm();
    FtpTestServer::Faults faults;
    faults.failStorOnce << kRequest + QStringLiteral(".EF");
    FtpTestServer server(faults, answering());
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    expectRetryQuestion(kAnswerYes); // pass 1 polled in vain
    EXPECT_EQ(run(argsFor(server.host())), kImported);
    EXPECT_EQ(attempts(), 2);
    EXPECT_EQ(m_status.last.filter(QStringLiteral("File Transfer WAS NOT Successful!")).size(), 1);
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")).size(), 1);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
}

TEST_F(ProviderRegistration, WithoutAnAesCipherTheRequestIsNeverSentPlain)
{
    confirm();
    writeSetting(keys::AesIv, Value(QStringLiteral("not hexadecimal")), Value(QStringLiteral("TT")));
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    expectRetryQuestion(kAnswerNo);
    EXPECT_EQ(run(argsFor(server.host())),
              QStringLiteral("Unable to Encrypt ") + kRequest + QStringLiteral("\r\n") + kNotRetrieved);
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")), QStringList());
    EXPECT_EQ(filesUnder(server.root()), QStringList());
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
}

TEST_F(ProviderRegistration, ARetriedPassPollsAgainWithoutSendingAgain)
{
    confirm();
    // The clearinghouse answers only after 20 listings: more than one pass's 18 rounds.
    FtpTestServer server({}, answering(20));
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    expectRetryQuestion(kAnswerYes);
    EXPECT_EQ(run(argsFor(server.host())), kImported);
    EXPECT_EQ(attempts(), 2);
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")).size(), 1);
    EXPECT_EQ(waitMessages(), countdown(180, 10) + countdown(180, 170));
}

TEST_F(ProviderRegistration, TheLastPassAsksNoMore)
{
    confirm();
    FtpTestServer server; // no clearinghouse behind it
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    expectRetryQuestion(kAnswerYes);
    expectRetryQuestion(kAnswerYes);
    EXPECT_EQ(run(argsFor(server.host())), kNotRetrieved);
    EXPECT_EQ(attempts(), 3);
    EXPECT_EQ(waitMessages(), countdown(180, 10) + countdown(180, 10) + countdown(180, 10));
    EXPECT_EQ(server.eventsStartingWith(QStringLiteral("STOR ")).size(), 1);
    EXPECT_EQ(filesIn(m_tree.cOutBoxFolder), QStringList());
}

TEST_F(ProviderRegistration, ThePollWaitsOneHundredAndEightySecondsOnTheClock)
{
    confirm();
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    expectRetryQuestion(kAnswerNo);
    EXPECT_EQ(run(argsFor(server.host())), kNotRetrieved);
    EXPECT_EQ(waitMessages(), countdown(180, 10));
    // Connecting, connected, sending and after sending, then eighteen rounds of ten seconds.
    EXPECT_EQ(m_clock.totalPaused(), std::chrono::seconds(4 + 180));
}

TEST_F(ProviderRegistration, EscAfterAPauseAsksAndNoGoesOn)
{
    confirm();
    FtpTestServer server({}, answering(5));
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    m_status.cancelWhen = [](const QString& t) { return t == u"Wait time remaining: 170 seconds..."; };
    m_ui.expectMessageBox(kAnswerNo)
        .text(QStringLiteral("Stop Registration Response Retrieval?"))
        .title(kManager)
        .style(ui::kButtonsYesNo + ui::kIconStop);
    EXPECT_EQ(run(argsFor(server.host())), kImported);
    EXPECT_EQ(m_status.cancelsCleared, 1);
    EXPECT_EQ(waitMessages(), countdown(180, 140));
}

TEST_F(ProviderRegistration, EscAfterAPauseAsksAndYesStopsThePoll)
{
    confirm();
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    m_status.cancelWhen = [](const QString& t) { return t == u"Wait time remaining: 170 seconds..."; };
    m_ui.expectMessageBox(kAnswerYes).text(QStringLiteral("Stop Registration Response Retrieval?"));
    expectRetryQuestion(kAnswerNo);
    EXPECT_EQ(run(argsFor(server.host())), kNotRetrieved);
    EXPECT_EQ(waitMessages(), countdown(180, 170));
    EXPECT_EQ(attempts(), 1);
}

// A registration killed outright at moments from before its upload to its import: the next
// one, run to its end on a later day (so under another request name), stores the ids, and no
// plain request is left anywhere.
TEST_F(ProviderRegistration, AKilledRegistrationLeavesNoRequestAndTheNextOneStoresTheIds)
{
    FtpTestServer server({}, answering(3));
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("registration"));
    {
        Workstation w = Workstation::open();
        pointRegistrationAt(w.table("ChInfo"), 2, server);
    }
    const auto runChild = [&](int killAfterMs, const QDate& day) {
        QProcess child;
        child.setWorkingDirectory(m_folder.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(TT_REGISTRATION_CHILD), {QStringLiteral("2"), day.toString(Qt::ISODate)});
        EXPECT_TRUE(child.waitForStarted(10000));
        if (!child.waitForFinished(killAfterMs >= 0 ? killAfterMs : 60000)) {
            child.kill();
            EXPECT_TRUE(child.waitForFinished(10000));
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    };
    QDate day(2026, 3, 2);
    for (int killAfter : {5, 40, 90, 150, 250, 400, 700}) {
        SCOPED_TRACE(killAfter);
        (void)runChild(killAfter, day);
        day = day.addDays(1);
        ASSERT_EQ(runChild(-1, day), 0);
        day = day.addDays(1);
        EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("VD0001"), QString(), QStringLiteral("VD0003")}));
        EXPECT_EQ(
            QDir(m_tree.cOutBoxFolder).entryList({QStringLiteral("*.ERQ*")}, QDir::Files | QDir::Hidden),
            QStringList());
        // No response waits on the server (the clearinghouse may not have read every upload).
        EXPECT_EQ(filesUnder(server.root()).filter(QStringLiteral(".ERS")), QStringList());

        // Back to the ids before, and an empty InBox and Log folder, for the next round.
        Workstation w = Workstation::open();
        data::WorkArea& p = w.table("Providers");
        ASSERT_OK(p.SetOrder(QStringLiteral("ProviderId")));
        for (int key : {1, 3}) {
            ASSERT_TRUE(p.Seek(Value(key), data::SeekMode::Exact).value_or(false));
            ASSERT_OK(p.Replace(QStringLiteral("cCHProvId"), Value(key == 3 ? "OLD3" : "")));
        }
        for (const QString& folder : {m_tree.cInBoxFolder, m_tree.cLogFolder})
            ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    }
}

} // namespace
} // namespace tt::test
