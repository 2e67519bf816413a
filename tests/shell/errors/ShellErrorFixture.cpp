#include "tests/shell/errors/ShellErrorFixture.h"

#include "libs/common/ErrorCommand.h"
#include "libs/common/RecordObject.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/SuiteSchema.h"
#include "shell/errors/ErrorLog.h"
#include "tests/support/ResultAsserts.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tt::shell {

namespace {

MachineInfo fixedMachine()
{
    MachineInfo m;
    m.freeDiskBytes = 1000000;
    m.screenHeight = 768;
    m.screenWidth = 1024;
    m.os = QStringLiteral("Test OS");
    m.runtimeVersion = QStringLiteral("Shell Demo 1.0");
    m.cpu = QStringLiteral("test cpu");
    m.video = QStringLiteral("offscreen");
    m.workstation = QStringLiteral("WS1 # tester");
    return m;
}

const data::TableSchema& visits()
{
    static const data::TableSchema s{
        QStringLiteral("Visits"), {data::FieldDef::integer(QStringLiteral("iVisit"))}, {}};
    return s;
}

} // namespace

Value DialogScript::answer(const std::vector<Value>& args)
{
    const int number = int(args.at(0).number());
    const bool offered = base_error_handler::offersRetry(number);
    shown.push_back(Shown{number, args.at(1).text(), int(args.at(2).number()), args.at(3).text(), offered});
    if (onShow)
        onShow(int(shown.size()));
    auto record = std::make_shared<fw::RecordObject>();
    if (presses.empty()) {
        ADD_FAILURE() << "the error dialog opened once more than expected for error " << number;
        return Value::object(record);
    }
    const Press press = presses.front();
    presses.pop_front();
    record->setProperty(QStringLiteral("lRetry"), Value(press == Press::Retry && offered));
    record->setProperty(QStringLiteral("cMessage"), Value(press == Press::Close ? QString() : typed));
    return Value::object(record);
}

void TestApp::KillApp()
{
    ++kills;
    os::processControl().terminate(0);
}

Moment::Moment(bool withApp)
    : errorWindow(QStringLiteral("Error"),
                  [this](QObject*, const std::vector<Value>& args) { return dialog.answer(args); }),
      m_machine(fixedMachine())
{
    setMachineInfoSource(&m_machine);
    if (withApp) {
        app = std::make_unique<TestApp>();
        setApplicationObject(app.get());
    }
}

Moment::~Moment()
{
    handler.reset();
    fw::setErrorCommand({});
    setMachineInfoSource(nullptr);
    setApplicationObject(nullptr);
    EXPECT_TRUE(dialog.presses.empty())
        << dialog.presses.size() << " presses of the error dialog left unused";
}

void Moment::start(bool withHandler, bool development)
{
    if (!withHandler)
        return;
    handler = std::make_unique<base_error_handler>();
    handler->ilDevelopmentMode = development;
    ASSERT_TRUE(handler->Init());
    ASSERT_EQ(goErrorHandler(), handler.get());
}

std::vector<int> Moment::retryPauses() const
{
    static const QRegularExpression form(QStringLiteral("^Error Handler Access Retry => (\\d+) \\.\\.\\.$"));
    std::vector<int> counts;
    for (const auto& i : ui.interactions()) {
        if (i.kind != ui::ScriptedUserInterface::Kind::WaitWindow)
            continue;
        const auto match = form.match(i.text);
        if (!match.hasMatch())
            continue;
        EXPECT_EQ(i.waitMode, ui::WaitMode::Timeout);
        EXPECT_EQ(i.timeout, std::chrono::milliseconds(5000));
        counts.push_back(match.captured(1).toInt());
    }
    return counts;
}

int Moment::loggedRows() const
{
    auto session = data::DataSession::create();
    if (!session)
        return -1;
    ErrorLog log(**session, folders().gcStartupFolder);
    if (!QFileInfo::exists(log.path()))
        return 0;
    auto area = data::openFreeTable(**session, log.path(), ErrorLog::schema(), {}, data::MissingFile::Never);
    if (!area)
        return -1;
    auto count = (*area)->RecCount();
    return count ? int(*count) : -1;
}

LoggedRow Moment::lastRow() const
{
    LoggedRow row;
    auto session = data::DataSession::create();
    if (!session)
        return row;
    ErrorLog log(**session, folders().gcStartupFolder);
    auto area = data::openFreeTable(**session, log.path(), ErrorLog::schema(), {}, data::MissingFile::Never);
    if (!area || !(*area)->GoBottom())
        return row;
    const data::WorkArea& a = **area;
    row.errorCode = int(a.Field(u"ErrorCode").number());
    row.message = a.Field(u"Message").text();
    row.userId = a.Field(u"UserId").text();
    row.userMsg = a.Field(u"UserMsg").text();
    row.lineNumber = int(a.Field(u"LineNumber").number());
    row.program = a.Field(u"Program").text();
    row.sysInfo = a.Field(u"SysInfo").text();
    return row;
}

void Lock::take()
{
    const QString path = m_moment.folder.file(QStringLiteral("Shared.db"));
    if (!m_writer) {
        auto writer = data::DataSession::create(data::SessionOptions{50});
        ASSERT_OK(writer);
        m_writer = std::move(*writer);
        ASSERT_OK(data::openFreeTable(*m_writer, path, visits()));
    }
    auto holder = data::DataSession::create();
    ASSERT_OK(holder);
    m_holder = std::move(*holder);
    ASSERT_OK(data::openFreeTable(*m_holder, path, visits()));
    ASSERT_OK(m_holder->beginTransaction());
}

void Lock::release()
{
    if (m_holder)
        (void)m_holder->rollbackTransaction();
    m_holder.reset();
}

Status Lock::write()
{
    if (!m_writer)
        return fail(QStringLiteral("no table"), 1);
    auto added =
        m_writer->workArea(QStringLiteral("Visits"))->insertRow({{QStringLiteral("iVisit"), Value(1)}});
    if (!added)
        return tl::unexpected(added.error());
    return {};
}

MachineInfo ThrowingMachineInfo::read() const
{
    throw std::runtime_error("the machine cannot be read");
}

void writeSiteRow(const std::vector<std::pair<QString, Value>>& values)
{
    ASSERT_OK(ensureCommonDatabase());
    auto session = data::DataSession::create();
    ASSERT_OK(session);
    auto db = (*session)->openDatabase(commonDatabasePath(), commonSchema());
    ASSERT_OK(db);
    auto site = (*session)->openTable(**db, QStringLiteral("SiteInfo"));
    ASSERT_OK(site);
    if ((*site)->Eof())
        ASSERT_OK((*site)->AppendBlank());
    ASSERT_OK((*site)->Replace(values));
    FolderGlobals g = folders();
    g.siteDatabase = commonDatabasePath();
    setFolders(g);
}

std::vector<int> upTo(int n)
{
    std::vector<int> counts;
    for (int i = 1; i <= n; ++i)
        counts.push_back(i);
    return counts;
}

} // namespace tt::shell
