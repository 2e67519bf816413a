/*
 * Builds, lists, shows and deletes the claim files of one claim type in a clearinghouse's OutBox.
 * open must come first: it has untested claims checked, counts the selection, and finds the
 * clearinghouse and its folders, on which the other steps depend. CreateClaimFile then picks a
 * formatter and a file name, and runFormatter lets the formatter work on a temporary file that
 * takes the final name only when complete. The file list is read again after each creation or
 * deletion, and its rows are numbered from 1 for the callers.
 */
#include "suite/ClaimFileBuilder.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/Keys.h"
#include "platform/data/WorkArea.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/FileCopy.h"
#include "platform/os/FolderListing.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/PracticeData.h"
#include "suite/ClaimFormatters.h"
#include "suite/ClaimsInQueue.h"
#include "suite/checkforerrors.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

namespace tt::suite {

Q_LOGGING_CATEGORY(lcClaimFiles, "tt.suite.claimfiles")

namespace {

// The location becomes a letter in the file name, and 64 + 26 is Z, the last one.
constexpr int kHighestLocation = 26;
// More numbers than one day can use: a loop that finds every name taken stops here.
constexpr int kBatchAttempts = 1000;

QString appCode()
{
    const ApplicationObject* app = goApp();
    return app ? app->icAppName() : QString();
}

QString alertTitle()
{
    const ApplicationObject* app = goApp();
    return (app ? app->icSystemName() : QStringLiteral("TavrelDent")) + QStringLiteral(" Alert!");
}

// The subfolder of that name ignoring case, else a new one of exactly that name.
Result<QString> folderIn(const QString& parent, const QString& name)
{
    QString found = os::findChildFolder(parent, name);
    if (found.isEmpty()) {
        found = QDir(parent).filePath(name);
        if (!QDir().mkpath(found))
            return fail(QStringLiteral("Unable to create the folder %1").arg(found));
    }
    // The closing slash lets callers append a file name directly.
    return QDir::cleanPath(found) + u'/';
}

// Compares upper-case names, so "a01.den" and "A01.DEN" count as the same file. A folder that
// cannot be listed counts as not holding the name.
bool holdsFileIgnoringCase(const QString& folder, const QString& name)
{
    os::ListOptions options;
    options.withDetails = false;
    auto files = os::listFolder(folder, options);
    if (!files)
        return false;
    const QString upper = name.toUpper();
    return std::any_of(files->begin(), files->end(),
                       [&](const os::FolderEntry& f) { return f.upperName == upper; });
}

bool isOfType(const data::WorkArea& claims, const QString& type)
{
    // A claim has a type for each insurance; the one that counts is that of the insurance it is
    // being sent to. Reads the current row, so the caller does the positioning.
    const bool secondary = claims.Field(u"lSend_Secondary").logical();
    return claims.Field(secondary ? u"cSecondary_Claim_Type" : u"cPrimary_Claim_Type").text() == type;
}

} // namespace

Result<PracticeClaimsFolders> PracticeClaimsFolders::make(const QString& claimsRoot, const QString& name)
{
    // Checked before anything is created, so a name that cannot be a folder leaves nothing on the
    // disk.
    if (!os::childPath(claimsRoot, name))
        return fail(QStringLiteral("The clearinghouse name \"%1\" cannot name a folder").arg(name));
    if (!QDir().mkpath(claimsRoot))
        return fail(QStringLiteral("Unable to create the folder %1").arg(claimsRoot));
    PracticeClaimsFolders f;
    struct Step
    {
        // The step holds pointers to the members, not their texts, so a parent's path is read only
        // when its turn comes.
        QString* target;
        const QString* parent;
        const char* name;
    };
    const QString root = claimsRoot;
    auto ch = folderIn(root, name);
    if (!ch)
        return tl::unexpected(ch.error());
    f.cClaimsFolder = *ch;
    // The archive is found or made with its first child, in the order the window makes them.
    const Step steps[] = {{&f.cInBoxFolder, &f.cClaimsFolder, "InBox"},
                          {&f.cOutBoxFolder, &f.cClaimsFolder, "OutBox"},
                          {&f.cArchiveFolder, &f.cClaimsFolder, "Archive"},
                          {&f.cClaimsArchiveFolder, &f.cArchiveFolder, "Claims"},
                          {&f.cConfirmationArchiveFolder, &f.cArchiveFolder, "Confirmation Reports"},
                          {&f.cStatusArchiveFolder, &f.cArchiveFolder, "Status"},
                          {&f.cErrorArchiveFolder, &f.cArchiveFolder, "Error Reports"},
                          {&f.cLogFolder, &f.cClaimsFolder, "Log"}};
    // The order matters: cArchiveFolder must be filled before the four steps that use it as their
    // parent. A failure ends the run, and the folders made up to then stay.
    for (const Step& step : steps) {
        auto folder = folderIn(*step.parent, QString::fromLatin1(step.name));
        if (!folder)
            return tl::unexpected(folder.error());
        *step.target = *folder;
    }
    return f;
}

// Only stores its arguments. The session is held by reference and must outlive the builder.
ClaimFileBuilder::ClaimFileBuilder(data::DataSession& session, QString claimType, int locationId)
    : m_session(session), m_claimType(std::move(claimType)), m_locationId(locationId)
{}

Status ClaimFileBuilder::open()
{
    data::WorkArea* claims = m_session.workArea(u"crsClaims");
    if (!claims)
        return fail(QStringLiteral("The claim selection crsClaims is not open"));
    // A filter left on the cursor would hide rows from the scan and the count.
    claims->SetFilter({});
    bool untested = false;
    if (auto s = claims->Scan([&](const data::RecordView& row) {
            const bool secondary = row.field(u"lSend_Secondary").logical();
            const bool ofType =
                row.field(secondary ? u"cSecondary_Claim_Type" : u"cPrimary_Claim_Type").text() ==
                m_claimType;
            // One selected claim of this type without its test is enough to have the check run for
            // the type.
            untested =
                untested || (ofType && row.field(u"lSelected").logical() && !row.field(u"lTested").logical());
        });
        !s)
        return s;
    if (untested) {
        if (auto s = CheckForErrors(m_session, m_claimType); !s)
            return s;
    }
    // Counting follows the check because it reads lPassed, and it comes before the clearinghouse
    // step because that one uses m_passed.
    if (auto s = countClaims(); !s)
        return s;
    return findClearinghouse();
}

Status ClaimFileBuilder::countClaims()
{
    data::WorkArea* claims = m_session.workArea(u"crsClaims");
    // Starts from zero, so that a second call does not add to the first one's totals.
    m_selected = m_rejected = m_passed = 0;
    m_selectedAmt = m_rejectedAmt = m_passedAmt = 0;
    if (auto s = claims->GoTop(); !s)
        return s;
    for (; !claims->Eof();) {
        if (claims->Field(u"lSelected").logical() && isOfType(*claims, m_claimType)) {
            const double amount = claims->Field(u"ClaimAmt").number();
            ++m_selected;
            m_selectedAmt += amount;
            // Each counted claim is either passed or rejected, so the two add up to the selected
            // ones: amounts of 100 and 50 passed and 25 not passed give 3 selected for 175, 2
            // passed for 150 and 1 rejected for 25.
            if (claims->Field(u"lPassed").logical()) {
                ++m_passed;
                m_passedAmt += amount;
            } else {
                ++m_rejected;
                m_rejectedAmt += amount;
            }
        }
        if (auto s = claims->Skip(); !s)
            return s;
    }
    // Leaves the cursor on its first row, whatever row the count ended on.
    return claims->GoTop();
}

Status ClaimFileBuilder::findClearinghouse()
{
    data::WorkArea* claims = m_session.workArea(u"crsClaims");
    // The first selected claim stands for the whole selection: its primary clearinghouse is the
    // one used.
    auto first =
        claims->Locate([](const data::RecordView& row) { return row.field(u"lSelected").logical(); });
    if (!first)
        return tl::unexpected(first.error());
    // Read before the cursor goes back to the top, while it still stands on the located row. With
    // nothing selected the id is 0.
    const Value chId = *first ? claims->Field(u"iPrimaryChId") : Value(0);
    if (auto s = claims->GoTop(); !s)
        return s;
    auto chInfo = commonTable(m_session, QStringLiteral("ChInfo"));
    if (!chInfo)
        return tl::unexpected(chInfo.error());
    auto found = seekOnTag(**chInfo, QStringLiteral("ChId"), chId);
    if (!found)
        return tl::unexpected(found.error());
    // Cleared before the search result is used, so a clearinghouse found by an earlier call does
    // not linger when this one finds none.
    m_found = false;
    m_createEnabled = false;
    m_files.clear();
    m_session.select(claims);
    if (*found) {
        const QString name = trimBlanks((*chInfo)->Field(u"Name").text());
        auto root = practiceClaimsRoot(activePracticeId());
        // A failure to get the root is carried into the folders' result, so both failures end in
        // the one warning below.
        auto folders = root ? PracticeClaimsFolders::make(*root, name)
                            : Result<PracticeClaimsFolders>(tl::unexpected(root.error()));
        if (folders) {
            m_found = true;
            m_chName = name;
            m_folders = *folders;
            // At least one passed claim is needed before a file may be created.
            m_createEnabled = m_passed > 0;
            return GetCurrentClaimFiles();
        }
        qCWarning(lcClaimFiles) << "The clearinghouse" << chId.number()
                                << "has a name that cannot be its folder:" << name << folders.error().message;
    }
    // Not finding the clearinghouse is no error: open succeeds with this text as the name, and
    // m_found stays false, which makes CreateClaimFile return at once and keeps the file list
    // empty.
    m_chName = QStringLiteral("*** CLEARINGHOUSE NOT FOUND ***");
    return {};
}

QString ClaimFileBuilder::claimTypeCaption() const
{
    return m_claimType == QLatin1String("D") ? QStringLiteral("DENTAL CLAIMS")
                                             : QStringLiteral("MEDICAL CLAIMS");
}

Status ClaimFileBuilder::GetCurrentClaimFiles()
{
    // Emptied first, so a failure further down leaves an empty list and not an outdated one.
    m_files.clear();
    if (data::WorkArea* claims = m_session.workArea(u"crsClaims")) {
        m_session.select(claims);
        if (auto s = claims->GoTop(); !s)
            return s;
    }
    if (!m_found)
        return {};
    os::ListOptions options;
    // Must match the endings batchFileName gives, or new files would not appear in the list.
    options.pattern = m_claimType == QLatin1String("D") ? QStringLiteral("*.DEN") : QStringLiteral("*.MED");
    auto listed = os::listFolder(m_folders.cOutBoxFolder, options);
    if (!listed)
        return tl::unexpected(listed.error());
    // A fixed locale, so sizes look the same on each machine: 1234567 becomes 1,234,567.
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    for (const os::FolderEntry& e : *listed) {
        // Only the two display texts use local time; the row keeps the file's own time and its
        // plain size beside them.
        const QDateTime local = e.modified.toLocalTime();
        m_files.push_back({e.name, e.path, local.toString(QStringLiteral("MM/dd/yyyy")),
                           local.toString(QStringLiteral("hh:mm:ss")), c.toString(e.size), e.size,
                           e.modified});
    }
    return {};
}

Result<QString> ClaimFileBuilder::GetNewBatchNumber() const
{
    auto batches = commonTable(m_session, QStringLiteral("Batches"));
    if (!batches)
        return tl::unexpected(batches.error());
    auto next = data::nextValue(**batches, QStringLiteral("nBatchNumber"), QStringLiteral("dBatchDate"),
                                Value(os::clock().today()));
    if (!next)
        return tl::unexpected(next.error());
    // At least two digits: 7 gives "07", while 112 stays "112". takeBatchName pads the same way,
    // so both show a number alike.
    return QString::number(*next).rightJustified(2, u'0');
}

QString ClaimFileBuilder::submitter() const
{
    // Two of the products identify the sender by the practice's submitter number, the others by
    // the site's customer id. Whatever cannot be read gives an empty text, and the file name then
    // starts with the location letter.
    const QString code = appCode();
    const bool practiceNumber = code == QLatin1String("TLDP") || code == QLatin1String("TLCMS");
    auto table =
        commonTable(m_session, practiceNumber ? QStringLiteral("Practice") : QStringLiteral("SiteInfo"));
    if (!table)
        return {};
    if (practiceNumber) {
        const int id = activePracticeId();
        // Finds the active practice's row; a practice without one gives an empty submitter.
        auto on = (*table)->Locate(
            [id](const data::RecordView& row) { return int(row.field(u"PracticeId").number()) == id; });
        if (!on || !*on)
            return {};
        return (*table)->Field(u"cSubmitter_Number").text();
    }
    if (auto s = (*table)->GoTop(); !s)
        return {};
    return (*table)->Field(u"CustomerId").text();
}

QString ClaimFileBuilder::batchFileName(const QString& batchNumber) const
{
    // Location 0 shares the letter A with location 1; 3 gives 64 + 3 = 67, which is C. The range
    // is not checked here but in CreateClaimFile, before a batch number is taken.
    const QChar location = m_locationId == 0 ? QChar(u'A') : QChar(char16_t(64 + m_locationId));
    return submitter() + location + os::clock().today().toString(QStringLiteral("yyyyMMdd")) + batchNumber +
           (m_claimType == QLatin1String("D") ? QStringLiteral(".DEN") : QStringLiteral(".MED"));
}

QString ClaimFileBuilder::formatterName() const
{
    // The fields below come from the row on which ChInfo stands, and no search is made here: it
    // relies on the seek in findClearinghouse. Code that moves ChInfo in between has to seek the
    // clearinghouse again.
    auto chInfo = commonTable(m_session, QStringLiteral("ChInfo"));
    if (!chInfo)
        return {};
    if (appCode() == QLatin1String("TLCMS")) {
        const ApplicationObject* app = goApp();
        const QString code = trimBlanks((*chInfo)->Field(u"cCH_Code").text());
        // The formatter is looked up by a key made from the clearinghouse's code: the code XY asks
        // for CMS_XY_CM_FORMATTER.
        return app ? app->GetAppInfo(QStringLiteral("CMS_") + code + QStringLiteral("_CM_FORMATTER"))
                   : QString();
    }
    return trimBlanks(
        (*chInfo)
            ->Field(m_claimType == QLatin1String("D") ? u"DentalFormatter" : u"MedicalFormatter")
            .text());
}

void ClaimFileBuilder::alert(const QString& text, int icon) const
{
    ui::current().messageBox(text, ui::kButtonsOk + icon, alertTitle());
}

Result<QString> ClaimFileBuilder::takeBatchName(data::WorkArea& batches)
{
    for (int attempt = 0; attempt < kBatchAttempts; ++attempt) {
        // The number is taken by inserting its row, so a repeated attempt gets another one. If the
        // name with 07 is already archived, the next round tries the next number.
        auto number = data::insertWithNextValue(batches, QStringLiteral("nBatchNumber"),
                                                QStringLiteral("dBatchDate"), Value(os::clock().today()));
        if (!number)
            return tl::unexpected(number.error());
        // A name already waiting or archived would be replaced by this batch, or by its
        // archiving: the number is spent and the next one taken.
        const QString name = batchFileName(QString::number(*number).rightJustified(2, u'0'));
        // Both folders count: one holds the files still waiting, the other those a later archiving
        // would meet under the same name.
        if (!holdsFileIgnoringCase(m_folders.cOutBoxFolder, name) &&
            !holdsFileIgnoringCase(m_folders.cClaimsArchiveFolder, name))
            return name;
    }
    return fail(QStringLiteral("No batch number is left for today."));
}

void ClaimFileBuilder::CreateClaimFile(int row)
{
    // Without a clearinghouse there are no folders to write to.
    if (!m_found)
        return;
    const QString formatter = formatterName();
    if (formatter.isEmpty()) {
        alert(QStringLiteral(
                  "Sorry, a Claims Formatter has not yet been setup.\rPlease contact Technical Support "
                  "A.S.A.P.!"),
              ui::kIconInformation);
        (void)GetCurrentClaimFiles();
        return;
    }
    // Looked up here to report an unknown formatter before anything is written or numbered;
    // runFormatter uses its own lookup without testing it again.
    const ClaimFormatter* run = claimFormatters().find(formatter);
    if (!run) {
        alert(QStringLiteral("Unable to run the claims formatter %1.").arg(formatter), ui::kIconStop);
        (void)GetCurrentClaimFiles();
        return;
    }
    // A row of 0 or less asks for a new batch; 1 up to the list's size formats that waiting file
    // again. A row beyond the list only refreshes it.
    if (row <= 0) {
        // A trial name with batch 01 shows whether the submitter and the location give a usable
        // file name before a batch number is spent. Location 27, for one, would give 91, which is
        // no letter.
        const QString sample = batchFileName(QStringLiteral("01"));
        if (m_locationId < 0 || m_locationId > kHighestLocation ||
            !os::childPath(m_folders.cOutBoxFolder, sample)) {
            alert(QStringLiteral("The claim file name %1 cannot be used.").arg(sample), ui::kIconStop);
            (void)GetCurrentClaimFiles();
            return;
        }
        auto batches = commonTable(m_session, QStringLiteral("Batches"));
        auto name = batches ? takeBatchName(**batches) : Result<QString>(tl::unexpected(batches.error()));
        if (!name)
            alert(name.error().message, ui::kIconStop);
        else
            runFormatter(formatter, m_folders.cOutBoxFolder + *name, nullptr);
    } else if (size_t(row) <= m_files.size()) {
        // A copy, because the list it comes from is rebuilt at the end of this method.
        const ClaimFileRow waiting = m_files[size_t(row - 1)];
        runFormatter(formatter, waiting.path, &waiting);
    }
    if (auto s = GetCurrentClaimFiles(); !s)
        alert(s.error().message, ui::kIconStop);
}

// Formats into a temporary file beside the final one, then moves it into place. The final path
// keeps its old content until that move, and each failure on the way removes the temporary file. A
// waiting row means replacing that file; a null one means a new batch.
void ClaimFileBuilder::runFormatter(const QString& formatter, const QString& finalPath,
                                    const ClaimFileRow* waiting)
{
    const QString fileName = QFileInfo(finalPath).fileName();
    const QString work = m_folders.cOutBoxFolder + os::temporaryNameFor(fileName);
    auto dropWork = [&] { (void)os::removeIfPresent(work); };

    // What the waiting file is as it is copied: replaced only if still so afterwards.
    const QFileInfo before(finalPath);
    // The -1 marks a file that does not exist, which no real size can equal.
    const qint64 sizeBefore = before.exists() ? before.size() : -1;
    const QDateTime timeBefore = before.exists() ? before.lastModified() : QDateTime();
    if (waiting) {
        // The formatter starts from a copy of the waiting file's content, so a failure halfway
        // leaves the original as it was.
        if (auto s = os::copyFileComplete(finalPath, work, os::ExistingTarget::Replace); !s) {
            dropWork();
            alert(s.error().message, ui::kIconStop);
            return;
        }
    }
    data::WorkArea* claims = m_session.workArea(u"crsClaims");
    // The formatter gets the whole selection, unfiltered, selected and at its first row.
    claims->SetFilter({});
    m_session.select(claims);
    (void)claims->GoTop();

    const ClaimFormatter* run = claimFormatters().find(formatter);
    // The call carries the final path as well as the temporary one. The claim type is left out for
    // TLCMS.
    const ClaimFormatterCall call{
        formatter, finalPath, appCode() == QLatin1String("TLCMS") ? std::nullopt : std::optional(m_claimType),
        m_session, work};
    const Status formatted = (*run)(call);
    const QFileInfo result(work);
    if (!formatted) {
        dropWork();
        alert(formatted.error().message, ui::kIconStop);
        return;
    }
    // A missing or empty result ends without a message and without a file; a waiting file stays as
    // it was.
    if (!result.exists() || result.size() == 0) {
        dropWork();
        return;
    }
    if (waiting) {
        // A new QFileInfo, because the earlier one caches what it read and would not show a
        // change.
        const QFileInfo now(finalPath);
        // Size and time are compared with those noted before the copy: replacing a file that was
        // changed in the meantime would lose that change.
        if (!now.exists() || now.size() != sizeBefore || now.lastModified() != timeBefore) {
            dropWork();
            alert(
                QStringLiteral("The claim file %1 changed while it was being formatted; nothing was written.")
                    .arg(fileName),
                ui::kIconStop);
            return;
        }
    }
    // The content is flushed to the disk before the move, so that a crash cannot leave the final
    // name on a half-written file.
    if (auto s = os::syncFile(work); !s) {
        dropWork();
        alert(s.error().message, ui::kIconStop);
        return;
    }
    // Only a waiting file may be replaced. For a new batch the move is refused if the name has
    // been taken since takeBatchName looked.
    if (auto s = os::moveIntoPlace(work, finalPath,
                                   waiting ? os::ExistingTarget::Replace : os::ExistingTarget::Refuse);
        !s) {
        dropWork();
        alert(s.error().message, ui::kIconStop);
        return;
    }
    // Flushes the folder too, since the new name is recorded there and not in the file.
    os::syncFolder(m_folders.cOutBoxFolder);
}

void ClaimFileBuilder::ViewClaimFile(int row)
{
    // Row 1 is m_files[0], so 0 and anything beyond the size are ignored.
    if (row <= 0 || size_t(row) > m_files.size())
        return;
    const ClaimFileRow& file = m_files[size_t(row - 1)];
    auto edited = ui::current().editTextFile(file.path, file.name, false);
    if (!edited)
        alert(edited.error().message, ui::kIconStop);
}

void ClaimFileBuilder::DeleteClaimFile(int row)
{
    if (row <= 0 || size_t(row) > m_files.size())
        return;
    // A copy, as the list is rebuilt before the method ends.
    const ClaimFileRow file = m_files[size_t(row - 1)];
    // The second button, No, is the default, so a hasty Enter deletes nothing.
    const int answer =
        ui::current().messageBox(QStringLiteral("Delete ") + file.path + QStringLiteral(":  Are you sure?"),
                                 ui::kButtonsYesNo + ui::kIconStop + ui::kDefaultSecond, alertTitle());
    if (answer != ui::kAnswerYes)
        return;
    if (auto s = os::removeIfPresent(file.path); !s)
        alert(s.error().message, ui::kIconStop);
    // Read again even after a failed deletion, so the list shows what the folder really holds.
    if (auto s = GetCurrentClaimFiles(); !s)
        alert(s.error().message, ui::kIconStop);
}

QString claimAmountText(double amount)
{
    // Pads the number to 10 places so that amounts line up: 1234.5 becomes 1,234.50 with two
    // blanks before it. A longer amount is not cut.
    return QStringLiteral("$ ") +
           QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2).rightJustified(10);
}

QString claimCountText(int count)
{
    // Four places, padded on the left: 7 gets three blanks, and 12345 is shown whole.
    return QString::number(count).rightJustified(4);
}

} // namespace tt::suite
