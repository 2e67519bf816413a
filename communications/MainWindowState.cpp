/*
 * Holds what the main window shows and decides, apart from the controls: captions, edit mode,
 * enabled buttons, saving and reverting a page, the application INI as text, the choices of its
 * lists and the VPN shortcut. The edit mode lives in the core as VIEW or EDIT; userChanged enters
 * EDIT, and SaveData or RevertData return to VIEW. SetButtons derives its answer from that mode,
 * so it has to be asked again after each change. setIniFile has to run before the INI text is read
 * or saved, and findVpnShortcut before startVpn and vpnReminder.
 */
#include "communications/MainWindowState.h"

#include "communications/ClaimIntake.h"
#include "communications/TavrelTransCore.h"
#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/FolderListing.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/SettingsKeys.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "tt.comm.window")

const QString kView = QStringLiteral("VIEW");
const QString kEdit = QStringLiteral("EDIT");

// Runs a query into a cursor of the session and hands each row to take, all rows read
// together, leaving the session's selected work area as it was.
Status readRows(data::DataSession& session, const QString& sql, const std::vector<Value>& values,
                const QString& cursor, const std::function<void(const data::RecordView&)>& take)
{
    data::WorkArea* selected = session.selected();
    auto rows = data::SelectIntoCursor(session, sql, values, cursor);
    // Put back before the result is looked at, so that a failed query restores the selected work
    // area too.
    session.select(selected);
    if (!rows)
        return tl::unexpected(rows.error());
    return (*rows)->Scan(take);
}

} // namespace

MainWindowState::MainWindowState(TavrelTransCore& core) : m_core(core) {}

void MainWindowState::takeVersion(const Value& version)
{
    // A value that is not text leaves the version as it was.
    if (const std::optional<QString> text = version.asText())
        cVersion = *text;
}

QString MainWindowState::baseCaption()
{
    return QStringLiteral("TavrelTran - File Transporter");
}

QString MainWindowState::caption() const
{
    return baseCaption() + QStringLiteral(" - v") + cVersion;
}

QString MainWindowState::versionLabel() const
{
    return QStringLiteral("File Transporter - v") + cVersion;
}

// Reads the leading whole number of a text and gives 0 when there is none: " 12abc" gives 12, "-7"
// gives -7, "abc" and a lone "-" give 0. A number too large for an int gives 0 as well, because
// toInt then reports failure.
int MainWindowState::numericValue(const QString& value)
{
    const QString t = trimBlanks(value);
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+'))
        ++end;
    // isDigit also accepts the digits of other scripts; the limit of 128 ends the number at the
    // first of those.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    bool ok = false;
    const int n = t.left(end).toInt(&ok);
    return ok ? n : 0;
}

// True only for the change that starts the editing; later changes find the mode already at EDIT
// and return false.
bool MainWindowState::userChanged()
{
    if (m_core.cEditMode != kView)
        return false;
    m_core.cEditMode = kEdit;
    return true;
}

ButtonStates MainWindowState::SetButtons(int activePage) const
{
    ButtonStates b;
    const bool editing = m_core.editing();
    b.clearinghouseEnabled = !editing;
    // Pages count from 1 and the array from 0. While page 2 is edited only pageEnabled[1] is true,
    // which keeps the user on the page whose changes are still open.
    for (int page = 1; page <= kMainPageCount; ++page)
        b.pageEnabled[size_t(page - 1)] = !editing || page == activePage;
    b.saveEnabled = editing;
    b.revertEnabled = editing;
    return b;
}

Value MainWindowState::iniName()
{
    return Value(folders().gcIniFileName);
}

std::vector<SettingRead> MainWindowState::startSettings()
{
    // The reports page reads the initialisation vector as the window opens, so it is seeded
    // with the rest rather than written a moment later in a second replacement of the file.
    return {SettingRead::listed(keys::LastChSelected), SettingRead::listed(keys::AllowXrayTransfer),
            SettingRead::listed(keys::AesIv)};
}

