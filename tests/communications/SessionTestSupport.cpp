#include "tests/communications/SessionTestSupport.h"

#include "communications/FtpSessionPrograms.h"
#include "communications/StoredPassword.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/MessageStyle.h"
#include "programs/common/SettingsStore.h"
#include "tests/support/ResultAsserts.h"

#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

using namespace std::chrono_literals;

namespace tt::test {

const SessionProgram kExpressLaneProgram{
    "emsftpsession2", "ExpressLane Medical Solutions Communications Alert!",
    [](const QString& claim) -> QString { return claim.left(claim.size() - 4) + QStringLiteral(".ZIP"); }};
const SessionProgram kVidoraProgram{
    "cmftpsession2", "Vidora Divuvur Communications Alert!",
    [](const QString& claim) -> QString { return claim + QStringLiteral(".EF"); }};

void pointRegistrationAt(data::WorkArea& chInfo, int chId, const FtpTestServer& server, const QString& folder)
{
    ASSERT_OK(
        chInfo.Locate([chId](const data::RecordView& r) { return r.field(u"iChId").number() == chId; }));
    auto password = comm::protectPassword(FtpTestServer::kPassword);
    ASSERT_OK(password);
    ASSERT_OK(chInfo.Replace({{QStringLiteral("cFTP_Site"), Value(server.host())},
                              {QStringLiteral("cFTP_Reg_Folder"), Value(folder)},
                              {QStringLiteral("cFTP_UserName"), Value(FtpTestServer::kUser)},
                              {QStringLiteral("cFTP_Password"), Value(*password)}}));
}

int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

GpgHome::GpgHome()
{
    m_ready =
        m_home.isValid() && gpg({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                                 QStringLiteral("Vidora Divuvur"), QStringLiteral("future-default"),
                                 QStringLiteral("default"), QStringLiteral("never")});
}

GpgHome::~GpgHome()
{
    (void)os::runProcess(
        {QStringLiteral("gpgconf"),
         {QStringLiteral("--homedir"), path(), QStringLiteral("--kill"), QStringLiteral("all")},
         {},
         30s});
}

bool GpgHome::gpg(QStringList arguments, QString* errors) const
{
    arguments = QStringList{QStringLiteral("--homedir"), path(),
                            QStringLiteral("--batch"),   QStringLiteral("--yes"),
                            QStringLiteral("--no-tty"),  QStringLiteral("--pinentry-mode"),
                            QStringLiteral("loopback")} +
                arguments;
    auto r = os::runProcess({QStringLiteral("gpg"), arguments, {}, 120s});
    if (errors)
        *errors = r ? QString::fromUtf8(r->standardError) : r.error().message;
    return r && r->succeeded();
}

void useCiphers(const GpgHome& gpg, const QString& ivHex)
{
    const Value ini(QStringLiteral("TT"));
    writeSetting(keys::GpgPath, Value(gpg.path()), ini);
    writeSetting(keys::AesIv, Value(ivHex), ini);
    writeSetting(keys::Pgp, Value(QStringLiteral("N")), ini);
}

QByteArray decryptEfWithOpenssl(const QString& efPath, const QString& passPhrase, const QString& ivHex)
{
    QTemporaryDir work;
    const QString phraseFile = work.filePath(QStringLiteral("phrase"));
    const QString cipherFile = work.filePath(QStringLiteral("cipher"));
    const QString plainFile = work.filePath(QStringLiteral("plain"));
    writeAll(phraseFile, passPhrase.toLatin1());
    writeAll(cipherFile, QByteArray::fromHex(readAll(efPath)));
    auto digest =
        os::runProcess({QStringLiteral("openssl"),
                        {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-r"), phraseFile},
                        {},
                        30s});
    if (!digest || !digest->succeeded())
        return "<md5 failed>";
    const QString key = QString::fromLatin1(digest->standardOutput.left(32));
    auto plain =
        os::runProcess({QStringLiteral("openssl"),
                        {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-cbc"),
                         QStringLiteral("-K"), key, QStringLiteral("-iv"), ivHex, QStringLiteral("-nopad"),
                         QStringLiteral("-in"), cipherFile, QStringLiteral("-out"), plainFile},
                        {},
                        30s});
    if (!plain || !plain->succeeded())
        return "<decryption failed>";
    QByteArray text = readAll(plainFile);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

void SessionFixture::SetUp()
{
    m_ui = std::make_unique<ScriptedUi>();
    m_core = std::make_unique<comm::TavrelTransCore>();
    ASSERT_TRUE(m_core->Load());
    auto tree = comm::ClaimsFolderTree::forClearinghouse(QStringLiteral("Test CH"), m_folder.path());
    ASSERT_TRUE(tree);
    m_tree = *tree;
    ASSERT_TRUE(m_tree.createMissing());
    m_previousFactory = comm::setSessionStatusWindowFactory(
        [this] { return std::make_unique<RecordingStatusWindow>(m_status); });
    comm::registerFtpSessionPrograms();
}

void SessionFixture::TearDown()
{
    (void)comm::setSessionStatusWindowFactory(m_previousFactory);
    m_core.reset();
    m_ui.reset();
}

QString SessionFixture::outBoxFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_tree.cOutBoxFolder + name;
    writeAll(path, bytes);
    return path;
}

comm::FtpSessionArgs SessionFixture::argsFor(const QString& host) const
{
    comm::FtpSessionArgs a;
    a.tcFTPSite = host;
    a.tcFTPUploadFolder = QStringLiteral("/upload");
    a.tcFTPDownloadFolder = QStringLiteral("/download");
    a.tcUserName = FtpTestServer::kUser;
    a.tcPassword = FtpTestServer::kPassword;
    a.tcCustomerId = kCustomerId;
    a.tcInboxFolder = m_tree.cInBoxFolder;
    a.tcLogFolder = m_tree.cLogFolder;
    a.tcClaimsArchiveFolder = m_tree.cClaimsArchiveFolder;
    a.tcXRayArchiveFolder = m_tree.cXRayArchiveFolder;
    return a;
}

QString SessionFixture::run(const QString& program, const comm::FtpSessionArgs& args,
                            const QString& alertTitle)
{
    m_ui->expectMessageBox(ui::kAnswerOk).title(alertTitle).style(ui::kButtonsOk + ui::kIconInformation);
    const comm::FtpSessionProgram* found = comm::sessionPrograms().findFtp(program);
    if (!found) {
        ADD_FAILURE() << "no program " << program.toStdString();
        return {};
    }
    comm::SessionContext context{*m_core};
    (*found)(args, context);
    const auto prompts = m_ui->prompts();
    return prompts.isEmpty() ? QString() : prompts.last().text;
}

QString SessionFixture::sessionLog() const
{
    const QStringList logs = filesIn(m_tree.cLogFolder);
    if (logs.size() != 1) {
        ADD_FAILURE() << "log folder holds " << logs.join(u',').toStdString();
        return {};
    }
    return QString::fromLatin1(readAll(m_tree.cLogFolder + logs.first()));
}

} // namespace tt::test
