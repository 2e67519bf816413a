/*
 * Holds the state of the screen that sends claims and images and receives reports, and runs the
 * communication session from it. Activate takes waiting files into the OutBox, rebuilds both file
 * lists from that folder and sets the boxes and buttons to match. Click handlers change only this
 * state, and the session later reads its files and options from it. RunCommSession hands the
 * selected paths to the dial-up or FTP program named in the clearinghouse record, then calls
 * Activate again. Deleting files ends in the same refresh, so the lists follow what is on disk.
 */
#include "communications/ClaimsToSend.h"

#include "communications/ClaimIntake.h"
#include "communications/SessionPrograms.h"
#include "communications/StoredPassword.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/os/FolderListing.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>

namespace tt::comm {

namespace {

// The listing's status is dropped, so a folder that cannot be read counts as whatever was reported
// before the failure, 0 if nothing was.
int countFiles(const QString& folder)
{
    os::ListOptions options;
    options.pattern = QStringLiteral("*.*");
    int count = 0;
    (void)os::scanFolder(folder, options, [&count](os::ScannedEntry&&) { ++count; });
    return count;
}

QString trimmedField(const data::WorkArea& area, QStringView field)
{
    return trimBlanks(area.Field(field).text());
}

void deleteFiles(const QStringList& paths)
{
    // A file that cannot be deleted stays and is listed again.
    for (const QString& path : paths) {
        ui::current().waitWindow(QStringLiteral("Deleting => ") + path);
        QFile::remove(path);
    }
}

// Yes or No before the selected files of a list are deleted.
bool confirmDelete(const QString& question, const QString& title)
{
    return ui::current().messageBox(question, ui::kButtonsYesNo + ui::kIconStop, title) == ui::kAnswerYes;
}

// A click's selection and current row go into the list, unless the list takes no clicks now
// or the selection does not fit its rows.
bool takeClick(FileListState& list, bool available, const QList<bool>& selected, int current)
{
    // Selection flags match rows by position, so a click made for 3 rows is refused when the list
    // now has 4, rather than marking the wrong files.
    if (!available || !list.enabled || selected.size() != list.rows.size())
        return false;
    list.selected = selected;
    // A row outside the list becomes -1, the value the double-click handlers take as no current
    // row.
    list.current = current >= 0 && current < list.rows.size() ? current : -1;
    return true;
}

void selectAllClicked(CheckBoxState& box, FileListState& list, bool ticked)
{
    if (!box.enabled)
        return;
    // Only the box and the row flags change here. The send box and the delete button keep their
    // state, so code that acts on the selection has to count it.
    box.value = ticked;
    list.selectAll(ticked);
}

// What both kinds of session program take from the site and the folder tree alike.
template <class SessionArgs>
void takeSiteAndFolders(SessionArgs& args, const data::WorkArea& site, const ClaimsFolderTree& tree)
{
    args.tcCustomerId = site.Field(u"cCustomerId").text();
    args.tcInboxFolder = tree.cInBoxFolder;
    args.tcLogFolder = tree.cLogFolder;
    args.tcClaimsArchiveFolder = tree.cClaimsArchiveFolder;
    args.tlArchiveClaims = site.Field(u"lArchive_Claims").logical();
    args.tlArchiveXRays = site.Field(u"lArchive_XRays").logical();
}

} // namespace

int FileListState::selectedCount() const
{
    return int(std::count(selected.cbegin(), selected.cend(), true));
}

void FileListState::selectAll(bool select)
{
    // Builds one flag per row, which restores the rule that both lists have the same length. It
    // has to be called after rows are added or removed.
    selected = QList<bool>(rows.size(), select);
}

QStringList FileListState::selectedPaths() const
{
    QStringList paths;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // value(i) gives false past the end, so a row without a flag counts as not selected
        // instead of reading out of range.
        if (selected.value(i))
            paths << path(i);
    }
    return paths;
}

ClaimsToSend::ClaimsToSend(TavrelTransCore& core) : m_core(core) {}

void ClaimsToSend::clearLists()
{
    for (FileListState* list : {&m_state.lstClaimFiles, &m_state.lstXRays}) {
        // New lists rather than emptied ones: a list shown elsewhere keeps its own rows.
        list->rows = {};
        list->selected = {};
        list->current = -1;
    }
}

