/*
 * Starts outside imaging programs for a patient. LaunchExternalImaging picks the program from the
 * suite's settings; Dexis and TCE go through launchers registered beforehand, while Trophy is
 * handled here in full. LaunchTrophy reads the patient into a cursor, settles the imaging id,
 * stamps the patient's row, creates the image folder and starts the program with arguments built
 * from the patient's fields. Its checks come before the stamp, so a launch they refuse leaves the
 * row unchanged.
 */
#include "suite/ImagingLaunch.h"

#include "libs/common/DataSessions.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/AppObject.h"
#include "programs/common/DateProcs.h"
#include "programs/common/DisplayFormat.h"
#include "programs/common/MessageProcs.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"

#include <QDir>
#include <QFileInfo>

namespace tt::suite {

namespace {

constexpr int kPaddedIdDigits = 7;

// The function-local static is created on first use, so a launcher can be registered at any point
// of program start. The reference lets the setter and the launch share one object.
std::function<void(int)>& dexisLauncher()
{
    static std::function<void(int)> launcher;
    return launcher;
}

std::function<void(const QString&)>& tceLauncher()
{
    static std::function<void(const QString&)> launcher;
    return launcher;
}

int patientOrCurrent(std::optional<int> patientId)
{
    // An id that is passed in wins, even 0 or a negative one; LaunchTrophy turns those away
    // itself. Without an id or an application object the result is 0.
    if (patientId)
        return *patientId;
    return goApp() ? goApp()->inCurrentPatientId() : 0;
}

void alert(const QString& text, int icon)
{
    ui::current().messageBox(text, ui::kButtonsOk + icon, suiteAlertTitle());
}

// The patient's row, read into crsTrophyPatient of the default session; the Patients table
// stays open there for the stamp.
Result<data::WorkArea*> patientRow(data::DataSession& session, int patientId)
{
    // The practice is opened only if this session does not have it yet, so repeated launches reuse
    // the open database.
    if (!practiceDatabase(session)) {
        if (auto opened = OpenPractice(session); !opened)
            return tl::unexpected(opened.error());
    }
    auto patients = practiceTable(session, QStringLiteral("Patients"));
    if (!patients)
        return tl::unexpected(patients.error());
    return data::SelectIntoCursor(session, QStringLiteral("SELECT * FROM Patients WHERE PatientId = ?"),
                                  {Value(double(patientId))}, QStringLiteral("crsTrophyPatient"));
}

Status stampPatient(data::DataSession& session, int patientId, const QString& assignedId)
{
    auto patients = practiceTable(session, QStringLiteral("Patients"));
    if (!patients)
        return tl::unexpected(patients.error());
    data::WorkArea* area = *patients;
    // The cursor from patientRow is a query result, so the row has to be found again in Patients
    // itself before it can be changed.
    auto found = area->Locate([patientId](const data::RecordView& row) {
        return int(row.field(u"PatientId").number()) == patientId;
    });
    if (!found)
        return tl::unexpected(found.error());
    if (!*found)
        return fail(QStringLiteral("Patient %1 is gone").arg(patientId));
    data::FieldValues values{{QStringLiteral("tLast_External_Call"), Value(os::clock().now())}};
    // An empty assignedId means the patient already had an id: only the time of the call is
    // written and cExternal_Id keeps its value.
    if (!assignedId.isEmpty())
        values.push_back({QStringLiteral("cExternal_Id"), Value(assignedId)});
    if (auto s = area->Replace(values); !s)
        return s;
    // With buffering on, Replace changes only the buffer, and TableUpdate has to carry the change
    // into the table.
    if (area->Buffering() != data::BufferMode::None)
        return area->TableUpdate(false, false);
    return {};
}

} // namespace

QStringList trophyArguments(const QString& fieldList, const QString& patientFolder,
                            const TrophyPatient& patient)
{
    // The field list decides which arguments appear, not their order: "np" still gives -P before
    // -N. Letters other than the six used below have no effect.
    const QString letters = fieldList.toUpper();
    QStringList args;
    // Letter and value form one argument, such as "-NSmith", and each is its own list element, so
    // a name with blanks needs no quotes. A listed field with a blank value still gives the bare
    // "-N"; only a missing or invalid birth date drops its argument.
    auto add = [&](QChar letter, const QString& value) {
        if (letters.contains(letter))
            args << QStringLiteral("-") + letter + value;
    };
    add(u'P', patientFolder);
    add(u'N', patient.LastName.trimmed());
    add(u'F', patient.FirstName.trimmed());
    if (patient.DOB && patient.DOB->isValid())
        add(u'B', FormatDate(*patient.DOB));
    add(u'D', patient.cExternal_Id.trimmed());
    add(u'G', patient.Sex);
    return args;
}

QString assignedImagingId(int patientId, const QString& patientNum, bool usePatientNumber)
{
    if (usePatientNumber)
        return patientNum.trimmed();
    // Patient 42 gets "0000042". Seven digits are a minimum: 12345678 keeps all eight.
    return QStringLiteral("%1").arg(patientId, kPaddedIdDigits, 10, QLatin1Char('0'));
}

void LaunchExternalImaging(std::optional<int> liPatientId)
{
    const int patientId = patientOrCurrent(liPatientId);
    const SuiteGlobals& g = suiteGlobals();
    // Dexis takes precedence: when it is switched on, the Trophy settings are not looked at.
    if (g.glDexisInterface) {
        LaunchDexis(patientId);
        return;
    }
    if (g.glExternalImaging && g.gcExternalImagingInterface.toUpper().startsWith(QLatin1String("TROPHY")))
        LaunchTrophy(patientId);
}

void LaunchTrophy(std::optional<int> liPatientId)
{
    const int patientId = patientOrCurrent(liPatientId);
    if (patientId <= 0) {
        alert(QStringLiteral(
                  "Sorry, you can't call the Kodak Imaging Software until you first select a Patient."),
              ui::kIconStop);
        return;
    }
    SuiteGlobals& g = suiteGlobals();
    if (g.gcExternalImagingImageFolder.trimmed().isEmpty()) {
        alert(QStringLiteral("Sorry, the patients' image folder is not set."), ui::kIconStop);
        return;
    }
    // The separator is added to the global setting itself, so the rest of the suite sees the
    // completed folder and a second launch adds nothing.
    if (!g.gcExternalImagingImageFolder.endsWith(u'/') && !g.gcExternalImagingImageFolder.endsWith(u'\\'))
        g.gcExternalImagingImageFolder += u'/';

    data::DataSession& session = fw::defaultDataSession();
    auto row = patientRow(session, patientId);
    if (!row) {
        alert(row.error().message, ui::kIconStop);
        return;
    }
    data::WorkArea* patient = *row;
    // A failed move to the first row and an empty result are reported alike, as a patient not
    // found.
    if (auto top = patient->GoTop(); !top || patient->Eof()) {
        alert(QStringLiteral("Sorry, that Patient could not be found."), ui::kIconStop);
        return;
    }
    QString externalId = patient->Field(u"cExternal_Id").text().trimmed();
    QString assigned;
    // assigned is set only when an id is made here, which is how stampPatient knows whether to
    // store it. With patient numbers in use, a blank number leaves externalId empty and leads to
    // the message below.
    if (externalId.isEmpty() && g.glAssignExternalImagingId)
        assigned = externalId =
            assignedImagingId(patientId, patient->Field(u"PatientNum").text(), g.glUsePatNumbForExtImagingId);
    if (externalId.isEmpty()) {
        QString name = DisplayName(patient->Field(u"FirstName").text(), patient->Field(u"MI").text(),
                                   patient->Field(u"LastName").text(), patient->Field(u"Generation").text(),
                                   patient->Field(u"NickName").text())
                           .trimmed();
        const QString number = patient->Field(u"PatientNum").text().trimmed();
        if (!number.isEmpty())
            name += QStringLiteral(" (") + number + u')';
        alert(QStringLiteral("Sorry, ") + name +
                  QStringLiteral(" has not yet been assigned a TROPHY Id.\n\n") +
                  QStringLiteral("Please update Dexis ID on Patient Information screen and try again."),
              ui::kIconInformation);
        return;
    }
    // The id names the patient's folder under the root: it must stay a plain child name.
    auto folder = os::childPath(g.gcExternalImagingImageFolder, externalId);
    if (!folder) {
        alert(QStringLiteral("Sorry, the TROPHY Id \"%1\" cannot name an image folder.").arg(externalId),
              ui::kIconStop);
        return;
    }
    const QString program = g.gcExternalImagingApp;
    // Only a full path is accepted, because the program's folder also serves as its working
    // directory.
    if (!QFileInfo(program).isAbsolute()) {
        alert(QStringLiteral("Unable to launch ") + program, ui::kIconStop);
        return;
    }
    // The id comes from externalId and not from the cursor, whose row was read before an id could
    // be assigned. A DOB field that holds no date becomes none.
    TrophyPatient fields{externalId, patient->Field(u"LastName").text(), patient->Field(u"FirstName").text(),
                         patient->Field(u"DOB").isDate() ? std::optional<QDate>(patient->Field(u"DOB").date())
                                                         : std::nullopt,
                         patient->Field(u"Sex").text()};
    // Stamping before the folder is made means a newly assigned id is already in the patient's row
    // when a folder carries its name.
    if (auto stamped = stampPatient(session, patientId, assigned); !stamped) {
        alert(stamped.error().message, ui::kIconStop);
        return;
    }
    if (!QDir().mkpath(*folder)) {
        alert(QStringLiteral("Unable to create the folder ") + *folder, ui::kIconStop);
        return;
    }
    // absolutePath gives the folder without a closing slash, so one is added for the -P argument.
    const QStringList args =
        trophyArguments(g.gcExternalImagingFieldList, QDir(*folder).absolutePath() + u'/', fields);
    // A process id of 0 means that the program did not start.
    if (os::startDetachedProcess(program, args, QFileInfo(program).absolutePath()) == 0)
        alert(QStringLiteral("Unable to launch ") + program, ui::kIconStop);
}

void LaunchDexis(int patientId)
{
    // Without a registered launcher the call does nothing and shows no message. The patient id is
    // passed on unchecked, so the launcher may receive 0.
    if (dexisLauncher())
        dexisLauncher()(patientId);
}

void LaunchTCE(const QString& code)
{
    if (tceLauncher())
        tceLauncher()(code);
}

void setDexisLauncher(std::function<void(int)> launcher)
{
    // Replaces the launcher set before; an empty function switches the launch off again.
    dexisLauncher() = std::move(launcher);
}

void setTceLauncher(std::function<void(const QString&)> launcher)
{
    tceLauncher() = std::move(launcher);
}

} // namespace tt::suite
