#pragma once

#include "communications/ui/RecordBinding.h"

#include <QWidget>

#include <functional>

namespace tt::fw {
class ql_combobox;
class ql_pageframe;
} // namespace tt::fw

namespace tt::comm {

class MainWindowState;
class TavrelTransCore;

// Page 5 of the main window, "CH Info": the ChInfo row of the clearinghouse chosen in the
// header. Controls by object name: txtName, txtAddress1, txtCity, cboState, txtZip, txtPhone,
// cboCommType, the tabless page frame pfInfo (1 dial-up: txtPhoneNumber, txtUserName,
// txtPassword, txtDialupProc; 2 FTP: txtUserName, txtPassword, txtProcess, txtFTPSite, the
// four txtFTP...Folder boxes, txtRegistrationFolder, txtRegistrationProcess), txtPGPKeyName,
// chkEncrypt, chkAllowRegistration. While no clearinghouse is found there is no row to edit
// and the controls are disabled. Every change the user makes runs onUserChange first.
class ChInfoPage : public QWidget
{
    Q_OBJECT
public:
    ChInfoPage(TavrelTransCore& core, const MainWindowState& state, std::function<void()> onUserChange,
               QWidget* parent = nullptr);

    // Shows the sub-page of the row's connection type (1 dial-up, any other FTP), then the row.
    void Activate();
    void refresh();

    fw::ql_pageframe* pfInfo() const { return m_pfInfo; }

private:
    void showConnectionType(int nCommType);

    TavrelTransCore& m_core;
    RecordBinder m_binder;
    fw::ql_combobox* m_commType;
    fw::ql_pageframe* m_pfInfo;
};

} // namespace tt::comm
