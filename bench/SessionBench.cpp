// One ExpressLane session ("emsftpsession2") sending 200 claim files of about 3 KB and an
// image set of 50 MB (5 images of 10 MB) to an FTP server on loopback, against two runs of the
// command line doing the work in the same process, paired in each iteration:
// - the reference (session_reference.sh): each claim zipped with `zip`, the images zipped
//   together, all of it and the flag file uploaded by one `curl` run, and the files moved
//   into the archive folders with `mv`: the same work as the session;
// - bare curl: the 205 files uploaded as they are by one `curl` run, the floor.
// The session's pauses are taken out by an instant clock: what is measured is what the
// session adds on top of them (zipping, checking every zip, the conversation log, putting
// each file away at once). Each run starts from a fresh OutBox and an empty upload folder;
// the order of the three runs turns from one iteration to the next.
//
// The counters give the medians of the three times and of the paired ratios, how far this
// process's peak memory rose during the session and curl's own peak, and the pauses the
// clock took out. The last line gives the medians of the paired ratios (the session against
// the reference with its goal, and against bare curl), the memory ratio, and how many uploads
// of a run took over 0.9 s on average, for each of the three (timed by the server from the
// command that set up their data connection); a run that did not send every file fails it.

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"
#include "bench/ChildRun.h"
#include "bench/LoopbackFtpServer.h"

#include "communications/ClaimsFolderTree.h"
#include "communications/FtpSessionPrograms.h"
#include "communications/SessionPrograms.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/os/Clock.h"
#include "platform/os/NetworkIdentity.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "programs/common/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using tt::bench::median;
using tt::bench::seconds;

constexpr int kClaims = 200;
constexpr int kImages = 5;
constexpr qint64 kImageBytes = 10 * 1024 * 1024;
const QString kCustomerId = QStringLiteral("1234");
const QString kProgram = QStringLiteral("emsftpsession2");
const QString kAlert = QStringLiteral("ExpressLane Medical Solutions Communications Alert!");
const QString kUpload = QStringLiteral("upload");
const QString kReferenceImagesZip = QStringLiteral("1234_REFERENCE_CLAIMIMAGES.ZIP");
constexpr double kSlowTransferSeconds = 0.9;

// About 3 KB of claim text, different for each claim.
QByteArray claimText(int claim)
{
    const QByteArray n = QByteArray::number(claim);
    QByteArray text = "ISA*00*          *00*          *ZZ*" + kCustomerId.toLatin1() +
                      "          *ZZ*EXPRESSLANE    *260102*0930*^*00501*0000" + n + "*0*P*:~\r\n";
    for (int line = 0; text.size() < 3000; ++line)
        text += "CLM*" + n + '-' + QByteArray::number(line) +
                "*125.00***11:B:1*Y*A*Y*Y~\r\nSV3*AD:D0120*45.00****1~\r\nDTP*472*D8*20260102~\r\n";
    return text;
}

// An image as the practice's x-ray software leaves it: already compressed, so its bytes look
// random to the zip. Written a megabyte at a time.
bool writeImage(const QString& path, std::mt19937_64& random)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<quint64> chunk(1024 * 1024 / sizeof(quint64));
    for (qint64 written = 0; written < kImageBytes;) {
        for (quint64& word : chunk)
            word = random();
        const qint64 size = qint64(chunk.size() * sizeof(quint64));
        if (f.write(reinterpret_cast<const char*>(chunk.data()), size) != size)
            return false;
        written += size;
    }
    return true;
}

QStringList sortedNames(QStringList names)
{
    names.sort();
    return names;
}

bool emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!dir.remove(name))
            return false;
    }
    return true;
}