// Returns the first reason found against saving, or an empty text when there is none. SaveData
// asks before it commits, so a refusal leaves both the table and the INI untouched.
QString MainWindowState::siteInfoRefusal() const
{
    const data::WorkArea& site = m_core.siteInfo();
    const QString iniFile = QFileInfo(appIniPath(iniName()).value_or(QStringLiteral("TT.INI"))).fileName();
    for (auto [field, label] : {std::pair{u"cExternal_Claim_Path", "External Claim Path"},
                                std::pair{u"cExternal_XRay_Path", "XRay Path"}}) {
        const QString folder = trimBlanks(site.Field(field).text());
        // The three values go in with one arg call, which fills all places in a single pass; a
        // "%1" inside a folder name therefore stays as typed.
        if (const QString why = intakeFolderRefusal(folder); !why.isEmpty())
            return QStringLiteral("The %1 %2 cannot be saved: %3, which holds the program's own files.")
                .arg(QLatin1String(label), QDir::toNativeSeparators(folder), why);
    }
    // Both go into the application INI as well; a value it cannot hold would come back from
    // there changed at the next start.
    for (auto [field, label] : {std::pair{u"cExternal_Claim_Path", "External Claim Path"},
                                std::pair{u"cCustomerId", "Customer ID"}}) {
        // Taken untrimmed, because SaveData writes the field to the INI in that form. The XRay
        // path is not in this loop, since it is not written there.
        const QString value = site.Field(field).text();
        if (const QString why = ini::valueProblem(value); !why.isEmpty())
            return QStringLiteral("The %1 %2 cannot be saved: %3, and %4 must hold it too.")
                .arg(QLatin1String(label), value, why, iniFile);
    }
    return {};
}

Status MainWindowState::SaveData(int activePage, const QString& settingsText)
{
    if (activePage == kSiteInfoPage) {
        // A refusal has already been shown, so the call returns success, but the mode stays EDIT.
        // A caller that must know whether the data was saved has to look at the mode; an error
        // status comes only from a failed table update.
        if (const QString refused = siteInfoRefusal(); !refused.isEmpty()) {
            (void)ui::current().messageBox(refused, ui::kButtonsOk + ui::kIconExclamation,
                                           QStringLiteral("TavrelTran Alert!"));
            return {};
        }
        data::WorkArea& site = m_core.siteInfo();
        // The table goes first: if it cannot be updated, the two INI settings keep their old
        // values and still agree with it.
        if (auto committed = site.TableUpdate(true, true); !committed)
            return committed;
        writeSetting(keys::CustomerId, Value(site.Field(u"cCustomerId").text()), iniName());
        writeSetting(keys::ExternalClaimPath, Value(site.Field(u"cExternal_Claim_Path").text()), iniName());
    } else if (activePage == kSettingsPage) {
        if (auto written = ini::writeWholeText(cIniFile, settingsText); !written) {
            qCWarning(lcWindow) << "cannot save the application INI" << cIniFile << ":"
                                << written.error().message;
            ui::current().waitWindow(QStringLiteral("Could not save to ") + cIniFile,
                                     ui::WaitOptions::untilKeyOrClick());
        }
    } else {
        if (auto committed = m_core.chInfo().TableUpdate(true, true); !committed)
            return committed;
    }
    m_core.cEditMode = kView;
    return {};
}

// For the settings page only the mode changes here. The edited text is not kept in this class, and
// iniText gives the saved one back. A failed revert leaves the mode at EDIT.
Status MainWindowState::RevertData(int activePage)
{
    if (activePage == kSiteInfoPage) {
        if (auto reverted = m_core.siteInfo().TableRevert(true); !reverted)
            return reverted;
    } else if (activePage != kSettingsPage) {
        if (auto reverted = m_core.chInfo().TableRevert(true); !reverted)
            return reverted;
    }
    m_core.cEditMode = kView;
    return {};
}

void MainWindowState::setIniFile()
{
    // Without a path the name becomes empty, which iniFileExists takes as no file and iniText as
    // an empty text.
    cIniFile = appIniPath(iniName()).value_or(QString());
}

bool MainWindowState::iniFileExists() const
{
    return !cIniFile.isEmpty() && QFileInfo(cIniFile).isFile();
}

