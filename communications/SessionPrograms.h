#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tt::data {
class DataSession;
}

namespace tt::comm {

class TavrelTransCore;

// What a session program receives from the main window, in the order of its arguments.
// The program runs synchronously; when it returns, every file it sent is gone from the
// OutBox, every report it received is a new file in tcInboxFolder and its log lies in
// tcLogFolder. Two empty collections with tlReceiveFiles false ask for a connection test.
struct FtpSessionArgs
{
    QString tcFTPSite;
    QString tcFTPUploadFolder;   // the production or the test folder, as "Live" or "Test" is chosen
    QString tcFTPDownloadFolder; // likewise
    QString tcUserName;
    QString tcPassword;   // plain text: the stored form is revealed for the call only
    QString tcCustomerId; // as stored
    bool tlReceiveFiles = false;
    QStringList toFiles;     // full OutBox paths of the claim files to send
    QStringList toXRayFiles; // full OutBox paths of the images to send
    QString tcInboxFolder;
    QString tcLogFolder;
    QString tcClaimsArchiveFolder;
    QString tcXRayArchiveFolder;
    bool tlArchiveClaims = false;
    bool tlArchiveXRays = false;
};

// The dial-up list. The window names no practice, so the first argument carries the
// site's name.
struct DialupSessionArgs
{
    QString tcPractice;
    QString tcPhone;
    QString tcUserName;
    QString tcPassword; // plain text, as for FTP
    QString tcCustomerId;
    bool tlSendFiles = false;
    bool tlReceiveFiles = false;
    QStringList toFiles;
    QStringList toXRayFiles;
    QString tcInboxFolder;
    QString tcLogFolder;
    QString tcClaimsArchiveFolder;
    bool tlArchiveClaims = false;
    bool tlArchiveXRays = false;
};

// Where a session program runs: the main window's data session and its open tables. A
// program leaves the tables open and the current rows of ChInfo and SiteInfo in place.
struct SessionContext
{
    TavrelTransCore& core;
};

// What the registration program receives from the providers window, in the order of its
// arguments. The folders are the clearinghouse's; site, folder and customer id come without
// trailing blanks, user name and password as stored (plain text for the call).
struct RegistrationArgs
{
    int tnPracticeId = 1;
    QString tcFTPSite;
    QString tcFTPRegistrationFolder;
    QString tcUserName;
    QString tcPassword;
    QString tcCustomerId;
    QString tcInboxFolder;
    QString tcOutboxFolder;
    QString tcLogFolder;
};

// Where the registration runs: the providers window's data session, with its Transporter
// tables open (Providers unbuffered for the length of the run).
struct RegistrationContext
{
    data::DataSession& session;
};

using FtpSessionProgram = std::function<void(const FtpSessionArgs&, SessionContext&)>;
using DialupSessionProgram = std::function<void(const DialupSessionArgs&, SessionContext&)>;
using RegistrationProgram = std::function<void(const RegistrationArgs&, RegistrationContext&)>;

// The session programs the transporter holds, by the name a clearinghouse record gives.
// Names match ignoring letter case and surrounding blanks. One thread: the main window's.
class SessionProgramRegistry
{
public:
    // Registers a program under a name, in place of one registered before under it.
    void registerFtp(const QString& name, FtpSessionProgram program);
    void registerDialup(const QString& name, DialupSessionProgram program);
    void registerRegistration(const QString& name, RegistrationProgram program);
    void unregister(const QString& name);

    // nullptr when no program of that kind has the name.
    const FtpSessionProgram* findFtp(const QString& name) const;
    const DialupSessionProgram* findDialup(const QString& name) const;
    const RegistrationProgram* findRegistration(const QString& name) const;

private:
    static QString keyOf(const QString& name);

    QHash<QString, FtpSessionProgram> m_ftp;
    QHash<QString, DialupSessionProgram> m_dialup;
    QHash<QString, RegistrationProgram> m_registration;
};

// The program's one registry.
SessionProgramRegistry& sessionPrograms();

// "Unable to run the session program <name>.", with the reason on a line of its own when
// there is one (stop icon, "TavrelTran Error").
void alertCannotRunProgram(const QString& name, const QString& why = {});
// The reason when a clearinghouse's stored password cannot be read.
inline const QString kPasswordUnreadable = QStringLiteral("The stored password cannot be read.");

} // namespace tt::comm
