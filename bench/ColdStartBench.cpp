// The transporter's cold start to its main window shown (offscreen, closing as soon as the
// event loop runs), against two references that show one empty window the same way: a bare
// Qt program, and the same program linked against the shared libraries the transporter
// needs (tt_bench_bare_window_linked), which its start loads as the transporter's does.
// Each iteration copies the program into a fresh folder and runs, paired, the bare window,
// the linked bare window, the first start there (which makes the settings and the database)
// and a second start in the same folder.
//
// The counters give the medians, their ratios and each child's own peak memory. The run
// checks that both references load the libraries they stand for, that every start ended
// well and that the first start left its settings and its database.

#include "bench/BenchSupport.h"
#include "bench/WindowStartRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tt::bench::median;

using Runs = tt::bench::WindowStartRuns;

// The shared objects the dynamic loader maps for a program, by name: what its start loads.
QSet<QString> loadedLibraries(const QString& program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        return {};
    QSet<QString> names;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QByteArray name = line.trimmed().split(' ').value(0);
        if (!name.isEmpty() && !name.startsWith("linux-vdso"))
            names.insert(QFile::decodeName(name));
    }
    return names;
}

bool firstStartLeftItsFiles(const QString& folder)
{
    const QDir dir(folder);
    return dir.exists(QStringLiteral("TT.INI")) && dir.exists(QStringLiteral("DATA/Transporter.db")) &&
           !dir.entryList({QStringLiteral("*_SETTINGS.INI")}, QDir::Files).isEmpty();
}

void BM_ColdStart(benchmark::State& state)
{
    const std::string bareWindow = TT_BARE_WINDOW;
    const std::string linkedWindow = TT_BARE_WINDOW_LINKED;
    const QSet<QString> programLibraries = loadedLibraries(QStringLiteral(TT_PROGRAM));
    if (programLibraries.isEmpty() ||
        loadedLibraries(QString::fromStdString(linkedWindow)) != programLibraries) {
        state.SkipWithError("the linked bare window does not load the program's libraries");
        return;
    }
    Runs bare, linked, first, second;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath(QStringLiteral("tavreltran"));
        if (!QFile::copy(QStringLiteral(TT_PROGRAM), program)) {
            state.SkipWithError("the program could not be copied");
            break;
        }
        const bool ran =
            bare.add(tt::bench::runChild({bareWindow})) && linked.add(tt::bench::runChild({linkedWindow})) &&
            first.add(tt::bench::runChild({program.toStdString()})) &&
            firstStartLeftItsFiles(folder.path()) && second.add(tt::bench::runChild({program.toStdString()}));
        if (!ran) {
            state.SkipWithError("a start failed, or the first start left no settings or database");
            break;
        }
        state.SetIterationTime(first.seconds.back());
    }
    if (second.seconds.empty())
        return;
    auto& c = state.counters;
    c["bare_median_s"] = median(bare.seconds);
    c["linked_median_s"] = median(linked.seconds);
    c["first_median_s"] = median(first.seconds);
    c["second_median_s"] = median(second.seconds);
    c["bare_peak_MB"] = median(bare.peakMb);
    c["linked_peak_MB"] = median(linked.peakMb);
    c["first_peak_MB"] = median(first.peakMb);
    c["second_peak_MB"] = median(second.peakMb);
    const double firstToLinked = median(first.seconds) / median(linked.seconds);
    const double secondToLinked = median(second.seconds) / median(linked.seconds);
    c["first_time_ratio"] = firstToLinked;
    c["second_time_ratio"] = secondToLinked;
    tt::bench::reportRatio("first_start/linked_bare", firstToLinked, 1.6);
    tt::bench::reportRatio("second_start/linked_bare", secondToLinked, 1.3);
    tt::bench::reportRatio("first_start/bare", median(first.seconds) / median(bare.seconds));
    tt::bench::reportRatio("second_start/bare", median(second.seconds) / median(bare.seconds));
    tt::bench::reportRatio("first_peak/linked_peak", median(first.peakMb) / median(linked.peakMb));
}
BENCHMARK(BM_ColdStart)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tt::bench::runWindowStartBenchmarks(argc, argv);
}
