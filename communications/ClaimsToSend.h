#pragma once

#include "communications/FileListRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tt::comm {

class TavrelTransCore;

// A check box of the page: its value and whether the user can change it.
struct CheckBoxState
{
    bool value = false;
    bool enabled = true;
};

// A multi-select list of the page: its rows (FileListing), which are selected, and the
// current one.
struct FileListState : FileListing
{
    QList<bool> selected; // one per row
    int current = -1;     // -1: no current row
    bool enabled = true;

    int selectedCount() const;
    bool allSelected() const { return !rows.isEmpty() && selectedCount() == rows.size(); }
    void selectAll(bool select);
    // The selected rows' files, in row order.
    QStringList selectedPaths() const;
};

// The state of every control of the "Claims to Send" page.
struct ClaimsToSendState
{
    // False while no clearinghouse is found: nothing is listed and nothing can be used.
    bool available = false;

    FileListState lstClaimFiles;
    FileListState lstXRays;
    CheckBoxState chkSelectAllClaimFiles{false, true};
    CheckBoxState chkSelectAllXRayFiles{true, true};
    CheckBoxState chkSendClaims{false, false};
    CheckBoxState chkSendXRays{false, false};
    CheckBoxState chkRecieveReports{false, true};
    int ogDirective = 1;      // 1 "Live", 2 "Test"
    int ogPreSendProcess = 2; // 1 "Encrypt Data", 2 "Compress (Zip) Data"; never enabled
    bool cmdDeleteFileEnabled = false;
    bool cmdDeleteXRayFileEnabled = false;
    bool cmdModemSetupEnabled = false;
    bool cmdCommSessionEnabled = false;
};

// What the window does after Begin Session.
enum class SessionOutcome {
    NotRun,        // nothing was asked for, or the program could not be run
    Ran,           // page 1 again
    ReportsArrived // page 1, then "Reports Received": the InBox holds more than before
};

// The "Claims to Send" page without its widgets: the OutBox lists, the rules of its clicks
// and check boxes, deleting files and launching the clearinghouse's session program. The
// page widget forwards every user action here and shows state() afterwards.
class ClaimsToSend
{
public:
    explicit ClaimsToSend(TavrelTransCore& core);

    const ClaimsToSendState& state() const { return m_state; }

    // The page's activation: intake of claim files and images, then the OutBox lists.
    void Activate();
    // After the clearinghouse selection: the pre-send option, Modem Setup (dial-up only) and
    // Begin Session (FTP; dial-up when "<workstation>_COMM_SETTINGS.INI" is in the current
    // folder); all off while no clearinghouse is found.
    void clearinghouseChanged();
    // Image transfer not allowed: the image list and "Select All X-Ray Files" are disabled,
    // "Send X-Rays" unticked and disabled.
    void switchOffXRays();
    // The window's caption, for the titles of its alerts.
    void setAlertTitle(const QString& windowCaption) { m_windowCaption = windowCaption; }

    // The user changed a list's selection and current row by a click (or key).
    void claimListClicked(const QList<bool>& selected, int current);
    void imageListClicked(const QList<bool>& selected, int current);
    // The user ticked or cleared a "Select All" box.
    void selectAllClaimFilesClicked(bool ticked);
    void selectAllXRayFilesClicked(bool ticked);
    void setSendClaims(bool ticked);
    void setSendXRays(bool ticked);
    void setReceiveReports(bool ticked);
    void setDirective(int option);

    // Double-clicks: the current claim file in the editor, the current image in the
    // program registered for its type.
    void claimListDoubleClicked();
    void imageListDoubleClicked();

    // The delete buttons: ask, then delete on Yes.
    void deleteClaimFileClicked();
    void deleteXRayFileClicked();
    // Delete the selected rows' files from the OutBox, then run the activation.
    void DeleteClaimFiles();
    void DeleteXRayFiles();

    // The modem setup window closed: Begin Session is enabled, whatever was done there.
    void modemSetupClosed();

    // Begin Session: refuses when nothing is ticked, else RunCommSession; does nothing while
    // a session runs.
    SessionOutcome beginSessionClicked();
    // Runs the clearinghouse's session program with the page's choices, then the
    // activation (so the window only shows the pages); ReportsArrived when the InBox holds
    // more files than before. A program name the registry does not know, or a stored
    // password that cannot be read, is reported and nothing else happens. Never runs inside
    // a session that is running.
    SessionOutcome RunCommSession();
    // A session program runs (the page's handlers then do nothing, and the window stays open).
    bool sessionRunning() const { return m_sessionRunning; }

private:
    void clearLists();
    int inboxCount() const;

    TavrelTransCore& m_core;
    ClaimsToSendState m_state;
    bool m_sessionRunning = false;
    QString m_windowCaption = QStringLiteral("TavrelTran - File Transporter");
};

} // namespace tt::comm
