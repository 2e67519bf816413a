// CheckForErrors over 1,000 and 10,000 claims of 5 lines each, with 20 waiting and 20 of
// today's archived claim files of 500 records, the report built but not rendered; against
// one plain SQL join reading the same rows in the same session and run. The counters give
// both times and their ratio, and how far this process's peak memory rose for each size;
// the last line holds the 10,000 claims' rise over the 1,000 claims' (goal: at most 2).

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/NetworkIdentity.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"
#include "suite/checkforerrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kLines = 5;
constexpr int kFiles = 20;
constexpr int kRecords = 500;

using tt::Value;

// The preview is asked for and closed at once, unrendered.
class NoPreview : public tt::ui::ScriptedUserInterface
{
public:
    NoPreview() : ScriptedUserInterface([](const QString&) {}) {}
    tt::Result<bool> printDocument(const tt::ui::PrintJob&, tt::ui::PrintMode) override { return false; }
};

class Practice
{
public:
    explicit Practice(int claims) : m_claims(claims)
    {
        tt::setFolders(tt::FolderGlobals::forProgramFolder(m_dir.path()));
        QDir::setCurrent(m_dir.path());
        tt::suiteGlobals().gcPracPath = m_dir.filePath(QStringLiteral("PRACTICES/"));
        auto session = tt::data::DataSession::create();
        m_ready = session && tt::ensureCommonDatabase() && tt::ensurePracticeDatabase(1);
        if (!m_ready)
            return;
        m_session = std::move(*session);
        m_ready = tt::OpenPractice(*m_session, 1) && addRows() && writeFiles();
    }

    bool ready() const { return m_ready; }
    tt::data::DataSession& session() { return *m_session; }

private:
    bool add(const QString& table, const tt::data::FieldValues& values)
    {
        auto area = tt::practiceTable(*m_session, table);
        return area && (*area)->insertRow(values);
    }

    bool addRows()
    {
        if (!m_session->beginTransaction())
            return false;
        bool ok = add(QStringLiteral("Providers"),
                      {{QStringLiteral("ProviderId"), 4}, {QStringLiteral("ChProvId"), "CH4"}}) &&
                  add(QStringLiteral("Insurers"), {{QStringLiteral("InscoId"), 3},
                                                   {QStringLiteral("PayorId"), "12345"},
                                                   {QStringLiteral("nValPolIdLen1"), 9},
                                                   {QStringLiteral("cPolicyIdEditType"), "N"},
                                                   {QStringLiteral("nLineLimit"), 10}}) &&
                  add(QStringLiteral("ProcCodes"), {{QStringLiteral("ProcCode"), "D2150"},
                                                    {QStringLiteral("lReq_Tooth"), true},
                                                    {QStringLiteral("lReq_Surface"), true},
                                                    {QStringLiteral("nReq_Surfaces"), 2},
                                                    {QStringLiteral("cSurface_Qualifier"), "="}});
        for (int id = 1; ok && id <= m_claims; ++id) {
            ok = add(QStringLiteral("Patients"),
                     {{QStringLiteral("PatientId"), id},
                      {QStringLiteral("AccountNum"), QStringLiteral("A%1").arg(id)},
                      {QStringLiteral("FirstName"), "MARY"},
                      {QStringLiteral("LastName"), "SMITH"},
                      {QStringLiteral("Sex"), "F"},
                      {QStringLiteral("DOB"), QDate(1980, 5, 5)},
                      {QStringLiteral("RelSig"), true},
                      {QStringLiteral("PaySig"), true}}) &&
                 add(QStringLiteral("ClaimMaster"),
                     {{QStringLiteral("ClaimId"), id}, {QStringLiteral("PriSubId"), id}});
            for (int line = 1; ok && line <= kLines; ++line)
                ok =
                    add(QStringLiteral("ClaimDetail"), {{QStringLiteral("ClaimId"), id},
                                                        {QStringLiteral("TransId"), id},
                                                        {QStringLiteral("SeqId"), line},
                                                        {QStringLiteral("ProcCode"), "D2150"},
                                                        {QStringLiteral("Tooth"), "3"},
                                                        {QStringLiteral("Surface"), line == 5 ? "M" : "MO"}});
        }
        if (!ok || !m_session->endTransaction())
            return false;
        auto claims = tt::data::CreateCursor(*m_session, QStringLiteral("crsClaims"),
                                             tt::suite::claimSelectionFields());
        if (!claims || !m_session->beginTransaction())
            return false;
        for (int id = 1; ok && id <= m_claims; ++id)
            ok = bool((*claims)->insertRow({{QStringLiteral("lSelected"), true},
                                            {QStringLiteral("cPrimary_Claim_Type"), "D"},
                                            {QStringLiteral("ClaimId"), id},
                                            {QStringLiteral("ClaimNum"), QString::number(100000 + id)},
                                            {QStringLiteral("TransId"), id},
                                            {QStringLiteral("iPrimaryChId"), 1},
                                            {QStringLiteral("ProviderId"), 4},
                                            {QStringLiteral("PatientId"), id},
                                            {QStringLiteral("PriSubId"), id},
                                            {QStringLiteral("P_InscoId"), 3},
                                            {QStringLiteral("P_PolicyNum"), "123456789"},
                                            {QStringLiteral("Pos"), "1"},
                                            {QStringLiteral("FirstName"), "MARY"},
                                            {QStringLiteral("LastName"), "SMITH"}}));
        return ok && m_session->endTransaction();
    }

