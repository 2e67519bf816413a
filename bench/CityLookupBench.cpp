// The city lookup: one keystroke in its search box to the grid standing on the city it
// reached, over 50,000 cities, against a plain SQLite query for the same key
// (`WHERE upper(ccity) >= ? ORDER BY upper(ccity) LIMIT 1`) on the same file in the same run.
// Each keystroke is the last letter of a city, typed into a box that holds the rest of it.
//
// Counters: our time and the query's, their ratio, and how far this process's peak memory
// rose when the lookup window opened.

#include "bench/WindowBenchMain.h"
#include "bench/BenchSupport.h"

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "suite/ui/frmCityLookup.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using tt::bench::seconds;

constexpr int kCities = 50000;

// A city name from a number: nine letters, spread over the alphabet.
QString cityOf(int n)
{
    std::mt19937 mix(n);
    QString city;
    for (int i = 0; i < 9; ++i)
        city += QChar(u'A' + char16_t(mix() % 26));
    return city;
}

bool fillCities()
{
    auto s = tt::data::DataSession::create();
    if (!s)
        return false;
    auto db = tt::OpenCommon(**s);
    if (!db)
        return false;
    auto cities = (*s)->openTable(**db, QStringLiteral("Cities"));
    if (!cities || !(*s)->beginTransaction())
        return false;
    for (int i = 1; i <= kCities; ++i)
        if (!(*cities)->insertRow({{QStringLiteral("ccity"), tt::Value(cityOf(i))},
                                   {QStringLiteral("cstate"), tt::Value(QStringLiteral("NY"))},
                                   {QStringLiteral("czip"), tt::Value(QString::number(10000 + i % 89999))}}))
            return false;
    return bool((*s)->endTransaction());
}

void BM_CityLookupKeystroke(benchmark::State& state)
{
    QTemporaryDir programFolder;
    tt::setFolders(tt::FolderGlobals::forProgramFolder(programFolder.path()));
    tt::suiteGlobals() = tt::SuiteGlobals{};
    if (!tt::ensureCommonDatabase() || !fillCities()) {
        state.SkipWithError("the cities could not be made");
        return;
    }
    using tt::suite::frmCityLookup;
    // A window opened and closed first, so that what the toolkit loads once is not counted.
    if (auto* warm = tt::fw::base_form::open<frmCityLookup>(1, QString())) {
        QCoreApplication::processEvents();
        warm->Release();
        QCoreApplication::processEvents();
    }
    const long before = tt::bench::restartPeakRssKb();
    auto* window = tt::fw::base_form::open<frmCityLookup>(1, QString());
    if (!window) {
        state.SkipWithError("the window could not be opened");
        return;
    }
    QCoreApplication::processEvents();
    const double openGrowthMb = double(tt::bench::peakRssKb() - before) / 1024.0;
    tt::data::WorkArea* cities = window->dataSession().workArea(QString::fromUtf16(frmCityLookup::kAlias));
    QLineEdit* box = window->Base_searchgrid1->txtSearchText;

    QSqlDatabase plainDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.cities"));
    plainDb.setDatabaseName(tt::commonDatabasePath());
    plainDb.open();
    QSqlQuery seek(plainDb);
    seek.prepare(
        QStringLiteral("SELECT ccity FROM Cities WHERE upper(ccity) >= ? ORDER BY upper(ccity) LIMIT 1"));

    std::mt19937 pick(7);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        // Search texts hold at most 20 characters; the cities have nine.
        const QString city = cityOf(int(pick() % unsigned(kCities)) + 1);
        box->setText(city.left(city.size() - 1));
        box->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (city.back().unicode() - u'A'), Qt::NoModifier,
                        city.right(1));
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(box, &press);
        QCoreApplication::processEvents();
        const double t = seconds(std::chrono::steady_clock::now() - t0);
        if (!cities || cities->Field(u"ccity").text() != city)
            state.SkipWithError("the lookup did not reach the city");

        const auto q0 = std::chrono::steady_clock::now();
        seek.addBindValue(city);
        if (!seek.exec() || !seek.next() || seek.value(0).toString() != city)
            state.SkipWithError("the plain query did not find the city");
        theirs.push_back(seconds(std::chrono::steady_clock::now() - q0));
        seek.finish();
        ours.push_back(t);
        state.SetIterationTime(t);
    }
    state.counters["ours_ms"] = tt::bench::median(ours) * 1000;
    state.counters["sqlite_ms"] = tt::bench::median(theirs) * 1000;
    state.counters["median_ratio"] = tt::bench::median(ours) / tt::bench::median(theirs);
    state.counters["open_peak_growth_MB"] = openGrowthMb;
    tt::bench::reportRatio("keystroke_50k/sqlite", tt::bench::median(ours) / tt::bench::median(theirs));

    window->Release();
    QCoreApplication::processEvents();
    seek = QSqlQuery();
    plainDb.close();
    plainDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench.cities"));
}
BENCHMARK(BM_CityLookupKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return tt::bench::runWindowBenchmarks(argc, argv);
}
