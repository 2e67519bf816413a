#pragma once

#include "communications/ProvidersWindowState.h"
#include "libs/common/ui/base_searchgrid.h"
#include "libs/common/ui/query_combos.h"
#include "libs/common/ui/std_consoleform.h"
#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_lookup.h"
#include "libs/common/ui/std_recordbuttons.h"

#include <memory>
#include <optional>

namespace tt::comm {

// The providers window (form TTProviders): the practice's providers and their payer id
// numbers, searched, added, edited, saved and deleted, and registered with the clearinghouse
// it was opened for. A console data-entry window in a private data session; opened modally
// with the console id and the clearinghouse's iChId.
//
// Pages: 1 "Provider Selection" (search grid), 2 "Provider Information", 3 "Important
// Numbers", 4 "Provider ID's" (payer-id grid). While adding or editing, the pages saved
// together are the only ones open (providersPagesEnabled). A key typed into a text cell of
// the payer-id grid switches to EDIT without locking the pages.
class frmProviders : public fw::std_consoleform
{
    Q_OBJECT
public:
    explicit frmProviders(std::optional<qint64> tiCHId = std::nullopt);
    ~frmProviders() override;

    // The window's logic; there once the load step has run.
    ProvidersWindowState& state() { return *m_state; }

    // The record buttons' and the page-4 buttons' work.
    void addProvider();
    void saveProviders();
    void revertProviders();
    void DeleteData() override;
    void addProviderId();
    void deleteProviderId();
    void registerProviders();
    // The record buttons follow the mode, then the page locks.
    void SetButtons() override;

    fw::std_pageframe* pfMain = nullptr;
    fw::base_searchgrid* cntSearchGrid = nullptr;
    // Page 2
    fw::std_textbox* txtFirstName = nullptr;
    fw::std_textbox* txtMi = nullptr;
    fw::std_textbox* txtLastname = nullptr;
    fw::std_textbox* txtGeneration = nullptr;
    fw::std_textbox* txtDegree = nullptr;
    fw::std_textbox* txtAddress1 = nullptr;
    fw::std_textbox* txtAddress2 = nullptr;
    fw::std_textbox* txtCity = nullptr;
    fw::cmbstate* Cmbstate1 = nullptr;
    fw::std_textbox* txtZip = nullptr;
    fw::std_textbox* txtPhone = nullptr;
    fw::std_combobox* cmbSpecialty = nullptr;
    fw::cmbprovidertype* cboProvidertype = nullptr;
    // Page 3
    fw::std_textbox* txtTaxid = nullptr;
    fw::cmbtaxind* cmbTaxind = nullptr;
    fw::std_textbox* txtBSSubCode = nullptr;
    fw::std_textbox* txtDentlicno = nullptr;
    fw::std_textbox* txtChProvId = nullptr;
    fw::std_textbox* txtSSN = nullptr;
    fw::std_textbox* txtNPI = nullptr;
    // Page 4
    fw::std_de_grid* grdProviderIds = nullptr;
    fw::std_commandbutton* cmdAddProviderId = nullptr;
    fw::std_commandbutton* cmdDeleteProviderId = nullptr;
    // Below the pages
    fw::std_addbutton* cmdAdd = nullptr;
    fw::std_savebutton* cmdSave = nullptr;
    fw::std_revertbutton* cmdRevert = nullptr;
    fw::std_deletebutton* cmdDelete = nullptr;
    fw::std_exitbutton* Std_exitbutton1 = nullptr;
    fw::std_commandbutton* cmdRegisterProviders = nullptr;

protected:
    bool Load() override;
    void createControls() override;
    bool Init(std::optional<int> consoleId) override;
    void beforeTableUpdate(data::WorkArea& area) override;
    // A registration runs in this window's data session, inside its button's handler.
    bool closeRefused() override { return m_registering; }

private:
    void createSelectionPage();
    void createInformationPage();
    void createNumbersPage();
    void createProviderIdsPage();
    void pageActivated(int page);
    void cellKey(int column, QKeyEvent* key);
    bool askDelete(const QString& question);
    void step(const QString& method, const std::function<Status()>& work);

    std::optional<qint64> m_chId;
    std::unique_ptr<ProvidersWindowState> m_state;
    bool m_registering = false;
};

// Opens the window modally for its opener with console id 9999 and the clearinghouse's key,
// and waits until it has closed.
void openProvidersWindow(QWidget* opener, qint64 chId);

} // namespace tt::comm
