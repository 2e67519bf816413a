// A practice's claims from the builder window to the clearinghouse and back into the checks:
// the practice product started as the suite program starts it, the transporter's core run
// from the practice folder, its Vidora Divuvur session against an FTP server on loopback.
#include "ClaimBuilderWindowFixture.h"

#include "communications/ClaimsToSend.h"
#include "communications/FtpSessionPrograms.h"
#include "communications/StoredPassword.h"
#include "communications/TavrelTransCore.h"
#include "libs/common/DataSessions.h"
#include "libs/common/ui/ql_commandbutton.h"
#include "libs/common/ui/ql_label.h"
#include "platform/os/ProcessControl.h"
#include "programs/common/SuiteSchema.h"
#include "shell/ShellTables.h"
#include "suite/SuiteStart.h"
#include "suite/checkforerrors.h"
#include "suite/dental_app.h"
#include "suite/ui/SuiteWindows.h"
#include "tests/communications/SessionTestSupport.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace tt::test {
namespace {

// The transporter as it runs from the practice folder: the folder globals and the current
// folder are the practice folder's while it lives.
class TransporterInPracticeFolder
{
public:
    explicit TransporterInPracticeFolder(const QString& practiceFolder)
        : m_globals(folders()), m_current(QDir::currentPath())
    {
        setFolders(FolderGlobals::forProgramFolder(practiceFolder));
        QDir::setCurrent(practiceFolder);
        m_core = std::make_unique<comm::TavrelTransCore>();
        m_ready = m_core->Load() && m_core->SetCommProperties(kVidoraId);
        m_page = std::make_unique<comm::ClaimsToSend>(*m_core);
        m_page->clearinghouseChanged();
        m_page->Activate();
    }
    ~TransporterInPracticeFolder()
    {
        m_page.reset();
        m_core.reset();
        QDir::setCurrent(m_current);
        setFolders(m_globals);
    }
    TransporterInPracticeFolder(const TransporterInPracticeFolder&) = delete;
    TransporterInPracticeFolder& operator=(const TransporterInPracticeFolder&) = delete;

    static constexpr int kVidoraId = 2;
    bool ready() const { return m_ready; }
    comm::TavrelTransCore& core() { return *m_core; }
    comm::ClaimsToSend& page() { return *m_page; }
    QStringList claimRows() const
    {
        QStringList names;
        for (const comm::FileListRow& row : m_page->state().lstClaimFiles.rows)
            names << row.fileName;
        return names;
    }

private:
    FolderGlobals m_globals;
    QString m_current;
    std::unique_ptr<comm::TavrelTransCore> m_core;
    std::unique_ptr<comm::ClaimsToSend> m_page;
    bool m_ready = false;
};

class ClaimsEndToEndTest : public ClaimBuilderWindowFixture
{
protected:
    void SetUp() override
    {
        ClaimBuilderWindowFixture::SetUp();
        // The batch file's date and the archive's "today" are the real day: the files keep
        // the times the file system gives them.
        m_clock.setNow(QDateTime::currentDateTimeUtc());
        suite::installSuiteWindows();
        ASSERT_OK(shell::installShellTables(folders().gcDefaultDataPath));
        ASSERT_TRUE(suite::startProduct(m_product, {QStringLiteral("tdd_app"), 1}));
        setApplicationObject(&m_product);
    }
    void TearDown() override
    {
        closeWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("tt::shell::mainform") || w->inherits("tt::shell::ql_mainform"))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setApplicationObject(nullptr);
        ClaimBuilderWindowFixture::TearDown();
    }
    data::DataSession& opener() { return fw::defaultDataSession(); }
    data::WorkArea* selection() { return opener().workArea(u"crsClaims"); }

    // The claims checked again, as the claim-sending window asks for it: every row untested,
    // and, for a selection made again, the sent date read afresh from ClaimMaster. The
    // previewed report's text.
    QString checkAgain(bool selectAgain)
    {
        data::WorkArea* claims = selection();
        EXPECT_TRUE(claims);
        if (!claims)
            return {};
        for (auto s = claims->GoTop(); s && !claims->Eof(); s = claims->Skip()) {
            data::FieldValues values{{QStringLiteral("lTested"), false}, {QStringLiteral("lPassed"), false}};
            if (selectAgain)
                values.emplace_back(QStringLiteral("SentDate"),
                                    stored(QStringLiteral("ClaimMaster"), QStringLiteral("ClaimId"),
                                           claims->Field(u"ClaimId"), QStringLiteral("SentDate")));
            EXPECT_OK(claims->Replace(values));
        }
        ScriptedUi ui;
        ui.expectPrint(false).text(QStringLiteral("Claim Check Report"));
        EXPECT_OK(suite::CheckForErrors(opener()));
        const QStringList pdfs = ui.printedPdfs();
        return pdfs.isEmpty() ? QString() : pdfPages(pdfs.last()).join(u'\n');
    }

    os::RecordingProcessControl m_end;
    os::ScopedProcessControl m_scopedEnd{m_end};
    suite::tdd_app m_product;
};