QString MainWindowState::iniText() const
{
    if (!iniFileExists())
        return {};
    const Result<QString> text = ini::readWholeText(cIniFile);
    if (!text) {
        qCWarning(lcWindow) << "cannot read the application INI" << cIniFile << ":" << text.error().message;
        return {};
    }
    QString lines = *text;
    // Pairs are replaced before single CRs. The other way round, "a\r\nb" would become "a", an
    // empty line and "b".
    return lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString MainWindowState::siteName() const
{
    return trimBlanks(m_core.siteInfo().Field(u"cSiteName").text());
}

Result<QList<ListChoice>> MainWindowState::clearinghouses() const
{
    // The list needs no cursor of its own: the rows are read straight into it.
    auto rows = data::SelectValues(m_core.session(),
                                   QStringLiteral("SELECT iChId, cName FROM ChInfo ORDER BY iChId"), {});
    if (!rows)
        return tl::unexpected(rows.error());
    QList<ListChoice> choices;
    // The query gives the id first, the choice takes the name first, hence at(1) before at(0). The
    // cast to an integer keeps the id in plain digits.
    for (const std::vector<Value>& row : *rows)
        choices << ListChoice{row.at(1).text(), QString::number(qint64(row.at(0).number()))};
    return choices;
}

Result<QStringList> MainWindowState::stateCodes() const
{
    QStringList codes;
    auto read = readRows(m_core.session(), QStringLiteral("SELECT STATECODE FROM States ORDER BY STATECODE"),
                         {}, QStringLiteral("C_STATE"),
                         [&](const data::RecordView& row) { codes << row.field(u"STATECODE").text(); });
    if (!read)
        return tl::unexpected(read.error());
    return codes;
}

Result<QList<ListChoice>> MainWindowState::taxTypes() const
{
    QList<ListChoice> choices;
    // ORDER is quoted in the query because it is a column here and an SQL keyword otherwise. Both
    // the query and the lambda trim the return value.
    auto read = readRows(
        m_core.session(),
        QStringLiteral("SELECT DESCRIPT, TRIM(RETURNVAL) AS RETURNVAL FROM Lookups WHERE CATEGORY = ? ORDER "
                       "BY \"ORDER\""),
        {Value(QStringLiteral("TAXIDIND"))}, QStringLiteral("crsTaxTypes"), [&](const data::RecordView& row) {
            choices << ListChoice{row.field(u"DESCRIPT").text(), trimBlanks(row.field(u"RETURNVAL").text())};
        });
    if (!read)
        return tl::unexpected(read.error());
    return choices;
}

void MainWindowState::findVpnShortcut()
{
    // Cleared first, so that a search that finds nothing, or cannot list the folder, leaves no
    // earlier shortcut behind.
    cVPNLinkFile.clear();
    const QString folder = folders().gcAppPath;
    os::ListOptions options;
    options.pattern = QStringLiteral("*.lnk");
    const auto entries = os::listFolder(folder, options);
    if (!entries)
        return;
    for (const os::FolderEntry& entry : *entries) {
        // Compared in upper case, so "Office vpn.lnk" is found too. The first match in listing
        // order wins. The path is plain concatenation, so gcAppPath has to end with a separator.
        if (entry.upperName.contains(QLatin1String("VPN"))) {
            cVPNLinkFile = folder + entry.name;
            return;
        }
    }
}

void MainWindowState::startVpn(const std::function<Status(const QString& keys)>& send)
{
    // The file is looked for again, since it may have gone after findVpnShortcut ran.
    if (cVPNLinkFile.isEmpty() || !QFileInfo(cVPNLinkFile).isFile())
        return;
    ui::current().waitWindow(QStringLiteral("Starting ") + cVPNLinkFile + QStringLiteral(" ..."));
    const QString keys = readSetting(keys::VpnShortcut, iniName());
    // The handle serves as a mark that the keys were sent, and vpnReminder picks its text by it. A
    // failure is only logged here; the wait window is cleared either way.
    if (auto sent = send(keys))
        nVpnHandle = 1;
    else
        qCWarning(lcWindow) << "cannot send the VPN keys:" << sent.error().message;
    ui::current().clearWaitWindow();
}

// No value means no shortcut was found and nothing needs saying. Otherwise the text asks the user
// to wait, or says that the VPN could not be started, so startVpn has to come first.
std::optional<QString> MainWindowState::vpnReminder() const
{
    if (cVPNLinkFile.isEmpty())
        return std::nullopt;
    if (nVpnHandle > 0)
        return QStringLiteral("Please wait until VPN session is running before continuing.");
    return QStringLiteral("We were unable to run your VPN setup!") + QStringLiteral("\r\r") +
           QStringLiteral("Please check the settings for ") + cVPNLinkFile + QStringLiteral("\r\r") +
           QStringLiteral("Press any key to continue...");
}

} // namespace tt::comm
