#include "communications/ProvidersWindowState.h"

#include "communications/ClaimsFolderTree.h"
#include "communications/ProviderTables.h"
#include "communications/SessionPrograms.h"
#include "communications/StoredPassword.h"
#include "communications/TransporterDatabase.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QLoggingCategory>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcProviders, "tt.transport.providers")

const QString kProgram = QStringLiteral("cmotherregistration");

QString stored(const data::WorkArea& area, QStringView field)
{
    return trimTrailingBlanks(area.Field(field).text());
}

} // namespace

std::array<bool, 4> providersPagesEnabled(const QString& mode, int activePage, bool hasProvider)
{
    std::array<bool, 4> enabled{true, true, true, true};
    if (mode == u"ADD" || mode == u"EDIT") {
        const bool onPayerIds = activePage == kProviderIdsPage;
        enabled = {false, !onPayerIds, !onPayerIds, onPayerIds};
    }
    if (!hasProvider)
        enabled[1] = enabled[2] = false;
    return enabled;
}

Status ProvidersWindowState::Load()
{
    useCurrentFolderWhenNoDataFolder();
    auto db = openTransporter(m_session);
    if (!db)
        return tl::unexpected(db.error());
    m_db = *db;
    data::WorkArea* others = nullptr; // States, Lookups, SpecCodes and Batches: the lists read them
    const std::pair<const char*, data::WorkArea**> tables[] = {
        {"ChInfo", &m_chInfo},       {"SiteInfo", &m_siteInfo},      {"States", &others},
        {"Lookups", &others},        {"SpecCodes", &others},         {"Batches", &others},
        {"Providers", &m_providers}, {"ProviderIds", &m_providerIds}};
    for (const auto& [table, area] : tables) {
        auto opened = m_session.openTable(*m_db, QString::fromLatin1(table));
        if (!opened)
            return tl::unexpected(opened.error());
        *area = *opened;
    }
    for (Status s : {m_chInfo->SetOrder(QStringLiteral("ChId")), m_siteInfo->GoTop(),
                     m_providerIds->SetBuffering(data::BufferMode::Table),
                     m_providerIds->SetOrder(QStringLiteral("ProviderId")),
                     m_providers->SetBuffering(data::BufferMode::Table),
                     m_providers->SetOrder(QStringLiteral("FIRSTNAME")), m_providers->GoTop()}) {
        if (!s)
            return s;
    }
    m_session.select(m_providers);
    return {};
}

void ProvidersWindowState::Init(qint64 tiCHId)
{
    cUserId = workstationName();
    m_caption = QStringLiteral("Providers for: ") + trimBlanks(m_siteInfo->Field(u"cSiteName").text()) +
                QStringLiteral(" [") + cUserId + u']';
    auto found = m_chInfo->Seek(Value(tiCHId), data::SeekMode::Exact);
    m_chFound = found && *found;
    if (m_chFound) {
        if (auto tree =
                ClaimsFolderTree::forClearinghouse(m_chInfo->Field(u"cName").text(), QDir::currentPath())) {
            cInBoxFolder = tree->cInBoxFolder;
            cOutBoxFolder = tree->cOutBoxFolder;
            cLogFolder = tree->cLogFolder;
        }
        m_registration = m_chInfo->Field(u"lAllowRegistration").logical() && !cOutBoxFolder.isEmpty();
    }
    m_session.select(m_providers);
}

bool ProvidersWindowState::hasCurrentProvider() const
{
    return !m_providers->Eof();
}

Status ProvidersWindowState::fillNewProvider()
{
    auto key = nextProviderKey(*m_providers);
    if (!key)
        return tl::unexpected(key.error());
    data::FieldValues values{{QStringLiteral("iProviderId"), Value(*key)}};
    for (const char* field : {"cAddress1", "cAddress2", "cCity", "cState", "cZip", "cPhone"})
        values.emplace_back(QString::fromLatin1(field), m_siteInfo->Field(QString::fromLatin1(field)));
    return m_providers->Replace(values);
}

