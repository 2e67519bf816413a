#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "programs/common/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tt::comm {

class TavrelTransCore;

// The pages of the main window's page frame, numbered from 1 as the frame numbers them.
enum MainPage : int {
    kClaimsToSendPage = 1,
    kReportsReceivedPage = 2,
    kArchivePage = 3,
    kSiteInfoPage = 4,
    kChInfoPage = 5,
    kSettingsPage = 6,
};
inline constexpr int kMainPageCount = 6;

// What SetButtons makes of the header and the page frame.
struct ButtonStates
{
    bool clearinghouseEnabled = true;
    std::array<bool, kMainPageCount> pageEnabled{}; // index 0 is page 1
    bool saveEnabled = false;
    bool revertEnabled = false;
};

// One row of a drop-down list: what it shows and the value it stands for.
struct ListChoice
{
    QString shown;
    QString value;
    bool operator==(const ListChoice&) const = default;
};

// The main window's own state without its widgets: version and caption, the edit mode with
// saving and reverting by page, the application INI the Settings page shows, the VPN
// shortcut and its reminder, and the rows of its drop-down lists. The window owns one beside
// its core and forwards to it.
class MainWindowState
{
public:
    explicit MainWindowState(TavrelTransCore& core);

    TavrelTransCore& core() const { return m_core; }

    QString cVersion = QStringLiteral("02.02.00");
    QString cVPNLinkFile; // full path of the VPN shortcut; "" when there is none
    int nVpnHandle = 0;   // 1 once the VPN hot key went out
    QString cIniFile;     // full path of the application INI; set by setIniFile()

    // The caller's version replaces cVersion only when it is text.
    void takeVersion(const Value& version);
    static QString baseCaption(); // "TavrelTran - File Transporter"
    QString caption() const;      // baseCaption() + " - v" + cVersion
    QString versionLabel() const; // "File Transporter - v" + cVersion

    // The numeric value of a list value: its leading number after blanks, 0 when none.
    static int numericValue(const QString& value);

    // The change handler of every bound control: "VIEW" becomes "EDIT". True when the mode
    // changed now (the window then runs SetButtons); a change in "EDIT" does nothing more.
    bool userChanged();
    // In "EDIT" the clearinghouse list is locked and only the active page can be used; in
    // "VIEW" everything is free. Save and Revert are enabled exactly in "EDIT".
    ButtonStates SetButtons(int activePage) const;

    // Saves what the active page changed: Site Info commits SiteInfo (every buffered row,
    // forced) and then writes DEFAULTS/CUSTOMERID and DEFAULTS/EXTERNAL_CLAIM_PATH from it;
    // Settings writes settingsText over cIniFile, whole; any other page commits ChInfo
    // (forced). The mode then becomes "VIEW". A failed commit is returned and keeps the mode
    // "EDIT" with the changes still pending, so the user can save again or revert. A failed
    // INI write leaves the file as it was, shows "Could not save to " + cIniFile until a
    // key or click, and still ends in "VIEW". Site Info values that siteInfoRefusal()
    // refuses are shown in a message; nothing is written and the mode stays "EDIT".
    [[nodiscard]] Status SaveData(int activePage, const QString& settingsText);
    // Why the Site Info page's values cannot be saved, or "": an external folder that holds
    // the program's own files (intakeFolderRefusal), or a claim path or customer id that the
    // application INI cannot hold.
    QString siteInfoRefusal() const;
    // Discards the pending changes of SiteInfo (Site Info) or ChInfo (any page but Site Info
    // and Settings; the Settings text is the window's to load again) and returns to "VIEW".
    [[nodiscard]] Status RevertData(int activePage);

    // The application INI: gcIniFileName + ".INI" in the program folder, the file the
    // settings store reads.
    void setIniFile();
    bool iniFileExists() const;
    // The whole text of cIniFile with "\n" line breaks; "" when it cannot be read.
    QString iniText() const;

    // The application INI's name as the settings store takes it.
    static Value iniName();
    // The settings the window reads as it opens, with their listed defaults; the start-up
    // seeds them with the rest, so that a first start writes the INI once.
    static std::vector<SettingRead> startSettings();

    // The site's name for the header, without surrounding blanks.
    QString siteName() const;

    // The rows of the drop-down lists, read into cursors of the window's session: the
    // clearinghouses in iChId order (cName shown, iChId as text the value), the state codes
    // (C_STATE) and the tax id types (crsTaxTypes: DESCRIPT shown, RETURNVAL trimmed).
    [[nodiscard]] Result<QList<ListChoice>> clearinghouses() const;
    [[nodiscard]] Result<QStringList> stateCodes() const;
    [[nodiscard]] Result<QList<ListChoice>> taxTypes() const;

    // Looks for the VPN shortcut: the first "*.lnk" of the program folder, in listing order,
    // whose name holds "vpn" in any letter case; cVPNLinkFile becomes its full path or "".
    void findVpnShortcut();
    // When cVPNLinkFile names an existing file, shows "Starting <path> ..." while the keys of
    // VPN_SHORTCUT go out through send; nVpnHandle becomes 1 when they did.
    void startVpn(const std::function<Status(const QString& keys)>& send);
    // The reminder the VPN timer shows; none without a shortcut.
    std::optional<QString> vpnReminder() const;

private:
    TavrelTransCore& m_core;
};

} // namespace tt::comm