// Rebuilds the screen from disk. The intake runs first so that files it has just put into the
// OutBox appear in the lists. Without a clearinghouse the lists are emptied and no file is taken
// in.
void ClaimsToSend::Activate()
{
    m_state.available = m_core.clearinghouseFound();
    if (!m_state.available) {
        clearLists();
        return;
    }
    ClaimIntake intake(m_core);
    intake.MoveClaimFiles();
    intake.MoveXRayFiles();

    // The listing below appends, so the rows of an earlier run must go first or each file would
    // show twice.
    clearLists();
    FileListState& claims = m_state.lstClaimFiles;
    FileListState& images = m_state.lstXRays;
    claims.folder = images.folder = m_core.claimsFolders().cOutBoxFolder;
    // The file name alone decides the list. A file classed as Other stays in the OutBox but is
    // shown in neither list, so it can be neither selected nor deleted from here.
    listFileRows(claims.folder, [&](FileListRow&& row) {
        switch (outBoxClass(row.name)) {
        case OutBoxClass::Image:
            images.rows.append(std::move(row));
            break;
        case OutBoxClass::Claim:
            claims.rows.append(std::move(row));
            break;
        case OutBoxClass::Other:
            break;
        }
    });
    // Newest batch first, the batch number read as a number.
    const QString customerId = m_core.siteInfo().Field(u"cCustomerId").text();
    const auto batchOrder = [&customerId](const FileListRow& row) {
        return claimSortKey(row.name, customerId);
    };
    // Sorting has to come before any row is selected: the flags go by position, and row 0 is
    // picked below as the newest claim.
    sortByKeyDescending(claims.rows, batchOrder);
    sortByKeyDescending(images.rows, batchOrder);
    // Besides clearing the selection, this sizes the flags to the new rows. Without it selected[0]
    // below would index an empty list.
    claims.selectAll(false);
    images.selectAll(false);

    if (!claims.rows.isEmpty()) {
        claims.current = 0;
        claims.selected[0] = true;
        m_state.chkSendClaims = {true, true};
        m_state.cmdDeleteFileEnabled = true;
    } else {
        m_state.chkSendClaims = {false, false};
        m_state.cmdDeleteFileEnabled = false;
    }
    // The box starts ticked when there are images, although no image row is selected yet. Until
    // one is, a session gets an empty image list.
    m_state.chkSendXRays = images.rows.isEmpty() ? CheckBoxState{false, false} : CheckBoxState{true, true};
    // Only a click on the image list disables its delete button.
    if (m_state.chkSelectAllXRayFiles.value && !images.rows.isEmpty()) {
        images.selectAll(true);
        m_state.cmdDeleteXRayFileEnabled = true;
        m_state.chkSendXRays.value = true;
    } else if (!m_state.chkSelectAllXRayFiles.value && images.selectedCount() > 0) {
        m_state.chkSendXRays.value = true;
    }
    // 1 when the clearinghouse record has data encryption set, otherwise 2. Each refresh sets it
    // from the record again.
    m_state.ogPreSendProcess = m_core.chInfo().Field(u"lEncrypt_Data").logical() ? 1 : 2;
    // Runs last so that it widens the single selected first row to all rows. It goes through the
    // click handler, so a disabled box has no effect.
    if (m_state.chkSelectAllClaimFiles.value)
        selectAllClaimFilesClicked(true);
}

// Sets the flags that depend on the clearinghouse and its connection type. It does not fill the
// lists; that takes a call to Activate.
void ClaimsToSend::clearinghouseChanged()
{
    m_state.available = m_core.clearinghouseFound();
    if (!m_state.available) {
        clearLists();
        m_state.cmdModemSetupEnabled = false;
        m_state.cmdCommSessionEnabled = false;
        return;
    }
    m_state.ogPreSendProcess = m_core.chInfo().Field(u"lEncrypt_Data").logical() ? 1 : 2;
    if (m_core.isDialUp()) {
        m_state.cmdModemSetupEnabled = true;
        // A dial-up session can start only once this workstation has its settings file in the
        // current folder: workstation FRONT1 needs FRONT1_COMM_SETTINGS.INI. FTP needs no such
        // file.
        m_state.cmdCommSessionEnabled = QFileInfo::exists(
            QDir::current().filePath(workstationName() + QStringLiteral("_COMM_SETTINGS.INI")));
    } else {
        m_state.cmdModemSetupEnabled = false;
        m_state.cmdCommSessionEnabled = true;
    }
}

// Disabling the list makes takeClick refuse image clicks, and the cleared send box makes a session
// pass no images.
void ClaimsToSend::switchOffXRays()
{
    m_state.chkSelectAllXRayFiles = {false, false};
    m_state.lstXRays.enabled = false;
    m_state.chkSendXRays = {false, false};
}

// Send and delete follow the selection: with 2 of 3 rows selected both are on and select-all is
// cleared, with none selected both are off.
void ClaimsToSend::claimListClicked(const QList<bool>& selected, int current)
{
    FileListState& list = m_state.lstClaimFiles;
    if (!takeClick(list, m_state.available, selected, current))
        return;
    const bool any = list.selectedCount() > 0;
    m_state.chkSendClaims.value = any;
    m_state.cmdDeleteFileEnabled = any;
    // The tick is only ever removed here. Selecting every row by hand does not set it.
    if (!list.allSelected())
        m_state.chkSelectAllClaimFiles.value = false;
}