TEST_F(ClaimsEndToEndTest, BuiltListedSentAndFoundByTheNextChecks)
{
    // The builder checks the claims, previews the report over the product's main window and
    // counts them; Create writes the day's first batch.
    {
        const QString report = openOnThreeClaims();
        ASSERT_TRUE(m_window);
        EXPECT_TRUE(report.contains(QStringLiteral("MISSING PLACE OF SERVICE"))) << report.toStdString();
        EXPECT_EQ(m_window->lblSelected->text(), QStringLiteral("   3"));
        EXPECT_EQ(m_window->lblRejected->text(), QStringLiteral("   1"));
        EXPECT_EQ(m_window->lblPassed->text(), QStringLiteral("   2"));
        QTest::mouseClick(m_window->cmdCreateClaimsFile, Qt::LeftButton);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_window.isNull());
    }
    const QString batch = QStringLiteral("123456A") + m_clock.today().toString(QStringLiteral("yyyyMMdd")) +
                          QStringLiteral("01.DEN");
    const QString practiceDir = *practiceFolder(1);
    const QByteArray bytes = readAll(claimsRoot() + QStringLiteral("Vidora Divuvur/OutBox/") + batch);
    EXPECT_EQ(bytes.count("CA0"), 2);
    EXPECT_TRUE(bytes.contains("100001") && bytes.contains("100003") && !bytes.contains("100002"));

    // The transporter run from the practice folder lists it on page 1.
    {
        TransporterInPracticeFolder transporter(practiceDir);
        ASSERT_TRUE(transporter.ready());
        EXPECT_EQ(transporter.claimRows(), QStringList{batch});
    }
    // Queued: the next check names the file.
    QString report = checkAgain(false);
    EXPECT_TRUE(report.contains(QStringLiteral("CLAIM ALREADY IN QUEUE - Vidora Divuvur - ") + batch))
        << report.toStdString();

    // The session sends and archives it.
    FtpTestServer server;
    ASSERT_TRUE(server.running());
    server.mkdir(QStringLiteral("upload"));
    {
        TransporterInPracticeFolder transporter(practiceDir);
        ASSERT_TRUE(transporter.ready());
        auto password = comm::protectPassword(FtpTestServer::kPassword);
        ASSERT_OK(password);
        data::WorkArea& ch = transporter.core().chInfo();
        ASSERT_OK(ch.Replace({{QStringLiteral("cFTP_Site"), Value(server.host())},
                              {QStringLiteral("cFTP_Prod_UL_Folder"), Value("/upload")},
                              {QStringLiteral("cFTP_UserName"), Value(FtpTestServer::kUser)},
                              {QStringLiteral("cFTP_Password"), Value(*password)}}));
        ASSERT_OK(ch.TableUpdate(true, true));
        ASSERT_TRUE(transporter.page().state().chkSendClaims.value);
        comm::registerFtpSessionPrograms();
        StatusRecord status;
        const comm::SessionStatusWindowFactory previous = comm::setSessionStatusWindowFactory(
            [&status] { return std::make_unique<RecordingStatusWindow>(status); });
        ScriptedUi ui;
        ui.expectMessageBox(ui::kAnswerOk).textContains(sentLine(batch, true));
        const comm::SessionOutcome outcome = transporter.page().RunCommSession();
        (void)comm::setSessionStatusWindowFactory(previous);
        ASSERT_EQ(outcome, comm::SessionOutcome::Ran);
        EXPECT_EQ(filesIn(server.file(QStringLiteral("upload"))), QStringList{batch + QStringLiteral(".EF")});
        EXPECT_EQ(filesIn(transporter.core().claimsFolders().cClaimsArchiveFolder), QStringList{batch});
        EXPECT_TRUE(transporter.claimRows().isEmpty());
    }
    const QString archived = claimsRoot() + QStringLiteral("Vidora Divuvur/Archive/Claims/") + batch;
    EXPECT_TRUE(QFileInfo::exists(archived));

    // Sent earlier today: rule 3, which writes the sent date at once. The report sets the
    // finding's bad data and text in columns.
    const auto finding = [](const QString& text, const char* claimNum, const char* what) {
        return text.contains(QRegularExpression(
            QStringLiteral("CLAIM # %1 +%2").arg(QString::fromLatin1(claimNum), QString::fromLatin1(what))));
    };
    report = checkAgain(false);
    for (const char* claimNum : {"100001", "100003"})
        EXPECT_TRUE(finding(report, claimNum, "ALREADY SENT EARLIER TODAY")) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("ALREADY IN QUEUE")));
    EXPECT_EQ(stored(QStringLiteral("ClaimMaster"), QStringLiteral("ClaimId"), Value(1),
                     QStringLiteral("SentDate")),
              Value(m_clock.today()));
    // The selection made again carries it: rule 2.
    report = checkAgain(true);
    for (const char* claimNum : {"100001", "100003"})
        EXPECT_TRUE(finding(report, claimNum, "ALREADY SENT TODAY")) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("EARLIER")));
}

} // namespace
} // namespace tt::test
