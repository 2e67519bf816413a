#include "platform/ftp/FtpClient.h"

#include "platform/core/Error.h"
#include "platform/curl/CurlHandles.h"
#include "platform/ftp/FtpConversation.h"
#include "platform/ftp/RemoteListing.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Clock.h"
#include "platform/os/WindowsWildcard.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <curl/curl.h>
#include <sys/socket.h>
#include <system_error>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>

namespace tt::ftp {

using curl::EasyHandle;
using curl::makeSlist;
using curl::MultiHandle;
using curl::newEasyHandle;
using curl::newMultiHandle;
using curl::Slist;

namespace {

using Exchange = FtpConversation::Exchange;

// A listing larger than this is no folder of reports but a server gone wrong.
constexpr qsizetype kMaxListingBytes = 64 * 1024 * 1024;
// How often a call under way asks whether to go on.
constexpr std::chrono::milliseconds kInterruptionInterval{50};
// The longest a call waits for its sockets before curl looks again. Short, because curl does
// not always watch a passive data connection while it is being opened and would otherwise
// sit out the whole wait; curl's own timers end a wait sooner where they are due.
constexpr int kPollMilliseconds = 10;
// The most the deletion of an incomplete upload may take, on top of the failed call.
constexpr std::chrono::seconds kDiscardBudget{3};

struct Endpoint
{
    QByteArray host;
    int port = 21;
};

Result<Endpoint> parseHostName(const QString& text)
{
    static const QRegularExpression hostPort(
        QStringLiteral("^(?:([A-Za-z0-9._-]+)|\\[([0-9A-Fa-f:.]+)\\])(?::(\\d{1,5}))?$"));
    const auto m = hostPort.match(text.trimmed());
    if (!m.hasMatch())
        return fail(QStringLiteral("The FTP site \"%1\" is no host name").arg(text));
    Endpoint e;
    if (m.hasCaptured(1))
        e.host = m.captured(1).toLatin1();
    else
        e.host = QByteArray("[" + m.captured(2).toLatin1() + "]");
    if (m.hasCaptured(3)) {
        e.port = m.capturedView(3).toInt();
        if (e.port < 1 || e.port > 65535)
            return fail(QStringLiteral("The FTP site \"%1\" names no valid port").arg(text));
    }
    return e;
}

bool hasControlCharacters(const QByteArray& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The folder of a "257" reply: "257 "/in/a ""b"" c" is current" names /in/a "b" c.
std::optional<QByteArray> quotedPath(const QByteArray& reply)
{
    const qsizetype open = reply.indexOf('"');
    if (open < 0)
        return std::nullopt;
    QByteArray path;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] != '"') {
            path += reply[i];
        } else if (i + 1 < reply.size() && reply[i + 1] == '"') {
            path += '"';
            ++i;
        } else {
            return path;
        }
    }
    return std::nullopt;
}

// A command the server completed (a 2xx reply).
bool completed(const Exchange* e)
{
    return e && e->code / 100 == 2;
}

// The server began the transfer the command asked for (a preliminary 1xx reply came): a
// file it was to store may now exist, whole or in part.
bool transferBegan(const Exchange* e)
{
    if (!e)
        return false;
    for (const QByteArray& line : e->reply.split('\n')) {
        if (line.startsWith('1'))
            return true;
    }
    return false;
}

// The server's reply to a command, as a message may quote it.
QString replyText(const Exchange* e)
{
    return e ? remoteText(e->reply.trimmed()) : QStringLiteral("no reply");
}

// The path part of a URL. A leading "/" is written "%2F" so that curl sends an absolute
// path; a folder's path ends in "/".
QByteArray encodePath(const QByteArray& path)
{
    QByteArray encoded = path.toPercentEncoding("/");
    if (encoded.startsWith('/'))
        encoded = "%2F" + encoded.mid(1);
    return encoded;
}

// What one call of curl does.
struct Request
{
    QByteArray path; // remote; a folder's ends in "/", empty for the folder the server is in
    bool noBody = false;
    bool upload = false;
    qint64 uploadSize = -1;
    QByteArray customRequest;
    QList<QByteArray> quote;     // commands before the transfer; "*" lets a failure pass
    QList<QByteArray> postQuote; // commands after a successful transfer
};

} // namespace

