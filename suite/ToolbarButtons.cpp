/*
 * Holds the fixed description of the product toolbars and the small rules that go with it. The
 * toolbars live in one table that is built once and then only read; lookups by class name hand out
 * pointers into it, so callers share the entries and must not free them. The remaining functions
 * work purely on their arguments: one forms a console id, one decides whether a TCE button shows,
 * and one builds the path of a submitter's images folder. They read no globals, so the caller
 * passes in the current settings.
 */
#include "suite/ToolbarButtons.h"

#include "platform/os/ChildPath.h"

#include <QDir>

namespace tt::suite {

using namespace Qt::StringLiterals;

namespace {

using A = ButtonAction;
using S = ButtonShown;

// The products' toolbars, each button in its place: name, picture, tooltip, action, the
// action's argument and code, the practice id for the notifier, when it shows.
const std::vector<ToolbarDefinition>& definitions()
{
    // Entries are filled by position, so a value out of place can still compile, above all the two
    // neighbouring flags: the first is fixed, set only for appt_toolbar, the second storesDock,
    // set only for tdd_toolbar. Button names do not tell what a button does, since they recur with
    // other actions: cmdPatients opens patient accounts on tdd_toolbar but TLD_CMS_BM on
    // tld_cms_toolbar, and cmdDexis is ExternalImaging on tdd_toolbar but Dexis on
    // tdd_patient_toolbar. For a Tce button the argument is the configuration key and the code
    // goes to the launcher, as with PROVIDER_PERIOCHART and PC.
    static const std::vector<ToolbarDefinition> all = {
        {u"tdd_toolbar"_s,
         u"TavrelDent Dental Main Toolbar"_s,
         false,
         true,
         {
             {u"cmdAppointments"_s, u"scheduler.ico"_s, u"Appointment Scheduler"_s, A::Console, u"TDD_SM"_s,
              u""_s, false, S::Always},
             {u"cmdOfficeManager"_s, u"office manager 2.ico"_s, u"Office Manager"_s, A::Console, u"TDD_OM"_s,
              u""_s, false, S::Always},
             {u"cmdAccounts"_s, u"account.ico"_s, u"Household Accounts"_s, A::Console, u"TDD_AM"_s, u""_s,
              false, S::Always},
             {u"cmdPatients"_s, u"user.ico"_s, u"Patient Accounts"_s, A::Console, u"TDD_PM"_s, u""_s, false,
              S::Always},
             {u"cmdPracticeInformation"_s, u"house.ico"_s, u"Practice Information"_s, A::Console,
              u"TDD_PRAC"_s, u""_s, false, S::Always},
             {u"cmdSettings"_s, u"settings.ico"_s, u"Practice Settings and Defaults"_s, A::Console,
              u"TDD_PRACDEF"_s, u""_s, false, S::Always},
             {u"cmdInsurers"_s, u"insurers.ico"_s, u"Insurance Company Information"_s, A::Console,
              u"TDD_ICM"_s, u""_s, false, S::Always},
             {u"cmdEmployers"_s, u"employers.ico"_s, u"Employer Information"_s, A::Console, u"TDD_EM"_s,
              u""_s, false, S::Always},
             {u"cmdWordProc"_s, u"wordproc.ico"_s, u"Word Processing"_s, A::Console, u"TDD_WP"_s, u""_s,
              false, S::Always},
             {u"cmdBillingManager"_s, u"billingmanager.ico"_s, u"Billing/Invoice Manager"_s, A::Console,
              u"TDD_BM"_s, u""_s, false, S::Always},
             {u"cmdClaimsManager"_s, u"claims.ico"_s, u"Claims Manager"_s, A::Console, u"TDD_CM"_s, u""_s,
              false, S::Always},
             {u"cmdCommManager"_s, u"commmanager.ico"_s, u"Communications Manager"_s, A::Console,
              u"TDD_COMM"_s, u""_s, false, S::Always},
             {u"cmdImageManager"_s, u"imagemanager.ico"_s, u"Patient Images"_s, A::DerivedConsole, u"_IM"_s,
              u""_s, false, S::Always},
             {u"cmdTreatmentPlanning"_s, u"treatmentplanner.ico"_s, u"Treatment Planning"_s, A::Console,
              u"TDD_TP"_s, u""_s, false, S::Always},
             {u"cmdPerioChart"_s, u"tceperio.ico"_s, u"TCE Periocharting"_s, A::Tce, u"PROVIDER_PERIOCHART"_s,
              u"PC"_s, false, S::EveryRefresh},
             {u"cmdSmartChart"_s, u"tcesmartchart2.ico"_s, u"TCE Smart Chart"_s, A::Tce,
              u"PROVIDER_SMARTCHART"_s, u"SC"_s, false, S::EveryRefresh},
             {u"cmdImaging"_s, u"tceimaging.ico"_s, u"TCE Imaging"_s, A::Tce, u"PROVIDER_IMAGING"_s, u"IMG"_s,
              false, S::EveryRefresh},
             {u"cmdReports"_s, u"printer.ico"_s, u"Reports"_s, A::Console, u"TDD_RM"_s, u""_s, false,
              S::Always},
             {u"cmdDexis"_s, u"dexray.ico"_s, u"Launch Dexis Application"_s, A::ExternalImaging, u""_s, u""_s,
              false, S::EveryRefresh},
             {u"cmdNotify"_s, u"notifications.ico"_s, u"Check Notifications"_s, A::Notify,
              u"NOTIFYUSER.APP"_s, u""_s, false, S::Always},
             {u"cmdExit"_s, u"exit.ico"_s, u"Exit TavrelDent Dental"_s, A::Exit, u""_s, u""_s, false,
              S::Always},
         }},
        {u"tldp_toolbar"_s,
         u"Practice Toolbar"_s,
         false,
         false,
         {
             {u"cmdAccounts"_s, u"account.ico"_s, u"Master Accounts"_s, A::Console, u"TLD_AM"_s, u""_s, false,
              S::Always},
             {u"cmdPatients"_s, u"user.ico"_s, u"Patient Accounts"_s, A::Console, u"TLD_PM"_s, u""_s, false,
              S::Always},
             {u"cmdPracticeInformation"_s, u"house.ico"_s, u"Practice Information"_s, A::Console,
              u"TLD_PRAC"_s, u""_s, false, S::Always},
             {u"cmdSettings"_s, u"settings.ico"_s, u"Practice Settings and Defaults"_s, A::DerivedConsole,
              u"_DEFAULTS"_s, u""_s, false, S::Always},
             {u"cmdInsurers"_s, u"insurers.ico"_s, u"Insurer's"_s, A::Console, u"TLD_ICM"_s, u""_s, false,
              S::Always},
             {u"cmdEmployers"_s, u"employers.ico"_s, u"Employer's"_s, A::Console, u"TLD_EM"_s, u""_s, false,
              S::Always},
             {u"cmdWordProc"_s, u"wordproc.ico"_s, u"Word Processing"_s, A::Console, u"TLD_WP"_s, u""_s,
              false, S::Always},
             {u"cmdBillingManager"_s, u"billingmanager.ico"_s, u"Billing/Invoice Manager"_s, A::Console,
              u"TLD_BM"_s, u""_s, false, S::Always},
             {u"cmdClaimsManager"_s, u"claims.ico"_s, u"Claims Manager"_s, A::Console, u"TLD_CM"_s, u""_s,
              false, S::Always},
             {u"cmdCommManager"_s, u"sendclaims.ico"_s, u"Communications Manager"_s, A::Console,
              u"TLD_COMM"_s, u""_s, false, S::Always},
             {u"cmdImageManager"_s, u"imagemanager.ico"_s, u"Patient Images"_s, A::DerivedConsole, u"_IM"_s,
              u""_s, false, S::Always},
             {u"cmdNotify"_s, u"notifications.ico"_s, u"Check Notifications"_s, A::Notify,
              u"NOTIFYUSER.APP"_s, u""_s, false, S::Always},
             {u"cmdReports"_s, u"printer.ico"_s, u"Reports"_s, A::Console, u"TLD_RM"_s, u""_s, false,
              S::Always},
             {u"cmdExit"_s, u"exit.ico"_s, u"Exit TavrelLedger Practice"_s, A::Exit, u""_s, u""_s, false,
              S::Always},
         }},
        {u"tld_cms_toolbar"_s,
         u"TavrelLedger Dental CMS Toolbar"_s,
         false,
         false,
         {
             {u"cmdLoadClaims"_s, u"loadclaims.ico"_s, u"Load Claims"_s, A::Console, u"TLD_CMS_CL"_s, u""_s,
              false, S::Always},
             {u"cmdPatients"_s, u"editclaims.ico"_s, u"Edit Claims"_s, A::Console, u"TLD_CMS_BM"_s, u""_s,
              false, S::Always},
             {u"cmdCommManager"_s, u"sendclaims.ico"_s, u"Send Claims and Receive Reports"_s, A::Console,
              u"TLD_COMM"_s, u""_s, false, S::Always},
             {u"cmdViewImageFolder"_s, u"imagefolder.ico"_s, u"View Images Folder"_s, A::ImageFolder, u""_s,
              u""_s, false, S::Always},
             {u"cmdPracticeInformation"_s, u"house.ico"_s, u"Practice Information"_s, A::Console,
              u"TLD_PRAC"_s, u""_s, false, S::Always},
             {u"cmdSettings"_s, u"settings.ico"_s, u"Practice Settings and Defaults"_s, A::DerivedConsole,
              u"_DEFAULTS"_s, u""_s, false, S::Always},
             {u"cmdInsurers"_s, u"insurers.ico"_s, u"Insurer's"_s, A::Console, u"TLD_ICM"_s, u""_s, false,
              S::Always},
             {u"cmdEmployers"_s, u"employers.ico"_s, u"Employer's"_s, A::Console, u"TLD_EM"_s, u""_s, false,
              S::Always},
             {u"cmdRouteManager"_s, u"routing.ico"_s, u"Add, Edit and Delete Routing Information"_s,
              A::Console, u"TLD_RTEMGR"_s, u""_s, false, S::Always},
             {u"cmdReports"_s, u"printer.ico"_s, u"Print/View Reports"_s, A::Console, u"TLCMS_RM"_s, u""_s,
              false, S::Always},
             {u"cmdNotify"_s, u"notifications.ico"_s, u"Check Notifications"_s, A::Notify,
              u"TL_CMS_NOTIFY.APP"_s, u""_s, true, S::Always},
             {u"cmdExit"_s, u"exit.ico"_s, u"Exit CMS Practice"_s, A::Exit, u""_s, u""_s, false, S::Always},
         }},
        {u"tld_toolbar"_s,
         u"TavrelLedger Dental Toolbar"_s,
         false,
         false,
         {
             {u"cmdPracticeInformation"_s, u"house.ico"_s, u"Practice Information"_s, A::Console,
              u"TLD_PRAC"_s, u""_s, false, S::Always},
             {u"cmdInsurers"_s, u"insurers.ico"_s, u"Insurer's"_s, A::Console, u"TLD_ICM"_s, u""_s, false,
              S::Always},
             {u"cmdEmployers"_s, u"employers.ico"_s, u"Employer's"_s, A::Console, u"TLD_EM"_s, u""_s, false,
              S::Always},
             {u"cmdLoadClaims"_s, u"loadclaims.ico"_s, u"Load Claims"_s, A::Console, u"TLD_CMS_CL"_s, u""_s,
              false, S::Always},
             {u"cmdCommManager"_s, u"sendclaims.ico"_s, u"Send Claims and Receive Reports"_s, A::Console,
              u"TLD_COMM"_s, u""_s, false, S::Always},
             {u"cmdRouteManager"_s, u"routing.ico"_s, u"Add, Edit and Delete Routing Information"_s,
              A::Console, u"TLD_RTEMGR"_s, u""_s, false, S::Always},
             {u"cmdReports"_s, u"printer.ico"_s, u"Reports"_s, A::Console, u"TLD_BRM"_s, u""_s, false,
              S::Always},
             {u"cmdNotify"_s, u"notifications.ico"_s, u"Check Notifications"_s, A::Notify,
              u"TL_CMS_NOTIFY.APP"_s, u""_s, false, S::Always},
             {u"cmdExit"_s, u"exit.ico"_s, u"Exit TavrelLedger Dental"_s, A::Exit, u""_s, u""_s, false,
              S::Always},
         }},
        {u"appt_toolbar"_s,
         u"TavrelDent Dental Scheduler Toolbar"_s,
         true,
         false,
         {
             {u"Command1"_s, u""_s, u""_s, A::None, u""_s, u""_s, false, S::Always},
             {u"Command2"_s, u""_s, u""_s, A::None, u""_s, u""_s, false, S::Always},
             {u"Command3"_s, u""_s, u""_s, A::None, u""_s, u""_s, false, S::Always},
             {u"Command4"_s, u""_s, u""_s, A::None, u""_s, u""_s, false, S::Always},
             {u"Command5"_s, u""_s, u""_s, A::None, u""_s, u""_s, false, S::Always},
         }},
        {u"tdd_patient_toolbar"_s,
         u"Patient Toolbar"_s,
         false,
         false,
         {
             {u"cmdSmartChart"_s, u"tcesmartchart2.ico"_s, u"TCE Smart Chart"_s, A::Tce,
              u"PROVIDER_SMARTCHART"_s, u"SC"_s, false, S::AtCreation},
             {u"cmdPerioChart"_s, u"tceperio.ico"_s, u"TCE Periocharting"_s, A::Tce, u"PROVIDER_PERIOCHART"_s,
              u"PC"_s, false, S::AtCreation},
             {u"cmdAccounts"_s, u"account.ico"_s, u"Household Accounts"_s, A::Console, u"TDD_AM"_s, u""_s,
              false, S::Always},
             {u"cmdImaging"_s, u"tceimaging.ico"_s, u"TCE Imaging"_s, A::Tce, u"PROVIDER_IMAGING"_s, u"IMG"_s,
              false, S::AtCreation},
             {u"cmdTreatmentPlanning"_s, u"treatmentplanner.ico"_s, u"Treatment Planning"_s, A::Console,
              u"TDD_TP"_s, u""_s, false, S::Always},
             {u"Command1"_s, u"imagemanager.ico"_s, u"Patient Images"_s, A::DerivedConsole, u"_IM"_s, u""_s,
              false, S::Always},
             {u"cmdInsurers"_s, u"insurers.ico"_s, u"Insurance Company Information"_s, A::Console,
              u"TDD_ICM"_s, u""_s, false, S::Always},
             {u"cmdEmployers"_s, u"employers.ico"_s, u"Employer Information"_s, A::Console, u"TDD_EM"_s,
              u""_s, false, S::Always},
             {u"cmdDexis"_s, u"dexray.ico"_s, u"Launch Dexis Application"_s, A::Dexis, u""_s, u""_s, false,
              S::AtCreation},
             {u"cmdReports"_s, u"folder05.ico"_s, u"Reports"_s, A::Console, u"TDD_RM"_s, u""_s, false,
              S::Always},
         }},
    };
    // The table is a function-local static, built on the first call and kept until the program
    // ends. That is what lets toolbarDefinition return the address of an element; a table returned
    // by value would leave its callers with dangling pointers.
    return all;
}

} // namespace

// The result points into the shared table, stays valid while the program runs and is not the
// caller's to delete. Callers have to test for null before they use it, since a class name can
// come from outside this table.
const ToolbarDefinition* toolbarDefinition(const QString& className)
{
    // The given name is trimmed and compared without regard to case, so " TDD_Toolbar " finds
    // tdd_toolbar. The match is on the whole name: "tld" finds nothing, although tld_toolbar and
    // tld_cms_toolbar both begin with it. The first match wins, so class names must stay unique in
    // the table, even when they differ only in case.
    for (const ToolbarDefinition& d : definitions())
        if (d.className.compare(className.trimmed(), Qt::CaseInsensitive) == 0)
            return &d;
    // Blank names end here too, because no entry has an empty class name.
    return nullptr;
}

// Names come in table order, from tdd_toolbar to tdd_patient_toolbar, and spelled as the table has
// them. Each one can be passed back to toolbarDefinition and finds its own entry.
QStringList toolbarClassNames()
{
    QStringList names;
    for (const ToolbarDefinition& d : definitions())
        names << d.className;
    return names;
}

QString derivedConsoleId(const QString& appName, const QString& suffix)
{
    // Trimming comes before the cut, so leading blanks do not use up the three letters: "  tdd"
    // with "_IM" gives "TDD_IM". Codes that share their first three letters share a console: TLD
    // and TLDP with "_DEFAULTS" both give "TLD_DEFAULTS", while TLCMS gives "TLC_DEFAULTS". A
    // shorter code is used whole, and an empty one leaves just the suffix. The suffix is appended
    // unchanged, so it has to bring its own underscore and upper case.
    return appName.trimmed().left(3).toUpper() + suffix;
}

bool tceButtonShown(const QString& configValue, bool tceInterface)
{
    // Both conditions must hold, and the switch is tested first, so with the interface off the
    // value does not matter. Blanks around the value are ignored but case is not: " TCE " counts,
    // "tce" does not, and neither does an empty value.
    return tceInterface && configValue.trimmed() == u"TCE";
}

// Builds text only: it neither creates the folder nor checks that it is on the disk, so a good
// result can still name a folder that is not there.
Result<QString> submitterImagesFolder(const QString& cmsPath, const QString& submitterNumber)
{
    // A blank path has to stop here. QDir treats an empty path as the current folder, so the
    // result would otherwise point below whatever folder the process is working in.
    if (cmsPath.trimmed().isEmpty())
        return fail(QStringLiteral("No CMS folder is set."));
    // filePath puts in a separator only where one is needed, so "C:/CMS" and "C:/CMS/" both lead
    // to "C:/CMS/CMSIncoming/ClientData".
    const QString clientData = QDir(QDir(cmsPath).filePath(u"CMSIncoming"_s)).filePath(u"ClientData"_s);
    // The number comes from stored data, so it is joined with childPath and not with filePath.
    // filePath returns an absolute name as it stands and accepts "..", and either would lead out
    // of ClientData. The error from childPath is passed on unchanged.
    auto submitter = os::childPath(clientData, submitterNumber.trimmed());
    if (!submitter)
        return tl::unexpected(submitter.error());
    // The closing slash is added by hand because filePath leaves none at the end. With "C:/CMS"
    // and the number "00123" the result is "C:/CMS/CMSIncoming/ClientData/00123/IMAGES/".
    return QDir(*submitter).filePath(u"IMAGES"_s) + u'/';
}

} // namespace tt::suite
