#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tt::suite {

// The patient's fields that the Trophy command line carries.
struct TrophyPatient
{
    QString cExternal_Id;
    QString LastName;
    QString FirstName;
    std::optional<QDate> DOB;
    QString Sex;
};

// The Trophy command line, one argument per field whose letter the field list holds (case
// ignored), in the order P N F B D G; "-B" is left out without a birth date.
QStringList trophyArguments(const QString& fieldList, const QString& patientFolder,
                            const TrophyPatient& patient);

// The id a patient without one is given: the patient number (trimmed), or the patient id
// padded with zeros to at least 7 digits. Empty when the patient number is to be used and
// the patient has none.
QString assignedImagingId(int patientId, const QString& patientNum, bool usePatientNumber);

// Hands the patient (the application's current one when left out) to the configured
// imaging program: the Dexis launcher, else Kodak Trophy, else nothing.
void LaunchExternalImaging(std::optional<int> liPatientId = std::nullopt);
// Makes sure the patient has an external imaging id, stamps the patient's row, creates the
// patient's image folder and starts Trophy with its command line, without waiting.
void LaunchTrophy(std::optional<int> liPatientId = std::nullopt);

// Outside programs this system calls but does not contain; a product installs them (a
// missing one does nothing).
void LaunchDexis(int patientId);
void LaunchTCE(const QString& code);
void setDexisLauncher(std::function<void(int patientId)> launcher);
void setTceLauncher(std::function<void(const QString& code)> launcher);

} // namespace tt::suite