Status ProvidersWindowState::showProviderIds()
{
    data::WorkArea* providers = m_providers;
    m_providerIds->SetFilter([providers](const data::RecordView& row) {
        return !providers->Eof() &&
               row.field(u"iProviderId").number() == providers->Field(u"iProviderId").number();
    });
    m_session.select(m_providerIds);
    return m_providerIds->GoTop();
}

Status ProvidersWindowState::backToFirstProvider()
{
    m_session.select(m_providers);
    return m_providers->Eof() ? m_providers->GoTop() : Status();
}

Status ProvidersWindowState::backToLastProvider()
{
    return m_providers->Eof() ? m_providers->GoBottom() : Status();
}

Status ProvidersWindowState::addProviderId()
{
    if (!hasCurrentProvider())
        return {};
    auto key = nextProviderIdKey(*m_providerIds);
    if (!key)
        return tl::unexpected(key.error());
    const Value provider = m_providers->Field(u"iProviderId");
    if (auto s = m_providerIds->AppendBlank(); !s)
        return s;
    return m_providerIds->Replace(
        {{QStringLiteral("iProvIdId"), Value(*key)}, {QStringLiteral("iProviderId"), provider}});
}

Status ProvidersWindowState::deleteProvider()
{
    if (!hasCurrentProvider())
        return {};
    return comm::deleteProvider(*m_providers, *m_providerIds);
}

Status ProvidersWindowState::deleteProviderId()
{
    if (!hasCurrentProvider() || m_providerIds->Eof())
        return {};
    return m_providerIds->Delete();
}

Status ProvidersWindowState::stampForSave(int activePage, const QDateTime& now)
{
    data::WorkArea& table = activePage == kProviderIdsPage ? *m_providerIds : *m_providers;
    if (table.Eof())
        return {};
    return stampRow(table, now, cUserId);
}

void ProvidersWindowState::beforeTableUpdate(data::WorkArea& area)
{
    if (Status s = renumberAddedRows(area, m_providerIds); !s)
        qCWarning(lcProviders).noquote() << "The keys of new rows could not be checked:" << s.error().message;
}

bool ProvidersWindowState::registerProviders(bool editing)
{
    if (!m_registration)
        return false;
    if (editing || m_providers->HasPendingChanges() || m_providerIds->HasPendingChanges()) {
        (void)ui::current().messageBox(
            QStringLiteral("Please Save or Revert your changes before registering providers."),
            ui::kButtonsOk + ui::kIconStop, QStringLiteral("Registration Alert!"));
        return false;
    }
    const RegistrationProgram* found = sessionPrograms().findRegistration(kProgram);
    if (!found) {
        alertCannotRunProgram(kProgram);
        return false;
    }
    auto password = revealPassword(m_chInfo->Field(u"cFTP_Password").text());
    if (!password) {
        alertCannotRunProgram(kProgram, kPasswordUnreadable);
        return false;
    }
    RegistrationArgs args;
    args.tnPracticeId = 1;
    args.tcFTPSite = stored(*m_chInfo, u"cFTP_Site");
    args.tcFTPRegistrationFolder = stored(*m_chInfo, u"cFTP_Reg_Folder");
    args.tcUserName = m_chInfo->Field(u"cFTP_UserName").text();
    args.tcPassword = *password;
    args.tcCustomerId = stored(*m_siteInfo, u"cCustomerId");
    args.tcInboxFolder = cInBoxFolder;
    args.tcOutboxFolder = cOutBoxFolder;
    args.tcLogFolder = cLogFolder;

    // The import's writes reach the table at once; no pending change is in the way.
    if (Status s = m_providers->SetBuffering(data::BufferMode::None); !s) {
        qCWarning(lcProviders).noquote() << "No registration:" << s.error().message;
        return false;
    }
    RegistrationContext context{m_session};
    const RegistrationProgram program = *found; // the registry may change while it runs
    program(args, context);
    if (Status s = m_providers->SetBuffering(data::BufferMode::Table); !s)
        qCWarning(lcProviders).noquote() << "Providers stay unbuffered:" << s.error().message;
    // The ids the import wrote show, and the next save starts from the rows as stored.
    if (Status s = m_providers->refresh(); !s)
        (void)m_providers->GoTop();
    m_session.select(m_providers);
    return true;
}

} // namespace tt::comm
