// KRTCrypt on a 50 MB file against the openssl command line piped into xxd (the same
// cipher, padding and hexadecimal text), timed in the same run; the counters give the
// ratio and the peak memory of this process and of the largest child.

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"

#include "programs/common/KRTCrypt.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using tt::bench::maxRssKb;
using tt::bench::seconds;

const QString kIvHex = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0");
const QString kPassPhrase = QStringLiteral("VD2026010201_DEN");
constexpr qint64 kFileSize = qint64(50) << 20; // whole blocks, so both sides pad nothing

class Workspace
{
public:
    Workspace()
    {
        QFile plain(path("claims.txt"));
        if (!plain.open(QIODevice::WriteOnly))
            return;
        QByteArray line = "CLM*0000000001*125.00***11:B:1*Y*A*Y*Y~SV3*AD:D0120*45.00**1~\r\n";
        QByteArray piece;
        while (piece.size() < (1 << 20))
            piece += line;
        piece.truncate(1 << 20);
        for (qint64 written = 0; written < kFileSize; written += piece.size())
            plain.write(piece);
    }
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
};

Workspace& workspace()
{
    static Workspace w;
    return w;
}

QByteArray md5Hex(const QString& passPhrase)
{
    return QCryptographicHash::hash(passPhrase.toLatin1(), QCryptographicHash::Md5).toHex();
}

// first | second, with the second's output into a file: no shell involved.
bool pipeline(const QString& firstProgram, const QStringList& firstArgs, const QString& secondProgram,
              const QStringList& secondArgs, const QString& outFile)
{
    QProcess first;
    QProcess second;
    first.setStandardOutputProcess(&second);
    second.setStandardOutputFile(outFile);
    first.start(firstProgram, firstArgs);
    second.start(secondProgram, secondArgs);
    const bool ok = first.waitForFinished(-1) && second.waitForFinished(-1);
    return ok && first.exitCode() == 0 && second.exitCode() == 0;
}

void report(benchmark::State& state, double ours, double theirs, long selfBefore)
{
    using benchmark::Counter;
    state.counters["ours_s"] = Counter(ours, Counter::kAvgIterations);
    state.counters["openssl_s"] = Counter(theirs, Counter::kAvgIterations);
    state.counters["ours_per_openssl"] = ours / theirs;
    state.counters["self_peak_growth_MB"] = double(maxRssKb(RUSAGE_SELF) - selfBefore) / 1024.0;
    state.counters["child_peak_MB"] = double(maxRssKb(RUSAGE_CHILDREN)) / 1024.0;
    state.SetBytesProcessed(state.iterations() * kFileSize); // over our time (manual time)
}

void BM_EncryptFile50MB(benchmark::State& state)
{
    Workspace& w = workspace();
    auto crypt = tt::KRTCrypt::withInitVector(kIvHex);
    crypt->SetSecretKey(kPassPhrase);
    const QStringList opensslArgs{QStringLiteral("enc"),    QStringLiteral("-aes-128-cbc"),
                                  QStringLiteral("-K"),     QString::fromLatin1(md5Hex(kPassPhrase)),
                                  QStringLiteral("-iv"),    kIvHex,
                                  QStringLiteral("-nopad"), QStringLiteral("-in"),
                                  w.path("claims.txt")};
    const long selfBefore = maxRssKb(RUSAGE_SELF);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!crypt->EncryptFile(w.path("claims.txt"), w.path("ours.EF"), false))
            state.SkipWithError("KRTCrypt::EncryptFile failed");
        auto t1 = std::chrono::steady_clock::now();
        if (!pipeline(QStringLiteral("openssl"), opensslArgs, QStringLiteral("xxd"),
                      {QStringLiteral("-p"), QStringLiteral("-u")}, w.path("openssl.hex")))
            state.SkipWithError("openssl | xxd failed");
        auto t2 = std::chrono::steady_clock::now();
        ours += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
        theirs += seconds(t2 - t1);
    }
    report(state, ours, theirs, selfBefore);
}

void BM_DecryptFile50MB(benchmark::State& state)
{
    Workspace& w = workspace();
    auto crypt = tt::KRTCrypt::withInitVector(kIvHex);
    crypt->SetSecretKey(kPassPhrase);
    if (!QFile::exists(w.path("ours.EF")) &&
        !crypt->EncryptFile(w.path("claims.txt"), w.path("ours.EF"), false)) {
        state.SkipWithError("KRTCrypt::EncryptFile failed");
        return;
    }
    const QStringList opensslArgs{QStringLiteral("enc"),
                                  QStringLiteral("-d"),
                                  QStringLiteral("-aes-128-cbc"),
                                  QStringLiteral("-K"),
                                  QString::fromLatin1(md5Hex(kPassPhrase)),
                                  QStringLiteral("-iv"),
                                  kIvHex,
                                  QStringLiteral("-nopad"),
                                  QStringLiteral("-out"),
                                  w.path("openssl.txt")};
    const long selfBefore = maxRssKb(RUSAGE_SELF);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!crypt->DecryptFile(w.path("ours.EF"), w.path("ours.txt"), false))
            state.SkipWithError("KRTCrypt::DecryptFile failed");
        auto t1 = std::chrono::steady_clock::now();
        if (!pipeline(QStringLiteral("xxd"), {QStringLiteral("-r"), QStringLiteral("-p"), w.path("ours.EF")},
                      QStringLiteral("openssl"), opensslArgs, QProcess::nullDevice()))
            state.SkipWithError("xxd | openssl failed");
        auto t2 = std::chrono::steady_clock::now();
        ours += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
        theirs += seconds(t2 - t1);
    }
    report(state, ours, theirs, selfBefore);
}

} // namespace

BENCHMARK(BM_EncryptFile50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DecryptFile50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tt::bench::runBenchmarks(argc, argv);
}