struct FtpClient::Session
{
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Settings of the connection and of the operation under way.
    QByteArray baseUrl; // "ftp://host:port/"
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::seconds stallTimeout{60};
    bool passive = true;

    // One multi handle per control connection: each call adds the easy handle to it and
    // removes it again, and the connection stays in the multi handle's cache in between.
    MultiHandle multi;
    EasyHandle easy;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::atomic<bool> connected{false};
    // The control connection's socket as the last call left it; curl knows it only while the
    // easy handle is in the multi handle.
    curl_socket_t controlSocket = CURL_SOCKET_BAD;
    // The login, kept to log in again after a lost connection.
    QString user;
    QString password;
    bool inCall = false;
    bool mlsd = false;
    QByteArray currentDir; // as the server names it; absolute when it begins with "/"
    FtpConversation talk;

    // Where received bytes go, and where sent ones come from.
    std::function<bool(const char*, size_t)> sink;
    QFile* source = nullptr;
    std::atomic<qint64> received{0};
    std::atomic<bool> abort{false};

    // Asked while a call of the caller's thread is under way; true ends the call.
    std::function<bool()> interruption;
    std::chrono::steady_clock::time_point lastAsked;
    // While set, the call under way ends at that time instead, whatever the caller answers.
    std::optional<std::chrono::steady_clock::time_point> endsAt;
    std::atomic<bool> onWorker{false};

    QString pattern;
    QList<RemoteEntry> entries;
    bool listed = false;
    bool unreadableListing = false;
    QString lastError;
    QString connectFailure;
    bool loginRefused = false;

    std::thread worker;
    std::atomic<bool> asyncRunning{false};
    bool asyncOk = false;
    QString asyncError;

    // The goodbye at the end still reports through the callbacks, so the connection goes
    // before the members they use.
    ~Session() { close(); }