void ClaimsToSend::imageListClicked(const QList<bool>& selected, int current)
{
    FileListState& list = m_state.lstXRays;
    if (!takeClick(list, m_state.available, selected, current))
        return;
    if (list.selectedCount() > 0) {
        m_state.chkSendXRays.value = true;
        m_state.cmdDeleteXRayFileEnabled = true;
        if (!list.allSelected())
            m_state.chkSelectAllXRayFiles.value = false;
    } else {
        m_state.chkSendXRays.value = false;
        m_state.cmdDeleteXRayFileEnabled = false;
    }
}

void ClaimsToSend::selectAllClaimFilesClicked(bool ticked)
{
    selectAllClicked(m_state.chkSelectAllClaimFiles, m_state.lstClaimFiles, ticked);
}

void ClaimsToSend::selectAllXRayFilesClicked(bool ticked)
{
    selectAllClicked(m_state.chkSelectAllXRayFiles, m_state.lstXRays, ticked);
}

void ClaimsToSend::setSendClaims(bool ticked)
{
    // A disabled box ignores the change, so claims cannot be ticked for sending after Activate
    // found none.
    if (m_state.chkSendClaims.enabled)
        m_state.chkSendClaims.value = ticked;
}

void ClaimsToSend::setSendXRays(bool ticked)
{
    if (m_state.chkSendXRays.enabled)
        m_state.chkSendXRays.value = ticked;
}

void ClaimsToSend::setReceiveReports(bool ticked)
{
    if (m_state.chkRecieveReports.enabled)
        m_state.chkRecieveReports.value = ticked;
}

void ClaimsToSend::setDirective(int option)
{
    // Other values leave the present choice alone. RunCommSession uses the test folders for 2 and
    // the production folders otherwise.
    if (option == 1 || option == 2)
        m_state.ogDirective = option;
}

void ClaimsToSend::claimListDoubleClicked()
{
    const FileListState& list = m_state.lstClaimFiles;
    // The current row is -1 in an empty or cleared list, and the row lookup below would then be
    // out of range.
    if (!m_state.available || list.current < 0)
        return;
    (void)ui::current().editTextFile(list.path(list.current), list.rows[list.current].name, false);
}

void ClaimsToSend::imageListDoubleClicked()
{
    const FileListState& list = m_state.lstXRays;
    if (!m_state.available || !list.enabled || list.current < 0)
        return;
    (void)ui::current().shellOpen(list.path(list.current));
}

void ClaimsToSend::deleteClaimFileClicked()
{
    // The count is checked as well as the button because unticking select-all clears the rows
    // without disabling the button.
    if (!m_state.available || !m_state.cmdDeleteFileEnabled || m_state.lstClaimFiles.selectedCount() == 0)
        return;
    if (confirmDelete(QStringLiteral("Delete Selected Claim Files:  Are you sure?"),
                      QStringLiteral("Communications Manager Alert!")))
        DeleteClaimFiles();
}

void ClaimsToSend::deleteXRayFileClicked()
{
    if (!m_state.available || !m_state.cmdDeleteXRayFileEnabled || m_state.lstXRays.selectedCount() == 0)
        return;
    if (confirmDelete(QStringLiteral("Delete Selected X-Ray Files:  Are you sure?"),
                      QStringLiteral("TavrelTran Alert!")))
        DeleteXRayFiles();
}

// The paths are collected before Activate replaces the lists. Activate also runs the intake, so
// newly arrived claims may appear along with any file that could not be deleted. The wait window
// goes last, since deleteFiles leaves its final message showing.
void ClaimsToSend::DeleteClaimFiles()
{
    deleteFiles(m_state.lstClaimFiles.selectedPaths());
    Activate();
    ui::current().clearWaitWindow();
}

void ClaimsToSend::DeleteXRayFiles()
{
    deleteFiles(m_state.lstXRays.selectedPaths());
    Activate();
    ui::current().clearWaitWindow();
}

// Turns the session button on without looking for the settings file. The next clearinghouseChanged
// sets it from the file again.
void ClaimsToSend::modemSetupClosed()
{
    if (m_state.available)
        m_state.cmdCommSessionEnabled = true;
}

SessionOutcome ClaimsToSend::beginSessionClicked()
{
    // A click that arrives while a session program is still running is turned away here.
    if (m_sessionRunning || !m_state.available || !m_state.cmdCommSessionEnabled)
        return SessionOutcome::NotRun;
    if (!m_state.chkRecieveReports.value && !m_state.chkSendClaims.value && !m_state.chkSendXRays.value) {
        (void)ui::current().messageBox(QStringLiteral("You must first choose what you would like to do!"),
                                       ui::kButtonsOk + ui::kIconStop,
                                       m_windowCaption + QStringLiteral(" Alert!"));
        return SessionOutcome::NotRun;
    }
    return RunCommSession();
}

