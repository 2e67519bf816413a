// The registration request of 10,000 providers with 20,000 payer rows, and a response of
// 10,000 rows read and imported, each against a bare QXmlStreamWriter or QXmlStreamReader
// loop over the same values in the same run: the counters give the time ratio and the peak
// memory each side adds.

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"

#include "communications/RegistrationRequest.h"
#include "communications/RegistrationResponse.h"
#include "communications/TransporterDatabase.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/xml/XmlAdapter.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using tt::Value;
using tt::bench::peakRssKb;
using tt::bench::restartPeakRssKb;
using tt::bench::seconds;

constexpr int kProviders = 10000;
constexpr int kPayerRowsEach = 2;
const QString kResponse = QStringLiteral("12342026010201_EF.ERS");

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<tt::data::DataSession> session;
    QString inBox;

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

Fixture& fixture()
{
    static std::unique_ptr<Fixture> f;
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    tt::setFolders(tt::FolderGlobals::forProgramFolder(f->dir.path()));
    f->session = std::move(*tt::data::DataSession::create());
    auto db = tt::comm::openTransporter(*f->session);
    auto& providers = **f->session->openTable(**db, QStringLiteral("Providers"));
    auto& ids = **f->session->openTable(**db, QStringLiteral("ProviderIds"));
    (void)f->session->openTable(**db, QStringLiteral("SiteInfo"));
    (void)f->session->beginTransaction();
    for (int k = 1; k <= kProviders; ++k) {
        (void)providers.insertRow(
            {{QStringLiteral("iProviderId"), Value(k)},
             {QStringLiteral("cFirstName"), Value(QStringLiteral("FIRST%1").arg(k))},
             {QStringLiteral("cLastName"), Value(QStringLiteral("LAST%1").arg(k))},
             {QStringLiteral("cProviderType"), Value("D1")},
             {QStringLiteral("cTaxId"), Value(QStringLiteral("%1").arg(k, 9, 10, QChar(u'0')))},
             {QStringLiteral("cSSN"), Value("123-45-6789")},
             {QStringLiteral("cSpecialty"), Value("GP")},
             {QStringLiteral("cAddress1"), Value("1 MAIN ST")},
             {QStringLiteral("cCity"), Value("SPRINGFIELD")}});
        for (int p = 0; p < kPayerRowsEach; ++p)
            (void)ids.insertRow({{QStringLiteral("iProvIdId"), Value((k - 1) * kPayerRowsEach + p + 1)},
                                 {QStringLiteral("iProviderId"), Value(k)},
                                 {QStringLiteral("cPayorId"), Value(QStringLiteral("P%1").arg(p))},
                                 {QStringLiteral("cIdNum"), Value(QStringLiteral("ID%1-%2").arg(k).arg(p))},
                                 {QStringLiteral("cInsurance_Type"), Value("DE")}});
    }
    (void)f->session->endTransaction();
    f->inBox = f->path(QStringLiteral("InBox"));
    QDir().mkpath(f->inBox);
    return *f;
}

// The same elements as the request's provider and payer tables, from values already in
// memory: what writing the document costs with nothing else around it.
void bareWrite(const QString& path, const std::vector<std::vector<Value>>& providers,
               const std::vector<std::vector<Value>>& ids, const QStringList& providerColumns,
               const QStringList& idColumns)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("RegistrationRequest"));
    const auto rows = [&](const char* table, const std::vector<std::vector<Value>>& values,
                          const QStringList& columns) {
        for (const auto& row : values) {
            w.writeStartElement(QString::fromLatin1(table));
            for (qsizetype c = 0; c < columns.size(); ++c)
                w.writeTextElement(columns[c], row[size_t(c)].isNumber()
                                                   ? QString::number(qint64(row[size_t(c)].number()))
                                                   : row[size_t(c)].text());
            w.writeEndElement();
        }
    };
    rows("crsProviders", providers, providerColumns);
    rows("crsIdNumbers", ids, idColumns);
    w.writeEndElement();
    w.writeEndDocument();
}

// One side of a pair: its time over the iterations and the largest rise of the peak memory.
struct Side
{
    double total = 0;
    long peakKb = 0;

    // Runs the work once; its time.
    template <class Work> double run(Work&& work)
    {
        const long base = restartPeakRssKb();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double t = seconds(std::chrono::steady_clock::now() - t0);
        total += t;
        peakKb = std::max(peakKb, peakRssKb() - base);
        return t;
    }
};

void report(benchmark::State& state, const char* name, const Side& ours, const Side& bare)
{
    using benchmark::Counter;
    tt::bench::reportRatio(std::string(name) + "/bare_stream", ours.total / bare.total);
    state.counters["ours_s"] = Counter(ours.total, Counter::kAvgIterations);
    state.counters["bare_s"] = Counter(bare.total, Counter::kAvgIterations);
    state.counters["ours_per_bare"] = ours.total / bare.total;
    state.counters["ours_peak_MB"] = double(ours.peakKb) / 1024.0;
    state.counters["bare_peak_MB"] = double(bare.peakKb) / 1024.0;
}

