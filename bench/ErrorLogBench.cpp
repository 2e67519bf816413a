// Two workstations logging 1,000 errors each at once into one ERRORLOG, mail off: each
// error goes through the global error handler (tt_test_error_log_writer), all 2,000 rows
// must land. Against two sqlite3 processes inserting the same 2,000 rows into a plain table
// of the same fields, one transaction per row as the log writes them. Counters: the time
// per row of each and their ratio.

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "shell/errors/ErrorLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kEach = 1000;

// Runs both programs at once and waits for both; false when either failed.
bool runTogether(QProcess& a, QProcess& b)
{
    a.start();
    b.start();
    const bool ended = a.waitForFinished(600000) && b.waitForFinished(600000);
    return ended && a.exitStatus() == QProcess::NormalExit && a.exitCode() == 0 &&
           b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0;
}

QString sqlText(const tt::Value& v)
{
    if (v.isNumber())
        return QString::number(v.number(), 'g', 15);
    if (v.isDateTime())
        return u'\'' + v.dateTime().toString(Qt::ISODateWithMs) + u'\'';
    return u'\'' + QString(v.text()).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The logged rows as two scripts of single-row inserts, half each.
bool writeInserts(const QString& logFolder, const QString& first, const QString& second, qint64& rows)
{
    auto session = tt::data::DataSession::create();
    if (!session)
        return false;
    tt::shell::ErrorLog log(**session, logFolder);
    auto area = tt::data::openFreeTable(**session, log.path(), tt::shell::ErrorLog::schema(), {},
                                        tt::data::MissingFile::Never);
    if (!area)
        return false;
    QFile a(first), b(second);
    if (!a.open(QIODevice::WriteOnly) || !b.open(QIODevice::WriteOnly))
        return false;
    const QByteArray head = ".timeout 60000\n";
    a.write(head);
    b.write(head);
    rows = 0;
    for (auto s = (*area)->GoTop(); s && !(*area)->Eof(); s = (*area)->Skip()) {
        QStringList values;
        for (const tt::data::FieldDef& f : tt::shell::ErrorLog::schema().fields)
            values << sqlText((*area)->Field(f.name));
        const QByteArray line = "INSERT INTO errorlog VALUES (" + values.join(u',').toUtf8() + ");\n";
        (rows % 2 == 0 ? a : b).write(line);
        ++rows;
    }
    return true;
}

void BM_TwoWorkstationsLogAtOnce(benchmark::State& state)
{
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QProcess one, two;
        for (QProcess* p : {&one, &two}) {
            p->setProgram(QStringLiteral(TT_ERROR_LOG_WRITER));
            p->setArguments({dir.path() + u'/', QString::number(kEach)});
            p->setStandardOutputFile(QProcess::nullDevice());
        }
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const bool logged = runTogether(one, two);
        const double seconds = tt::bench::seconds(std::chrono::steady_clock::now() - started);
        state.PauseTiming();
        if (!logged) {
            state.SkipWithError("a writer failed");
            return;
        }
        qint64 rows = 0;
        const QString first = dir.filePath(QStringLiteral("a.sql"));
        const QString second = dir.filePath(QStringLiteral("b.sql"));
        if (!writeInserts(dir.path(), first, second, rows) || rows != 2 * kEach) {
            state.SkipWithError("rows were lost");
            return;
        }
        ours.push_back(seconds / double(rows));

        const QString plain = dir.filePath(QStringLiteral("plain.db"));
        QProcess create;
        create.start(
            QStringLiteral("sqlite3"),
            {plain, QStringLiteral("CREATE TABLE errorlog (Timestamp TEXT, ErrorCode NUMERIC, Message TEXT, "
                                   "UserId TEXT, UserMsg TEXT, LineNumber NUMERIC, Program TEXT, "
                                   "SysInfo TEXT);")});
        if (!create.waitForFinished(60000) || create.exitCode() != 0) {
            state.SkipWithError("sqlite3 cannot run");
            return;
        }
        QProcess a, b;
        for (auto [p, script] : {std::pair{&a, first}, std::pair{&b, second}}) {
            p->setProgram(QStringLiteral("sqlite3"));
            p->setArguments({plain});
            p->setStandardInputFile(script);
            p->setStandardOutputFile(QProcess::nullDevice());
        }
        const auto sqlStarted = std::chrono::steady_clock::now();
        const bool inserted = runTogether(a, b);
        theirs.push_back(tt::bench::seconds(std::chrono::steady_clock::now() - sqlStarted) / double(rows));
        if (!inserted) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.ResumeTiming();
    }
    const double perRow = tt::bench::median(ours);
    const double sqlitePerRow = tt::bench::median(theirs);
    state.counters["us_per_row"] = perRow * 1e6;
    state.counters["sqlite3_us_per_row"] = sqlitePerRow * 1e6;
    state.counters["ratio"] = sqlitePerRow > 0 ? perRow / sqlitePerRow : 0;
    tt::bench::reportRatio("error_log_row/sqlite3_row", sqlitePerRow > 0 ? perRow / sqlitePerRow : 0);
}
BENCHMARK(BM_TwoWorkstationsLogAtOnce)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tt::bench::runBenchmarks(argc, argv);
}