    // Claim numbers no claim has, so that the checks find them and change nothing.
    bool writeFiles()
    {
        const QString ch = m_dir.filePath(QStringLiteral("PRACTICES/Practice1/Claims/Vidora Divuvur/"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const std::pair<QString, QString> places[] = {
            {QStringLiteral("OutBox"), QStringLiteral("W")},
            {QStringLiteral("Archive/Claims"), QStringLiteral("S")}};
        for (const auto& [folder, letter] : places) {
            if (!QDir().mkpath(ch + folder))
                return false;
            for (int f = 0; f < kFiles; ++f) {
                QByteArray bytes;
                for (int r = 0; r < kRecords; ++r)
                    bytes += "CA0" + QByteArray(17, '.') + QByteArray::number(700000 + f * kRecords + r) +
                             QByteArray(200, ' ') + "\r\n";
                QFile file(
                    ch + folder +
                    QStringLiteral("/123456%1%2%3.DEN").arg(letter, today).arg(f, 2, 10, QLatin1Char('0')));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return false;
            }
        }
        return true;
    }

    int m_claims;
    QTemporaryDir m_dir;
    std::unique_ptr<tt::data::DataSession> m_session;
    bool m_ready = false;
};

std::map<int, double>& growthBySize()
{
    static std::map<int, double> growth;
    return growth;
}

void BM_CheckForErrors(benchmark::State& state)
{
    const int claims = int(state.range(0));
    double ours = 0, join = 0;
    long before = 0;
    double growthMb = 0;
    {
        Practice p(claims);
        if (!p.ready()) {
            state.SkipWithError("the practice could not be set up");
            return;
        }
        for (auto _ : state) {
            // The rise of the checks themselves: past what making the practice left, and
            // before the join holds its rows.
            before = tt::bench::restartPeakRssKb();
            const auto t0 = std::chrono::steady_clock::now();
            if (!tt::suite::CheckForErrors(p.session()))
                state.SkipWithError("the checks failed");
            const double t = tt::bench::seconds(std::chrono::steady_clock::now() - t0);
            growthMb = std::max(growthMb, double(tt::bench::peakRssKb() - before) / 1024.0);
            const auto t1 = std::chrono::steady_clock::now();
            auto rows =
                tt::data::SelectValues(p.session(),
                                       QStringLiteral("SELECT c.*, p.*, i.*, m.*, d.*, pc.* FROM crsClaims c "
                                                      "JOIN Patients p ON p.PatientId = c.PatientId "
                                                      "JOIN Insurers i ON i.InscoId = c.P_InscoId "
                                                      "JOIN ClaimMaster m ON m.ClaimId = c.ClaimId "
                                                      "JOIN ClaimDetail d ON d.ClaimId = c.ClaimId "
                                                      "LEFT JOIN ProcCodes pc ON pc.ProcCode = d.ProcCode"),
                                       {});
            join += tt::bench::seconds(std::chrono::steady_clock::now() - t1);
            if (!rows || rows->size() != size_t(claims * kLines))
                state.SkipWithError("the join did not read every line");
            ours += t;
            state.SetIterationTime(t);
        }
        auto rejected = tt::data::SelectValues(
            p.session(), QStringLiteral("SELECT COUNT(*) FROM crsClaims WHERE lPassed = 0"), {});
        if (!rejected || int(rejected->front().front().number()) != claims)
            state.SkipWithError("every claim should be rejected for its fifth line");
    }
    using benchmark::Counter;
    growthBySize()[claims] = growthMb;
    state.counters["checks_s"] = Counter(ours, Counter::kAvgIterations);
    state.counters["join_s"] = Counter(join, Counter::kAvgIterations);
    state.counters["time_ratio"] = ours / join;
    state.counters["peak_growth_MB"] = growthMb;
    tt::bench::reportRatio("checks_" + std::to_string(claims) + "/join", ours / join);
    if (growthBySize().count(1000) && growthBySize().count(10000))
        tt::bench::reportRatio("memory_10000/1000",
                               growthBySize()[10000] / std::max(growthBySize()[1000], 0.1), 2.0);
}

} // namespace

BENCHMARK(BM_CheckForErrors)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tt::os::setNetworkIdentity(QStringLiteral("BENCH # bench"));
    NoPreview ui;
    const tt::ui::ScopedUserInterface installed(ui);
    const int result = tt::bench::runBenchmarks(argc, argv);
    tt::data::closeDefaultDataSession();
    return result;
}