void BM_CreateRegistrationFile(benchmark::State& state)
{
    Fixture& f = fixture();
    const QStringList providerColumns{QStringLiteral("isubprovid"), QStringLiteral("cfirst_name"),
                                      QStringLiteral("clast_name"), QStringLiteral("caddress1"),
                                      QStringLiteral("ccity"),      QStringLiteral("cssn"),
                                      QStringLiteral("ctaxid"),     QStringLiteral("cspecialtycode")};
    const QStringList idColumns{QStringLiteral("isubprovid"), QStringLiteral("cidnumber"),
                                QStringLiteral("cins_type"), QStringLiteral("cpayor_id")};
    Side ours, bare;
    for (auto _ : state) {
        tt::Result<tt::comm::RegistrationRequest> made;
        state.SetIterationTime(ours.run([&] {
            made = tt::comm::CreateRegistrationFile(*f.session, f.path(QStringLiteral("ours.ERQ")));
        }));
        if (!made || made->providers.size() != kProviders)
            state.SkipWithError("CreateRegistrationFile failed");

        // The bare loop gets its values read beforehand, outside its time.
        auto providers = tt::data::SelectValues(
            *f.session,
            QStringLiteral(
                "SELECT iProviderId, cFirstName, cLastName, cAddress1, cCity, cSSN, cTaxId, cSpecialty "
                "FROM Providers ORDER BY iProviderId"),
            {});
        auto ids = tt::data::SelectValues(
            *f.session,
            QStringLiteral("SELECT iProviderId, cIdNum, cInsurance_Type, cPayorId FROM ProviderIds"), {});
        bare.run([&] {
            bareWrite(f.path(QStringLiteral("bare.xml")), *providers, *ids, providerColumns, idColumns);
        });
    }
    report(state, "request_10k", ours, bare);
}

// A response of 10,000 rows, plain, in the fixture's folder; its path.
QString responseDocument(benchmark::State& state, Fixture& f)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RegistrationResponse>\n";
    for (int k = 1; k <= kProviders; ++k)
        doc += "  <crsEnrollmentRS>\n    <isubprovid>" + QByteArray::number(k) +
               "</isubprovid>\n    <cchproviderid>" + QByteArray::number(100000 + k) +
               "</cchproviderid>\n  </crsEnrollmentRS>\n";
    doc += "</RegistrationResponse>\n";
    const QString path = f.path(QStringLiteral("response.xml"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(doc) != doc.size())
        state.SkipWithError("cannot write the response");
    return path;
}

// The pairs of a response with a bare reader.
qsizetype bareRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QXmlStreamReader r(&file);
    std::vector<std::pair<QString, QString>> pairs;
    QString key;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == u"isubprovid")
            key = r.readElementText();
        else if (r.name() == u"cchproviderid")
            pairs.emplace_back(key, r.readElementText());
    }
    return qsizetype(pairs.size());
}

void BM_ReadResponse(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString plain = responseDocument(state, f);
    Side ours, bare;
    for (auto _ : state) {
        tt::Status loaded;
        tt::Result<tt::data::WorkArea*> cursor;
        state.SetIterationTime(ours.run([&] {
            tt::xml::XmlAdapter adapter;
            loaded = adapter.loadFile(plain);
            cursor = adapter.toCursor(
                *f.session, QStringLiteral("crsEnrollmentRS"),
                {tt::data::FieldDef::character(QStringLiteral("isubprovid"), 0).orNull(),
                 tt::data::FieldDef::character(QStringLiteral("cchproviderid"), 0).orNull()});
        }));
        if (!loaded || !cursor)
            state.SkipWithError("reading the response failed");
        else
            f.session->close(*cursor);
        qsizetype rows = 0;
        bare.run([&] { rows = bareRead(plain); });
        if (rows != kProviders)
            state.SkipWithError("the bare reader missed rows");
    }
    report(state, "read_10k", ours, bare);
}

void BM_ImportResponse(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString plain = responseDocument(state, f);
    const QString encrypted = f.path(QStringLiteral("response.EF"));
    auto crypt = tt::KRTCrypt::Create();
    crypt->SetSecretKey(QStringLiteral("12342026010201.ERS"));
    if (!crypt->EncryptFile(plain, encrypted, false))
        state.SkipWithError("cannot encrypt the response");
    QSet<qint64> requested;
    for (int k = 1; k <= kProviders; ++k)
        requested.insert(k);
    Side ours, bare;
    for (auto _ : state) {
        for (const QString& name : QDir(f.inBox).entryList(QDir::Files))
            QFile::remove(QDir(f.inBox).filePath(name));
        QFile::copy(encrypted, QDir(f.inBox).filePath(kResponse));
        QString reportText;
        tt::comm::ResponseImport import{requested, {}};
        state.SetIterationTime(ours.run([&] {
            tt::comm::ImportRegistrationResponseFile(*f.session, f.inBox, kResponse, reportText, import);
        }));
        if (reportText.count(QStringLiteral(" - ")) != 2 * kProviders)
            state.SkipWithError("the import did not list every provider");
        qsizetype rows = 0;
        bare.run([&] { rows = bareRead(plain); });
        if (rows != kProviders)
            state.SkipWithError("the bare reader missed rows");
    }
    report(state, "import_10k", ours, bare);
}

} // namespace

BENCHMARK(BM_CreateRegistrationFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ReadResponse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ImportResponse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tt::bench::runBenchmarks(argc, argv);
}
