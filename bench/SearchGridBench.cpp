// The incremental search grid: one keystroke in its search box to the grid showing the record
// it reached, with 1,000 and 100,000 rows, against a plain indexed SQLite query for the same
// key (`key >= ? ORDER BY key LIMIT 1`) on the same file in the same run. Each keystroke is
// the last letter of a key, typed into a box that holds the rest of it, so that the seek lands
// somewhere new each time; the step ends once the grid has repainted.
//
// Counters: our time and the query's, their ratio, and how far this process's peak memory rose
// when the window with the grid opened. The last line's ratios: each size against the query,
// and 100,000 rows against 1,000 for the keystroke (goal: within 2x, one indexed seek and no
// scan) and for the memory the opening took (goal: flat, within 2x).

#include "bench/WindowBenchMain.h"
#include "bench/BenchSupport.h"

#include "libs/common/ui/base_searchgrid.h"
#include "libs/common/ui/search_form.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "programs/common/Globals.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using tt::bench::seconds;

tt::data::DatabaseSchema peopleSchema()
{
    using tt::data::FieldDef;
    return {QStringLiteral("Grid"),
            {{QStringLiteral("People"),
              {FieldDef::integer(QStringLiteral("iId")), FieldDef::character(QStringLiteral("cName"), 20)},
              {tt::data::IndexTag::onUpper(QStringLiteral("NAME"), QStringLiteral("cName"))}}}};
}

// A key from a number: eight letters, spread over the alphabet.
QString keyOf(int n)
{
    std::mt19937 mix(n);
    QString key;
    for (int i = 0; i < 8; ++i)
        key += QChar(u'A' + char16_t(mix() % 26));
    return key;
}

// One database file with the table People of `rows` names, and beside it in the same file a
// plain table of the same keys with its own index, for the query to compare with.
class Workspace
{
public:
    explicit Workspace(int rows) : m_rows(rows)
    {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("Grid.db"));
        m_ready = fill() && plain();
    }
    bool ready() const { return m_ready; }
    const QString& path() const { return m_path; }
    int rows() const { return m_rows; }

private:
    bool fill()
    {
        auto s = tt::data::DataSession::create();
        if (!s)
            return false;
        auto db = (*s)->openDatabase(m_path, peopleSchema());
        if (!db)
            return false;
        auto people = (*s)->openTable(**db, QStringLiteral("People"));
        if (!people || !(*s)->beginTransaction())
            return false;
        for (int i = 1; i <= m_rows; ++i) {
            if (!(*people)->AppendBlank() ||
                !(*people)->Replace(
                    {{QStringLiteral("iId"), tt::Value(i)}, {QStringLiteral("cName"), tt::Value(keyOf(i))}}))
                return false;
        }
        return bool((*s)->endTransaction());
    }
    bool plain()
    {
        const QString name = QStringLiteral("bench.plain.fill");
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            ok = db.open();
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("CREATE TABLE plain (key TEXT)")) &&
                 q.exec(QStringLiteral("CREATE INDEX plain_key ON plain (key)")) && db.transaction();
            QSqlQuery insert(db);
            ok = ok && insert.prepare(QStringLiteral("INSERT INTO plain (key) VALUES (?)"));
            for (int i = 1; ok && i <= m_rows; ++i) {
                insert.addBindValue(keyOf(i));
                ok = insert.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_rows;
    bool m_ready = false;
};

// A search window over People, in the NAME order, in a private data session.
class SearchWindow : public tt::fw::search_form
{
public:
    explicit SearchWindow(QString path) : m_path(std::move(path)) { DataSession = DataSessionKind::Private; }
    tt::fw::base_searchgrid* grid = nullptr;
    tt::data::WorkArea* people() const { return dataSession().workArea(u"People"); }

protected:
    bool Load() override
    {
        if (!search_form::Load())
            return false;
        auto db = dataSession().openDatabase(m_path, peopleSchema());
        if (!db || !dataSession().openTable(**db, QStringLiteral("People")))
            return false;
        return bool(people()->SetOrder(QStringLiteral("NAME")));
    }
    void createControls() override
    {
        setGeometry(50, 50, 600, 500);
        grid = new tt::fw::base_searchgrid(this, QRect(10, 10, 580, 480));
        grid->nColumnCount = 2;
        grid->setRecordSource(QStringLiteral("People"));
        grid->setColumn(1, QStringLiteral("cName"), QStringLiteral("Name"), QStringLiteral("NAME"));
        grid->setColumn(2, QStringLiteral("iId"), QStringLiteral("Id"));
    }

private:
    QString m_path;
};