int ClaimsToSend::inboxCount() const
{
    return countFiles(m_core.claimsFolders().cInBoxFolder);
}

// Collects the selection and the record's settings, runs the matching program and refreshes the
// screen. The result comes from comparing InBox counts, not from the program itself. An unknown
// program or unreadable password ends in an alert and NotRun before anything is started.
SessionOutcome ClaimsToSend::RunCommSession()
{
    if (m_sessionRunning || !m_core.clearinghouseFound())
        return SessionOutcome::NotRun;
    // Resets the flag on every way out, including the early returns below, so a session that could
    // not start does not block the next one. It stays set during the closing Activate.
    const QScopedValueRollback running(m_sessionRunning, true);
    const int before = inboxCount();
    // Paths are taken before the program runs, as Activate rebuilds the lists afterwards. An
    // unticked send box gives an empty list even when rows are selected.
    const QStringList claims =
        m_state.chkSendClaims.value ? m_state.lstClaimFiles.selectedPaths() : QStringList();
    const QStringList images = m_state.chkSendXRays.value ? m_state.lstXRays.selectedPaths() : QStringList();
    const data::WorkArea& ch = m_core.chInfo();
    const data::WorkArea& site = m_core.siteInfo();
    const ClaimsFolderTree& tree = m_core.claimsFolders();
    SessionContext context{m_core};

    if (m_core.isDialUp()) {
        const QString name = trimmedField(ch, u"cDialup_Proc");
        const DialupSessionProgram* found = sessionPrograms().findDialup(name);
        if (!found) {
            alertCannotRunProgram(name);
            return SessionOutcome::NotRun;
        }
        // Decoded before any arguments are filled, so a password that cannot be read stops the
        // session instead of being sent blank.
        auto password = revealPassword(ch.Field(u"cDialup_Password").text());
        if (!password) {
            alertCannotRunProgram(name, kPasswordUnreadable);
            return SessionOutcome::NotRun;
        }
        DialupSessionArgs args;
        args.tcPractice = trimmedField(site, u"cSiteName");
        args.tcPhone = trimmedField(ch, u"cDialup_Phone");
        args.tcUserName = trimmedField(ch, u"cDialup_Username");
        args.tcPassword = trimBlanks(*password);
        args.tlSendFiles = m_state.chkSendClaims.value;
        args.tlReceiveFiles = m_state.chkRecieveReports.value;
        args.toFiles = claims;
        args.toXRayFiles = images;
        takeSiteAndFolders(args, site, tree);
        const DialupSessionProgram program = *found; // the registry may change while it runs
        program(args, context);
    } else {
        const QString name = trimmedField(ch, u"cFTP_Proc");
        const FtpSessionProgram* found = sessionPrograms().findFtp(name);
        if (!found) {
            alertCannotRunProgram(name);
            return SessionOutcome::NotRun;
        }
        auto password = revealPassword(ch.Field(u"cFTP_Password").text());
        if (!password) {
            alertCannotRunProgram(name, kPasswordUnreadable);
            return SessionOutcome::NotRun;
        }
        // The directive picks the upload and download folders together, so a session never mixes
        // test and production.
        const bool live = m_state.ogDirective != 2;
        FtpSessionArgs args;
        args.tcFTPSite = trimmedField(ch, u"cFTP_Site");
        args.tcFTPUploadFolder = trimmedField(ch, live ? u"cFTP_Prod_UL_Folder" : u"cFTP_Test_UL_Folder");
        args.tcFTPDownloadFolder = trimmedField(ch, live ? u"cFTP_Prod_DL_Folder" : u"cFTP_Test_DL_Folder");
        args.tcUserName = trimmedField(ch, u"cFTP_UserName");
        args.tcPassword = trimBlanks(*password);
        args.tlReceiveFiles = m_state.chkRecieveReports.value;
        // No send flag is set for FTP, unlike dial-up, so an unticked send box shows only as an
        // empty list.
        args.toFiles = claims;
        args.toXRayFiles = images;
        takeSiteAndFolders(args, site, tree);
        args.tcXRayArchiveFolder = tree.cXRayArchiveFolder;
        const FtpSessionProgram program = *found;
        program(args, context);
    }

    // Sent files may have left the OutBox and new ones may be waiting, so the lists are rebuilt
    // whatever the program did.
    Activate();
    // Only a higher count means reports: 4 files before and 6 after gives ReportsArrived, while 4
    // and 4 gives Ran, even if one file was replaced by another.
    return inboxCount() > before ? SessionOutcome::ReportsArrived : SessionOutcome::Ran;
}

} // namespace tt::comm
