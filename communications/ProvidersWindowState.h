#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace tt::data {
class DataSession;
class Database;
class WorkArea;
} // namespace tt::data

namespace tt::comm {

// The providers window's pages, numbered as the window shows them.
enum ProvidersPage : int {
    kProviderSelection = 1,
    kProviderInformation = 2,
    kImportantNumbers = 3,
    kProviderIdsPage = 4,
};

// Which of the four pages take input: while adding or editing on page 4 only page 4, on any
// other page pages 2 and 3; in every other mode all four. Without a current provider pages
// 2 and 3 never do.
std::array<bool, 4> providersPagesEnabled(const QString& mode, int activePage, bool hasProvider);

// The providers window without its widgets: its tables in the window's data session, the
// clearinghouse it was opened for, and what its buttons do to the tables. The edit modes
// and the transactional save are the data-entry window's.
class ProvidersWindowState
{
public:
    explicit ProvidersWindowState(data::DataSession& session) : m_session(session) {}

    // The load step: the transporter database from the data folder (DATA/ under the current
    // folder when no start-up set it) and its eight tables, shared; Providers (in FIRSTNAME
    // order, on its first row) and ProviderIds (in ProviderId order) under table buffering.
    [[nodiscard]] Status Load();
    // The initialisation: the workstation as cUserId and in the caption, the clearinghouse of
    // that key with its InBox, OutBox and Log folders (created nowhere) and whether it
    // allows registration. A key no row has leaves the folders empty and registration off.
    void Init(qint64 tiCHId);

    QString caption() const { return m_caption; }
    bool registrationAvailable() const { return m_registration; }
    bool hasCurrentProvider() const;

    data::WorkArea& providers() const { return *m_providers; }
    data::WorkArea& providerIds() const { return *m_providerIds; }

    // The row that Add has just appended to Providers gets the next key and the site's
    // address, city, state, ZIP code and phone.
    [[nodiscard]] Status fillNewProvider();
    // Page 4: ProviderIds shows the current provider's rows (the filter follows whichever
    // provider is current), from its first row.
    [[nodiscard]] Status showProviderIds();
    // Page 1: a provider table past its end goes back to its first row.
    [[nodiscard]] Status backToFirstProvider();
    // Revert: a provider table past its end (the reverted row was new) goes to its last row.
    [[nodiscard]] Status backToLastProvider();
    // A payer-id row of the current provider with the next key, in the buffer; nothing
    // without a current provider.
    [[nodiscard]] Status addProviderId();
    // The current provider with its payer-id rows, or the current payer-id row, marked
    // deleted in the buffers (the caller saves).
    [[nodiscard]] Status deleteProvider();
    [[nodiscard]] Status deleteProviderId();
    // Save's edit stamps: the current Providers row from pages 1 to 3, the current
    // ProviderIds row from page 4.
    [[nodiscard]] Status stampForSave(int activePage, const QDateTime& now);
    // Just before a buffered table is written in the save's transaction: the keys of rows
    // added meanwhile by another workstation are made good (ProviderTables.h).
    void beforeTableUpdate(data::WorkArea& area);

    // Provider Registration: refused with a message while the window is editing or holds
    // pending changes; else runs "cmotherregistration" with Providers unbuffered, switched
    // back to table buffering afterwards in every case, and reads the current row again.
    // True when the program ran.
    bool registerProviders(bool editing);

    QString cUserId; // the workstation name, written into the edit stamps
    QString cInBoxFolder;
    QString cOutBoxFolder;
    QString cLogFolder;

private:
    data::DataSession& m_session;
    data::Database* m_db = nullptr;
    data::WorkArea* m_chInfo = nullptr;
    data::WorkArea* m_siteInfo = nullptr;
    data::WorkArea* m_providers = nullptr;
    data::WorkArea* m_providerIds = nullptr;
    QString m_caption = QStringLiteral("Providers");
    bool m_chFound = false;
    bool m_registration = false;
};

} // namespace tt::comm