// A program folder with the transporter's database and one clearinghouse's folder tree.
class Workspace
{
public:
    Workspace() : m_previousCurrent(QDir::currentPath())
    {
        tt::setFolders(tt::FolderGlobals::forProgramFolder(m_dir.path()));
        QDir::setCurrent(m_dir.path());
        tt::os::setNetworkIdentity(QStringLiteral("WS1 # bench"));
        auto tree = tt::comm::ClaimsFolderTree::forClearinghouse(QStringLiteral("Bench CH"), m_dir.path());
        if (!m_dir.isValid() || !m_core.Load() || !tree || !tree->createMissing())
            return;
        m_tree = *tree;
        for (int i = 1; i <= kClaims; ++i)
            m_claims << tt::comm::claimFileName(kCustomerId, QDate(2026, 1, 2), tt::comm::batchNumberText(i),
                                                QStringLiteral("claims.txt"));
        for (int i = 1; i <= kImages; ++i)
            m_images << QStringLiteral("PAN%1.JPG").arg(i);
        m_netrc = m_dir.filePath(QStringLiteral("curl.netrc"));
        m_ready = true;
    }
    ~Workspace() { QDir::setCurrent(m_previousCurrent); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    bool ready() const { return m_ready; }
    tt::comm::TavrelTransCore& core() { return m_core; }
    const tt::comm::ClaimsFolderTree& tree() const { return m_tree; }
    const QStringList& claims() const { return m_claims; }
    const QStringList& images() const { return m_images; }
    QString netrc() const { return m_netrc; }
    QString outBox(const QString& name) const { return m_tree.cOutBoxFolder + name; }
    QString flagFile() const { return m_dir.filePath(kCustomerId + QStringLiteral(".FINISHED")); }

    // The OutBox is empty, and the archives hold every claim and every image.
    bool allPutAway() const
    {
        return QDir(m_tree.cOutBoxFolder).isEmpty(QDir::Files | QDir::Hidden) &&
               QDir(m_tree.cClaimsArchiveFolder).entryList(QDir::Files) == sortedNames(m_claims) &&
               QDir(m_tree.cXRayArchiveFolder).entryList(QDir::Files) == sortedNames(m_images);
    }

    // The OutBox holds the claims and the images, and nothing else; the archives and the log
    // folder are empty.
    bool freshOutBox()
    {
        for (const QString& folder : {m_tree.cOutBoxFolder, m_tree.cClaimsArchiveFolder,
                                      m_tree.cXRayArchiveFolder, m_tree.cLogFolder}) {
            if (!emptyFolder(folder))
                return false;
        }
        for (int i = 0; i < kClaims; ++i) {
            QFile f(outBox(m_claims[i]));
            const QByteArray text = claimText(i + 1);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
                return false;
        }
        std::mt19937_64 random(20260102);
        for (const QString& image : m_images) {
            if (!writeImage(outBox(image), random))
                return false;
        }
        return true;
    }

private:
    QString m_previousCurrent;
    QTemporaryDir m_dir;
    tt::comm::TavrelTransCore m_core;
    tt::comm::ClaimsFolderTree m_tree;
    QStringList m_claims, m_images;
    QString m_netrc;
    bool m_ready = false;
};

// The files the server's upload folder holds, and their bytes in all.
struct Uploaded
{
    qsizetype files = 0;
    qint64 bytes = 0;
};

Uploaded uploaded(const tt::bench::LoopbackFtpServer& server)
{
    Uploaded u;
    for (const QFileInfo& f : QDir(server.folder(kUpload)).entryInfoList(QDir::Files | QDir::Hidden)) {
        ++u.files;
        u.bytes += f.size();
    }
    return u;
}

qint64 bytesOfAllFiles()
{
    qint64 claims = 0;
    for (int i = 1; i <= kClaims; ++i)
        claims += claimText(i).size();
    return qint64(kImages) * kImageBytes + claims;
}

// The uploads the server timed among its events from the index on: how many, and how many
// took longer than kSlowTransferSeconds.
struct Transfers
{
    int count = 0;
    int slow = 0;