void BM_SearchKeystroke(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Workspace w(rows);
    if (!w.ready()) {
        state.SkipWithError("the database could not be made");
        return;
    }
    QTemporaryDir programFolder;
    tt::setFolders(tt::FolderGlobals::forProgramFolder(programFolder.path()));

    // A window opened and closed first, so that what the toolkit loads once is not counted.
    if (SearchWindow* warm = tt::fw::base_form::open<SearchWindow>(std::nullopt, w.path())) {
        QCoreApplication::processEvents();
        delete warm;
    }
    const long before = tt::bench::restartPeakRssKb();
    SearchWindow* window = tt::fw::base_form::open<SearchWindow>(std::nullopt, w.path());
    if (!window) {
        state.SkipWithError("the window could not be opened");
        return;
    }
    QCoreApplication::processEvents();
    const double openGrowthMb = double(tt::bench::peakRssKb() - before) / 1024.0;

    QSqlDatabase plainDb =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.plain"));
    plainDb.setDatabaseName(w.path());
    plainDb.open();
    QSqlQuery seek(plainDb);
    seek.prepare(QStringLiteral("SELECT key FROM plain WHERE key >= ? ORDER BY key LIMIT 1"));

    std::mt19937 pick(7);
    double ours = 0, theirs = 0;
    std::vector<double> ourTimes, theirTimes;
    for (auto _ : state) {
        const QString key = keyOf(int(pick() % unsigned(rows)) + 1);
        window->grid->txtSearchText->setText(key.left(key.size() - 1)); // code's value: no search
        window->grid->txtSearchText->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (key.back().unicode() - u'A'), Qt::NoModifier,
                        key.right(1));
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(window->grid->txtSearchText, &press);
        QCoreApplication::processEvents(); // the grid's repaint
        const double t = seconds(std::chrono::steady_clock::now() - t0);
        if (window->people()->Field(u"cName").text() != key)
            state.SkipWithError("the grid did not reach the key");

        const auto q0 = std::chrono::steady_clock::now();
        seek.addBindValue(key);
        if (!seek.exec() || !seek.next() || seek.value(0).toString() != key)
            state.SkipWithError("the plain query did not find the key");
        const double q = seconds(std::chrono::steady_clock::now() - q0);
        theirs += q;
        theirTimes.push_back(q);
        seek.finish();
        ours += t;
        ourTimes.push_back(t);
        state.SetIterationTime(t);
    }
    using benchmark::Counter;
    state.counters["ours_ms"] = Counter(ours * 1000, Counter::kAvgIterations);
    state.counters["sqlite_ms"] = Counter(theirs * 1000, Counter::kAvgIterations);
    state.counters["median_ratio"] = tt::bench::median(ourTimes) / tt::bench::median(theirTimes);
    state.counters["open_peak_growth_MB"] = openGrowthMb;
    state.counters["rows_read_per_page"] = window->grid->grdSearch->model()->rowCount();
    state.SetLabel(std::to_string(rows) + " rows");

    // The sizes' results side by side, for the last line; medians, which the machine's other
    // work disturbs least.
    static std::map<int, std::pair<double, double>> seen; // rows: per keystroke, memory
    const double perKey = tt::bench::median(ourTimes);
    seen[rows] = {perKey, openGrowthMb};
    const std::string size = rows >= 100000 ? "100k" : "1k";
    tt::bench::reportRatio("keystroke_" + size + "/sqlite", perKey / tt::bench::median(theirTimes));
    if (seen.count(1000) && seen.count(100000)) {
        tt::bench::reportRatio("keystroke_100k/keystroke_1k", seen[100000].first / seen[1000].first, 2.0);
        tt::bench::reportRatio("open_memory_100k/open_memory_1k",
                               std::max(seen[100000].second, 0.1) / std::max(seen[1000].second, 0.1), 2.0);
    }

    window->Release();
    QCoreApplication::processEvents();
    delete window;
    seek = QSqlQuery();
    plainDb.close();
    plainDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench.plain"));
}
BENCHMARK(BM_SearchKeystroke)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return tt::bench::runWindowBenchmarks(argc, argv);
}