    // --- curl callbacks ---

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* s = static_cast<Session*>(user);
        if (type == CURLINFO_HEADER_OUT)
            s->talk.sent(data, size);
        else if (type == CURLINFO_HEADER_IN)
            s->talk.received(data, size);
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* s = static_cast<Session*>(user);
        const size_t n = size * count;
        if (!s->sink || !s->sink(data, n))
            return 0;
        s->received += qint64(n);
        return n;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* s = static_cast<Session*>(user);
        if (!s->source)
            return 0;
        const qint64 n = s->source->read(buffer, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* s = static_cast<Session*>(user);
        if (s->abort)
            return 1;
        if (s->onWorker || !s->interruption)
            return 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - s->lastAsked < kInterruptionInterval)
            return 0;
        s->lastAsked = now;
        const bool wanted = s->interruption();
        if (s->endsAt)
            return now >= *s->endsAt ? 1 : 0;
        return wanted ? 1 : 0;
    }

    // --- results ---

    int failed(const QString& why)
    {
        lastError = why;
        talk.note(why);
        return 0;
    }

    QString curlError(CURLcode rc) const
    {
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return QStringLiteral("interrupted");
        return errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                              : QString::fromLatin1(curl_easy_strerror(rc));
    }

    // --- connection ---

    bool open()
    {
        multi = newMultiHandle();
        easy = newEasyHandle();
        CURL* h = easy.get();
        if (!multi || !h)
            return false;
        const QByteArray userBytes = user.toUtf8();
        const QByteArray passwordBytes = password.toUtf8();
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Session::onDebug);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::onWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &Session::onRead);
        curl_easy_setopt(h, CURLOPT_READDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        // Every command names its full path, so the server's idea of the current folder
        // never decides where a file goes.
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
        // curl keeps copies of both
        curl_easy_setopt(h, CURLOPT_USERNAME, userBytes.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passwordBytes.constData());
        return true;
    }

    void close()
    {
        stopWorker();
        // The goodbye goes as a command of ours, so that the log shows it; curl's own one on
        // cleanup then finds the connection closed.
        if (easy && connected && controlStillOpen()) {
            Request r;
            r.noBody = true;
            r.quote << QByteArrayLiteral("*QUIT");
            perform(r);
        }
        dropHandle();
        connected = false;
        currentDir.clear();
        forgetListing();
    }

    // Lets go of curl's handle. The connection is shut down first: curl's own goodbye on
    // cleanup would otherwise wait up to a minute, beyond any interruption, for a server that
    // keeps the connection open (one still holding a broken-off transfer does).
    void dropHandle()
    {
        if (controlSocket != CURL_SOCKET_BAD)
            ::shutdown(controlSocket, SHUT_RDWR);
        controlSocket = CURL_SOCKET_BAD;
        easy.reset();
        multi.reset();
    }

    // True while curl holds the control connection and the server has not closed it.
    bool controlStillOpen() const
    {
        const curl_socket_t socket = controlSocket;
        if (!easy || socket == CURL_SOCKET_BAD)
            return false;
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready <= 0)
            return true;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        char c;
        const ssize_t n = ::recv(socket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
    }

    // Logs in again after the connection was lost and goes back to the folder the session
    // was in; the listing stays. False, with the connection closed, when either fails.
    bool relogin()
    {
        const QByteArray folder = currentDir;
        dropHandle();
        connected = false;
        if (!open())
            return false;
        Request r;
        r.noBody = true;
        if (!folder.isEmpty())
            r.quote << "*CWD " + folder;
        r.quote << QByteArrayLiteral("*PWD");
        const CURLcode rc = perform(r);
        if (rc != CURLE_OK || !connected || (!folder.isEmpty() && !completed(talk.last("CWD")))) {
            talk.note(QStringLiteral("Cannot log in again: %1")
                          .arg(rc != CURLE_OK ? curlError(rc) : replyText(talk.last("CWD"))));
            dropHandle();
            connected = false;
            return false;
        }
        const Exchange* pwd = talk.last("PWD");
        currentDir = (pwd && pwd->code == 257 ? quotedPath(pwd->reply) : std::nullopt).value_or(folder);
        return true;
    }

    // Best effort after a failed upload that the server had begun: the file, which may hold
    // part of the upload under its final name, is deleted, over a new login when the
    // connection was lost. Bounded in time, whatever the caller's interruption answers, so
    // that a cancel still removes what it broke off. The outcome is only logged.
    void discardIncompleteUpload(const QByteArray& path)
    {
        const QString shown = remoteText(path);
        endsAt = std::chrono::steady_clock::now() + kDiscardBudget;
        bool done = (connected && controlStillOpen()) || relogin();
        if (done) {
            Request r;
            r.noBody = true;
            r.quote << "*DELE " + path;
            done = perform(r) == CURLE_OK && completed(talk.last("DELE"));
        }
        endsAt.reset();
        talk.note(
            done ? QStringLiteral("The incomplete upload %1 was deleted on the server").arg(shown)
                 : QStringLiteral("The incomplete upload %1 could not be deleted on the server").arg(shown));
    }

    // The start of every operation on an open connection.
    bool begin(bool keepSessionLog, int passiveMode)
    {
        lastError.clear();
        if (inCall) {
            failed(QStringLiteral("Another call to the server is under way"));
            return false;
        }
        if (asyncRunning) {
            failed(QStringLiteral("A download is still under way"));
            return false;
        }
        joinWorker();
        talk.setKeepLog(keepSessionLog);
        passive = passiveMode != 0;
        if (connected && !controlStillOpen()) {
            connected = false;
            talk.note(QStringLiteral("The server closed the connection"));
        }
        if (!connected) {
            failed(QStringLiteral("Not connected"));
            return false;
        }
        return true;
    }

    CURLcode perform(const Request& r)
    {
        CURL* h = easy.get();
        const QScopedValueRollback busy(inCall, true);
        lastAsked = {};
        talk.beginCall();
        errorBuffer[0] = '\0';
        const Slist quote = makeSlist(r.quote);
        const Slist postQuote = makeSlist(r.postQuote);
        if ((!r.quote.isEmpty() && !quote) || (!r.postQuote.isEmpty() && !postQuote))
            return CURLE_OUT_OF_MEMORY;

        const QByteArray url = baseUrl + encodePath(r.path);
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        // Upload first: switching it off would undo "no body".
        curl_easy_setopt(h, CURLOPT_UPLOAD, long(r.upload));
        curl_easy_setopt(h, CURLOPT_NOBODY, long(r.noBody));
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.upload ? r.uploadSize : -1));
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST,
                         r.customRequest.isEmpty() ? nullptr : r.customRequest.constData());
        curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, postQuote.get());
        curl_easy_setopt(h, CURLOPT_FTPPORT, passive ? nullptr : "-");

        const long connectMs = long(std::max<qint64>(connectTimeout.count(), 1));
        const long stallSeconds = long(std::max<qint64>(stallTimeout.count(), 1));
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, connectMs);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);

        const CURLcode rc = drive(h);

        curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, nullptr);
        talk.endCall();
        return rc;
    }

    // Runs the transfer of the easy handle in the multi handle until it ends, never waiting
    // longer than a short poll before curl looks again (and calls onProgress, which asks the
    // interruption). Leaves the control connection's socket in controlSocket.
    CURLcode drive(CURL* h)
    {
        CURLM* m = multi.get();
        std::optional<CURLcode> result;
        CURLMcode status = curl_multi_add_handle(m, h);
        while (!result && status == CURLM_OK) {
            int running = 0;
            status = curl_multi_perform(m, &running);
            int queued = 0;
            while (const CURLMsg* message = curl_multi_info_read(m, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == h)
                    result = message->data.result;
            }
            if (!result && status == CURLM_OK)
                status = curl_multi_poll(m, nullptr, 0, kPollMilliseconds, nullptr);
        }
        curl_socket_t socket = CURL_SOCKET_BAD;
        // Taken before the handle leaves: afterwards curl no longer tells it. A transfer that
        // did not end is broken off by the removal, and its connection with it.
        if (result && curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
            socket = CURL_SOCKET_BAD;
        curl_multi_remove_handle(m, h);
        controlSocket = socket;
        connected = socket != CURL_SOCKET_BAD;
        if (result)
            return *result;
        return status == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
    }

    // --- remote names ---

    QByteArray folderPath() const
    {
        if (!currentDir.startsWith('/'))
            return {};
        return currentDir.endsWith('/') ? currentDir : currentDir + '/';
    }

    QByteArray pathOf(const QByteArray& name) const { return folderPath() + name; }

    void forgetListing()
    {
        entries.clear();
        listed = false;
        unreadableListing = false;
    }

    const RemoteEntry* entryAt(int index) const
    {
        return index >= 0 && index < entries.size() ? &entries[index] : nullptr;
    }

    const RemoteEntry* listedEntry(const QString& name) const
    {
        for (const RemoteEntry& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    // The size the listing gave the name; -1 when unknown.
    qint64 listedSize(const QString& name) const
    {
        const RemoteEntry* e = listedEntry(name);
        return e ? e->size : -1;
    }

    // The bytes that name a remote file: those of the listing for a listed name.
    std::optional<QByteArray> remoteName(const QString& name) const
    {
        const RemoteEntry* e = listedEntry(name);
        const QByteArray raw = e ? e->rawName : name.toUtf8();
        if (raw.isEmpty() || raw.endsWith('/') || hasControlCharacters(raw))
            return std::nullopt;
        return raw;
    }

    // The start of an operation on a remote file: the bytes of its name, or nothing once the
    // failure is recorded.
    std::optional<QByteArray> beginOn(const QString& name, bool keepSessionLog, int passiveMode)
    {
        if (!begin(keepSessionLog, passiveMode))
            return std::nullopt;
        std::optional<QByteArray> raw = remoteName(name);
        if (!raw)
            failed(QStringLiteral("\"%1\" is no remote file name").arg(name));
        return raw;
    }

    // --- downloads ---

    Status fetch(const QByteArray& raw, qint64 expectedSize, const QString& localPath)
    {
        auto file = os::AtomicFile::create(localPath);
        if (!file)
            return tl::unexpected(file.error());
        QString writeError;
        sink = [&](const char* data, size_t n) {
            const Status written = file->write(QByteArrayView(data, qsizetype(n)));
            if (!written)
                writeError = written.error().message;
            return bool(written);
        };
        Request r;
        r.path = pathOf(raw);
        const CURLcode rc = perform(r);
        sink = nullptr;
        if (rc != CURLE_OK)
            return fail(writeError.isEmpty() ? curlError(rc) : writeError);
        if (expectedSize >= 0 && file->bytesWritten() != expectedSize)
            return fail(
                QStringLiteral("received %1 of %2 bytes").arg(file->bytesWritten()).arg(expectedSize));
        return file->commit(os::ExistingTarget::Replace);
    }

    void joinWorker()
    {
        if (!worker.joinable())
            return;
        worker.join();
        if (!asyncOk)
            lastError = asyncError;
    }

    void stopWorker()
    {
        abort = true;
        if (worker.joinable())
            worker.join();
        abort = false;
    }
};

FtpClient::FtpClient() : m_session(std::make_unique<Session>()) {}

FtpClient::~FtpClient() = default;

int FtpClient::Connect()
{
    Session& s = *m_session;
    if (s.inCall)
        return s.failed(QStringLiteral("Another call to the server is under way"));
    Disconnect();
    s.lastError.clear();
    s.connectFailure.clear();
    s.loginRefused = false;
    s.talk.setKeepLog(KeepSessionLog);
    s.passive = Passive != 0;

    const auto refused = [&s](const QString& site, const QString& why) {
        s.connectFailure = why;
        return s.failed(site.isEmpty() ? why : QStringLiteral("Cannot connect to %1: %2").arg(site, why));
    };
    if (HostName.trimmed().isEmpty())
        return refused({}, QStringLiteral("no FTP site is set"));
    const auto endpoint = parseHostName(HostName);
    if (!endpoint)
        return refused({}, endpoint.error().message);
    const QString site = QString::fromLatin1(endpoint->host) + u':' + QString::number(endpoint->port);
    if (hasControlCharacters(Username.toUtf8()) || hasControlCharacters(Password.toUtf8()))
        return refused(site, QStringLiteral("the user name or the password holds a control character"));
    s.baseUrl = "ftp://" + endpoint->host + ':' + QByteArray::number(endpoint->port) + '/';
    s.user = Username;
    s.password = Password;
    if (!s.open())
        return refused(site, QStringLiteral("libcurl is not available"));

    Request r;
    r.noBody = true;
    r.quote = {QByteArrayLiteral("*FEAT"), QByteArrayLiteral("*PWD")};
    const CURLcode rc = s.perform(r);
    if (rc != CURLE_OK || !s.connected) {
        const QString why =
            rc == CURLE_ABORTED_BY_CALLBACK ? s.curlError(rc) : QString::fromLatin1(curl_easy_strerror(rc));
        s.loginRefused = rc == CURLE_LOGIN_DENIED;
        const QString detail = s.curlError(rc);
        s.close();
        s.connectFailure = why;
        return s.failed(QStringLiteral("Cannot connect to %1: %2").arg(site, detail));
    }
    s.mlsd = false;
    if (const Exchange* feat = s.talk.last("FEAT"); feat && feat->code == 211) {
        const QList<QByteArray> lines = feat->reply.split('\n');
        s.mlsd = std::any_of(lines.begin() + 1, lines.end(),
                             [](const QByteArray& l) { return l.trimmed().toUpper().startsWith("MLST"); });
    }
    if (const Exchange* pwd = s.talk.last("PWD"); pwd && pwd->code == 257)
        s.currentDir = quotedPath(pwd->reply).value_or(QByteArray());
    return 1;
}

int FtpClient::reconnect()
{
    Session& s = *m_session;
    if (s.inCall || s.asyncRunning)
        return s.failed(QStringLiteral("Another call to the server is under way"));
    s.joinWorker();
    s.lastError.clear();
    s.talk.setKeepLog(KeepSessionLog);
    s.passive = Passive != 0;
    if (s.connected && s.controlStillOpen())
        return 1;
    if (s.baseUrl.isEmpty())
        return s.failed(QStringLiteral("Not connected"));
    if (!s.relogin())
        return s.failed(QStringLiteral("Cannot log in again"));
    return 1;
}

int FtpClient::IsConnected()
{
    Session& s = *m_session;
    if (!s.asyncRunning && s.connected && !s.controlStillOpen())
        s.connected = false;
    return s.connected ? 1 : 0;
}

int FtpClient::Disconnect()
{
    if (m_session->inCall)
        return 1; // asked from inside a call under way: that call's end decides
    m_session->talk.setKeepLog(KeepSessionLog);
    m_session->close();
    return 1;
}

int FtpClient::ChangeRemoteDir(const QString& folder)
{
    Session& s = *m_session;
    if (!s.begin(KeepSessionLog, Passive))
        return 0;
    const QByteArray target = folder.toUtf8();
    if (target.isEmpty() || hasControlCharacters(target))
        return s.failed(QStringLiteral("\"%1\" is no remote folder name").arg(folder));

    // The server resolves a relative folder from where it stands, so it first stands where
    // this session is.
    const bool anchored = s.currentDir.startsWith('/');
    Request r;
    r.noBody = true;
    if (anchored)
        r.quote << "*CWD " + s.currentDir;
    r.quote << "*CWD " + target << QByteArrayLiteral("*PWD");
    const CURLcode rc = s.perform(r);
    if (rc != CURLE_OK)
        return s.failed(QStringLiteral("Cannot enter %1: %2").arg(folder, s.curlError(rc)));
    const Exchange* cwd = s.talk.last("CWD");
    const Exchange* anchor = anchored ? s.talk.last("CWD", 1) : nullptr;
    if (!completed(cwd) || (anchored && !completed(anchor)))
        return s.failed(QStringLiteral("Cannot enter %1: %2").arg(folder, replyText(cwd)));
    const Exchange* pwd = s.talk.last("PWD");
    const auto path = pwd && pwd->code == 257 ? quotedPath(pwd->reply) : std::nullopt;
    if (path)
        s.currentDir = *path;
    else if (anchored)
        return s.failed(QStringLiteral("The server did not say which folder %1 is").arg(folder));
    s.forgetListing();
    return 1;
}

QString FtpClient::GetCurrentRemoteDir() const
{
    return m_session->connected ? remoteText(m_session->currentDir) : QString();
}

int FtpClient::PutFile(const QString& localPath, const QString& remoteName)
{
    Session& s = *m_session;
    if (!s.begin(KeepSessionLog, Passive))
        return 0;
    const QByteArray name = remoteName.toUtf8();
    if (name.isEmpty() || name.endsWith('/') || hasControlCharacters(name))
        return s.failed(QStringLiteral("\"%1\" is no remote file name").arg(remoteName));
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return s.failed(QStringLiteral("Cannot read %1: %2").arg(localPath, file.errorString()));

    const QByteArray path = s.pathOf(name);
    Request r;
    r.path = path;
    r.upload = true;
    r.uploadSize = file.size();
    r.postQuote << "*SIZE " + path;
    s.source = &file;
    const CURLcode rc = s.perform(r);
    s.source = nullptr;
    QString why;
    if (rc != CURLE_OK) {
        why = s.curlError(rc);
    } else if (const Exchange* size = s.talk.last("SIZE"); size && size->code == 213) {
        bool ok = false;
        const qint64 stored = size->reply.trimmed().mid(4).trimmed().toLongLong(&ok);
        if (ok && stored != file.size())
            why = QStringLiteral("the server holds %1 of %2 bytes").arg(stored).arg(file.size());
    }
    if (why.isEmpty())
        return 1;
    const bool began = transferBegan(s.talk.last("STOR"));
    s.failed(QStringLiteral("Cannot send %1: %2").arg(remoteName, why));
    if (began)
        s.discardIncompleteUpload(path);
    return 0;
}

void FtpClient::ListPattern(const QString& pattern)
{
    Session& s = *m_session;
    s.pattern = pattern;
    s.forgetListing();
    if (!s.begin(KeepSessionLog, Passive))
        return;

    QByteArray body;
    s.sink = [&body](const char* data, size_t n) {
        if (body.size() + qsizetype(n) > kMaxListingBytes)
            return false;
        body.append(data, qsizetype(n));
        return true;
    };
    Request r;
    r.path = s.folderPath();
    if (s.mlsd)
        r.customRequest = QByteArrayLiteral("MLSD");
    const CURLcode rc = s.perform(r);
    s.sink = nullptr;
    if (rc != CURLE_OK) {
        s.failed(QStringLiteral("Cannot list %1: %2").arg(remoteText(s.currentDir), s.curlError(rc)));
        return;
    }
    const QString wildcard = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    int unreadable = 0;
    QList<RemoteEntry> all =
        parseListing(body, s.mlsd ? ListingFormat::Mlsd : ListingFormat::List, &unreadable);
    s.unreadableListing = all.isEmpty() && unreadable > 0;
    if (s.unreadableListing)
        s.talk.note(
            QStringLiteral("No line of the listing of %1 names an entry").arg(remoteText(s.currentDir)));
    for (RemoteEntry& e : all)
        if (os::windowsWildcardMatch(wildcard, e.name))
            s.entries.append(std::move(e));
    s.listed = true;
}

QString FtpClient::ListPattern() const
{
    return m_session->pattern;
}

int FtpClient::NumFilesAndDirs() const
{
    return m_session->listed ? int(m_session->entries.size()) : -1;
}

QString FtpClient::GetFilename(int index) const
{
    const RemoteEntry* e = m_session->entryAt(index);
    return e ? e->name : QString();
}

qint64 FtpClient::GetSize(int index) const
{
    const RemoteEntry* e = m_session->entryAt(index);
    return e ? e->size : -1;
}

bool FtpClient::isDirectory(int index) const
{
    const RemoteEntry* e = m_session->entryAt(index);
    return e && e->isDirectory;
}

int FtpClient::GetFile(const QString& remoteName, const QString& localPath)
{
    Session& s = *m_session;
    const auto raw = s.beginOn(remoteName, KeepSessionLog, Passive);
    if (!raw)
        return 0;
    if (const Status got = s.fetch(*raw, s.listedSize(remoteName), localPath); !got)
        return s.failed(QStringLiteral("Cannot download %1: %2").arg(remoteName, got.error().message));
    return 1;
}

int FtpClient::DeleteRemoteFile(const QString& remoteName)
{
    Session& s = *m_session;
    const auto raw = s.beginOn(remoteName, KeepSessionLog, Passive);
    if (!raw)
        return 0;
    Request r;
    r.noBody = true;
    r.quote << "*DELE " + s.pathOf(*raw);
    const CURLcode rc = s.perform(r);
    if (rc != CURLE_OK)
        return s.failed(QStringLiteral("Cannot delete %1: %2").arg(remoteName, s.curlError(rc)));
    const Exchange* dele = s.talk.last("DELE");
    if (!completed(dele))
        return s.failed(QStringLiteral("Cannot delete %1: %2").arg(remoteName, replyText(dele)));
    return 1;
}

int FtpClient::AsyncGetFileStart(const QString& remoteName, const QString& localPath)
{
    Session& s = *m_session;
    const auto raw = s.beginOn(remoteName, KeepSessionLog, Passive);
    if (!raw)
        return 0;
    const qint64 expected = s.listedSize(remoteName);

    s.received = 0;
    s.asyncOk = false;
    s.asyncError.clear();
    s.asyncRunning = true;
    try {
        s.onWorker = true;
        s.worker = std::thread([&s, name = *raw, expected, localPath, remoteName] {
            const Status got = s.fetch(name, expected, localPath);
            s.asyncOk = bool(got);
            if (!got) {
                s.asyncError = QStringLiteral("Cannot download %1: %2").arg(remoteName, got.error().message);
                s.talk.note(s.asyncError);
            }
            s.onWorker = false;
            s.asyncRunning = false;
        });
    } catch (const std::system_error& e) {
        s.onWorker = false;
        s.asyncRunning = false;
        return s.failed(QStringLiteral("Cannot start the download of %1: %2")
                            .arg(remoteName, QString::fromLocal8Bit(e.what())));
    }
    return 1;
}

int FtpClient::AsyncFinished()
{
    Session& s = *m_session;
    if (s.asyncRunning)
        return 0;
    s.joinWorker();
    return 1;
}

qint64 FtpClient::AsyncBytesReceived() const
{
    return m_session->received;
}

bool FtpClient::asyncSucceeded() const
{
    return !m_session->asyncRunning && m_session->asyncOk;
}

void FtpClient::SleepMs(int milliseconds)
{
    os::clock().pause(std::chrono::milliseconds(std::max(milliseconds, 0)));
}

QString FtpClient::SessionLog() const
{
    return m_session->talk.log();
}

QString FtpClient::lastError() const
{
    return m_session->lastError;
}

QString FtpClient::connectFailure() const
{
    return m_session->connectFailure;
}

bool FtpClient::loginRefused() const
{
    return m_session->loginRefused;
}

bool FtpClient::listingUnreadable() const
{
    return m_session->unreadableListing;
}

void FtpClient::setInterruption(std::function<bool()> check)
{
    m_session->interruption = std::move(check);
}

void FtpClient::setConnectTimeout(std::chrono::milliseconds limit)
{
    m_session->connectTimeout = limit;
}

void FtpClient::setStallTimeout(std::chrono::seconds limit)
{
    m_session->stallTimeout = limit;
}

} // namespace tt::ftp