    Transfers& operator+=(const Transfers& more)
    {
        count += more.count;
        slow += more.slow;
        return *this;
    }
};

Transfers transfersFrom(const QList<QByteArray>& events, qsizetype from)
{
    Transfers t;
    for (qsizetype i = from; i < events.size(); ++i) {
        const QList<QByteArray> fields = events[i].split(' ');
        if (fields.size() < 3 || fields[0] != "TRANSFER")
            continue;
        ++t.count;
        if (fields[1].toDouble() > kSlowTransferSeconds)
            ++t.slow;
    }
    return t;
}

// The server's user in a netrc file, so that no password stands on a command line.
void writeNetrc(const Workspace& w, const tt::bench::LoopbackFtpServer& server)
{
    QFile netrc(w.netrc());
    if (netrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        netrc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        netrc.write("machine 127.0.0.1 login " + tt::bench::LoopbackFtpServer::kUser.toUtf8() + " password " +
                    server.password().toUtf8() + '\n');
    }
}

std::string uploadUrl(const tt::bench::LoopbackFtpServer& server)
{
    return QStringLiteral("ftp://%1/%2/").arg(server.host(), kUpload).toStdString();
}

// Every file of the OutBox in one glob, so that one run sends them all over one login.
std::vector<std::string> curlCommand(const Workspace& w, const tt::bench::LoopbackFtpServer& server)
{
    const QString files = w.tree().cOutBoxFolder + u'{' + (w.claims() + w.images()).join(u',') + u'}';
    return {"curl",          "--silent",          "--show-error",   "--netrc-file", w.netrc().toStdString(),
            "--upload-file", files.toStdString(), uploadUrl(server)};
}

std::vector<std::string> referenceCommand(const Workspace& w, const tt::bench::LoopbackFtpServer& server)
{
    std::vector<std::string> command{"bash",
                                     TT_SESSION_REFERENCE,
                                     w.netrc().toStdString(),
                                     uploadUrl(server),
                                     w.tree().cOutBoxFolder.toStdString(),
                                     w.tree().cClaimsArchiveFolder.toStdString(),
                                     w.tree().cXRayArchiveFolder.toStdString(),
                                     kReferenceImagesZip.toStdString(),
                                     w.flagFile().toStdString(),
                                     std::to_string(w.claims().size())};
    for (const QString& name : w.claims() + w.images())
        command.push_back(name.toStdString());
    return command;
}

tt::comm::FtpSessionArgs sessionArgs(const Workspace& w, const tt::bench::LoopbackFtpServer& server)
{
    tt::comm::FtpSessionArgs a;
    a.tcFTPSite = server.host();
    a.tcFTPUploadFolder = u'/' + kUpload;
    a.tcFTPDownloadFolder = QStringLiteral("/download");
    a.tcUserName = tt::bench::LoopbackFtpServer::kUser;
    a.tcPassword = server.password();
    a.tcCustomerId = kCustomerId;
    for (const QString& claim : w.claims())
        a.toFiles << w.outBox(claim);
    for (const QString& image : w.images())
        a.toXRayFiles << w.outBox(image);
    a.tcInboxFolder = w.tree().cInBoxFolder;
    a.tcLogFolder = w.tree().cLogFolder;
    a.tcClaimsArchiveFolder = w.tree().cClaimsArchiveFolder;
    a.tcXRayArchiveFolder = w.tree().cXRayArchiveFolder;
    a.tlArchiveClaims = true;
    a.tlArchiveXRays = true;
    return a;
}

// Uploads over kSlowTransferSeconds in a run, on average, for the last line.
void reportSlowUploads(const std::string& who, const Transfers& t, int runs)
{
    tt::bench::reportRatio(who + "_uploads_over_0.9s/run", runs > 0 ? double(t.slow) / runs : 0.0);
}

void BM_ExpressLaneSession(benchmark::State& state)
{
    const auto stop = [&](const QString& why) { state.SkipWithError(why.toStdString().c_str()); };
    Workspace w;
    tt::bench::LoopbackFtpServer server({QStringLiteral("--transfer-times")});
    if (!w.ready() || !server.running()) {
        stop(w.ready() ? QStringLiteral("the FTP server did not start")
                       : QStringLiteral("the program folder could not be set up"));
        return;
    }
    tt::comm::registerFtpSessionPrograms();
    const tt::comm::FtpSessionProgram* program = tt::comm::sessionPrograms().findFtp(kProgram);
    if (!program) {
        stop(QStringLiteral("emsftpsession2 is not registered"));
        return;
    }
    writeNetrc(w, server);

    QStringList failures;
    tt::ui::ScriptedUserInterface ui([&](const QString& message) { failures << message; });
    const tt::ui::ScopedUserInterface installedUi(ui);
    tt::os::InstantClock clock;
    const tt::os::ScopedClock installedClock(clock);
    tt::comm::SessionContext context{w.core()};
    const qint64 sentBytes = bytesOfAllFiles();

    std::vector<double> ours, reference, curl, toReference, toCurl, oursGrowthMb, curlPeakMb;
    Transfers oursTransfers, referenceTransfers, curlTransfers;
    std::chrono::milliseconds paused{0};

    // Each run: its time, or nothing once it has said why it failed.
    using Run = std::function<std::optional<double>()>;
    const Run runReference = [&]() -> std::optional<double> {
        const qsizetype from = server.events().size();
        const tt::bench::ChildRun run = tt::bench::runChild(referenceCommand(w, server));
        referenceTransfers += transfersFrom(server.events(), from);
        if (!run.succeeded || uploaded(server).files != kClaims + 2 || !w.allPutAway()) {
            stop(QStringLiteral("the reference script did not send and archive every file"));
            return std::nullopt;
        }
        return run.seconds;
    };
    const Run runCurl = [&]() -> std::optional<double> {
        const qsizetype from = server.events().size();
        const tt::bench::ChildRun run = tt::bench::runChild(curlCommand(w, server));
        curlTransfers += transfersFrom(server.events(), from);
        const Uploaded byCurl = uploaded(server);
        if (!run.succeeded || byCurl.files != kClaims + kImages || byCurl.bytes != sentBytes) {
            stop(QStringLiteral("curl did not upload every file"));
            return std::nullopt;
        }
        curlPeakMb.push_back(double(run.peakKb) / 1024.0);
        return run.seconds;
    };
    const Run runOurs = [&]() -> std::optional<double> {
        ui.expectMessageBox(tt::ui::kAnswerOk).title(kAlert);
        const tt::comm::FtpSessionArgs args = sessionArgs(w, server);
        const qsizetype from = server.events().size();
        const auto pausedBefore = clock.totalPaused();
        const long selfBefore = tt::bench::restartPeakRssKb();
        const auto t0 = std::chrono::steady_clock::now();
        (*program)(args, context);
        const double t = seconds(std::chrono::steady_clock::now() - t0);
        const long selfAfter = tt::bench::peakRssKb(); // the same measure as selfBefore
        paused = clock.totalPaused() - pausedBefore;
        oursTransfers += transfersFrom(server.events(), from);

        // Every claim in a zip of its own, the images in one, and the flag file; the summary
        // names every file as sent, and every file is in its archive.
        const QString summary = ui.prompts().isEmpty() ? QString() : ui.prompts().last().text;
        const bool allSent = summary.count(QStringLiteral(" was  sent successfully")) == kClaims + kImages &&
                             !summary.contains(QStringLiteral("NOT sent"));
        if (!failures.isEmpty() || !allSent || uploaded(server).files != kClaims + 2 || !w.allPutAway()) {
            stop(failures.isEmpty() ? QStringLiteral("the session did not send and archive every file")
                                    : failures.join(u'\n'));
            return std::nullopt;
        }
        oursGrowthMb.push_back(double(selfAfter - selfBefore) / 1024.0);
        return t;
    };

    std::vector<std::pair<const Run*, std::vector<double>*>> runs{
        {&runReference, &reference}, {&runCurl, &curl}, {&runOurs, &ours}};
    for (auto _ : state) {
        for (const auto& [run, times] : runs) {
            if (!w.freshOutBox() || !server.emptyFolder(kUpload)) {
                stop(QStringLiteral("the OutBox or the server's folder could not be set up"));
                return;
            }
            const std::optional<double> t = (*run)();
            if (!t)
                return;
            times->push_back(*t);
        }
        std::rotate(runs.begin(), runs.begin() + 1, runs.end());
        state.SetIterationTime(ours.back());
        toReference.push_back(ours.back() / reference.back());
        toCurl.push_back(ours.back() / curl.back());
    }

    auto& c = state.counters;
    c["ours_median_s"] = median(ours);
    c["reference_median_s"] = median(reference);
    c["curl_median_s"] = median(curl);
    c["ratio_to_reference"] = median(toReference);
    c["ratio_to_curl"] = median(toCurl);
    c["ours_peak_growth_MB"] = median(oursGrowthMb);
    c["curl_peak_MB"] = median(curlPeakMb);
    c["paused_taken_out_s"] = seconds(paused);
    tt::bench::reportRatio("session/reference", median(toReference), 1.3);
    tt::bench::reportRatio("session/curl", median(toCurl));
    tt::bench::reportRatio("session_memory/curl", median(oursGrowthMb) / median(curlPeakMb));
    const int sessions = int(ours.size());
    reportSlowUploads("session", oursTransfers, sessions);
    reportSlowUploads("reference", referenceTransfers, sessions);
    reportSlowUploads("curl", curlTransfers, sessions);
    state.SetBytesProcessed(int64_t(state.iterations()) * sentBytes);
    state.SetLabel("200 claims of 3 KB, 5 images of 10 MB");
}
BENCHMARK(BM_ExpressLaneSession)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tt::bench::runBenchmarks(argc, argv);
}
