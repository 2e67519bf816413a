#include "communications/TavrelTransCore.h"

#include "communications/Startup.h"
#include "communications/TransporterDatabase.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/Globals.h"

#include <QDir>

#include <tuple>

namespace tt::comm {

TavrelTransCore::TavrelTransCore() = default;
TavrelTransCore::~TavrelTransCore() = default;

Status TavrelTransCore::Load()
{
    useCurrentFolderWhenNoDataFolder();
    m_session = takeStartupSession();
    if (!m_session) {
        auto session = data::DataSession::create();
        if (!session)
            return tl::unexpected(session.error());
        m_session = std::move(*session);
    }
    auto db = openTransporter(*m_session);
    if (!db)
        return tl::unexpected(db.error());
    m_db = *db;

    // Each table is opened on its first row (ChInfo's in ChId order), where the window starts.
    auto open = [&](const char* name, const QString& order, data::WorkArea*& area) -> Status {
        auto opened = m_session->openTable(*m_db, QString::fromLatin1(name), {}, order);
        if (!opened)
            return tl::unexpected(opened.error());
        area = *opened;
        return {};
    };
    for (auto [name, order, area] :
         {std::tuple{"ChInfo", QStringLiteral("ChId"), &m_chInfo},
          std::tuple{"SiteInfo", QString(), &m_siteInfo}, std::tuple{"States", QString(), &m_states},
          std::tuple{"Batches", QString(), &m_batches}}) {
        if (auto s = open(name, order, *area); !s)
            return s;
    }
    if (auto s = m_chInfo->SetBuffering(data::BufferMode::Table); !s)
        return s;
    return m_siteInfo->SetBuffering(data::BufferMode::Row);
}

bool TavrelTransCore::SetCommProperties(int iChId)
{
    auto found = m_chInfo->Locate(
        [iChId](const data::RecordView& row) { return int(row.field(u"iChId").number()) == iChId; });
    if (!found || !*found) {
        m_found = false;
        return false;
    }
    auto tree = ClaimsFolderTree::forClearinghouse(m_chInfo->Field(u"cName").text(), QDir::currentPath());
    if (!tree) {
        m_found = false;
        return false;
    }
    m_folders = *tree;
    m_found = true;
    // A folder that cannot be made shows up as a failed copy later, as a removed one does.
    (void)m_folders.createMissing();
    return true;
}

bool TavrelTransCore::isDialUp() const
{
    return m_found && int(m_chInfo->Field(u"nCommType").number()) == 1;
}

QString TavrelTransCore::commTypeText() const
{
    if (!m_found)
        return {};
    return isDialUp() ? QStringLiteral("DIAL-UP") : QStringLiteral("FTP");
}

} // namespace tt::comm
