#pragma once

#include "communications/ui/RecordBinding.h"

#include <QWidget>

#include <functional>

namespace tt::fw {
class ql_checkbox;
class ql_combobox;
class ql_commandbutton;
class ql_container;
} // namespace tt::fw

namespace tt::comm {

class MainWindowState;
class TavrelTransCore;

// Page 4 of the main window, "Site Info": the one SiteInfo row. Controls by object name:
// in the group "Additional Information" txtExternalClaimPath, cmdGetExtClaimPath, txtXRayPath,
// cmdGetXRayPath, chkArchiveClaimFiles, chkArchiveXRayFiles; then txtName, txtAddress1,
// txtAddress2, txtCity, cboState, txtZip, txtPhone, txtCustomerId, cmdProviders, txtContact,
// txtEmail, txtTaxId, txtNPI, cboTaxType. Every change the user makes runs onUserChange first.
class SiteInfoPage : public QWidget
{
    Q_OBJECT
public:
    SiteInfoPage(TavrelTransCore& core, const MainWindowState& state, std::function<void()> onUserChange,
                 QWidget* parent = nullptr);

    // Shows the site row again.
    void Activate();
    void refresh();

    // The "..." buttons: a folder picker starting at the box's trimmed text; a chosen folder
    // becomes the box's value as if typed, and the focus moves to the box's archive check box.
    void pickExternalClaimPath();
    void pickXRayPath();

signals:
    // "Providers" was pressed: the window opens the providers window.
    void providersWanted();

private:
    void pickFolder(QLineEdit* box, QWidget* next, const QString& caption);

    RecordBinder m_binder;
    fw::ql_container* m_additional;
    RecordTextBox* m_externalClaimPath;
    RecordTextBox* m_xrayPath;
    fw::ql_checkbox* m_archiveClaims;
    fw::ql_checkbox* m_archiveXRays;
};

} // namespace tt::comm
