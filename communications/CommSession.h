#pragma once

#include "communications/DialupWindows.h"
#include "communications/SessionStatusWindow.h"
#include "communications/StreamMask.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QFile;

namespace tt {
class KRTCrypt;
class PGPHandler;
} // namespace tt

namespace tt::data {
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::ftp {
class FtpClient;
}

namespace tt::zip {
class ZipComponent;
}

namespace tt::serial {
class SerialLibrary;
}

namespace tt::comm {

// One session with a clearinghouse: its status window, its FTP and zip components and file
// ciphers, the files-to-send cursor, the session log and the session's flags and attempt
// counter. A session program creates one, sets the members, drives the conversation and
// drops it; nothing is kept between sessions.
//
// Two halves: FTP (the FTP component) and dial-up (the serial library: port, modem, file
// transfer protocols, the transfer and output windows). The port closes with DTR dropped
// when the object goes, so no call stays up.
//
// One thread: the user interface's, inside the handler that runs the session program.
class CommSession
{
protected:
    // Only create() makes sessions (a session program's own subclass inherits this).
    class ConstructionKey
    {
        friend class CommSession;
        ConstructionKey() = default;
    };

public:
    // The files-to-send cursor and its fields.
    static constexpr const char16_t* kFilesToSend = u"crsFilesToSend";

    // Construction with the comm type ("FTP" or "DIALUP" exactly; letter case counts) and the
    // session title: opens the status window with the title as caption, creates the FTP
    // component (FTP) or the hidden transfer window and the serial library (DIALUP), the zip
    // component, reads GPGPATH and creates the GnuPG wrapper and the AES cipher. The cursor
    // lives in `session`, the data session of the code that runs the session program.
    // Fails for any other comm type. oCryptor stays null when the installation's
    // initialisation vector setting is unusable; the caller treats AES as unavailable then.
    template <class Session = CommSession>
    [[nodiscard]] static Result<std::unique_ptr<Session>>
    create(const QString& commType, const QString& sessionTitle, data::DataSession& session)
    {
        if (Status valid = checkCommType(commType); !valid)
            return tl::unexpected(valid.error());
        auto made = std::make_unique<Session>(ConstructionKey{}, commType, session);
        made->construct(sessionTitle);
        return made;
    }

    CommSession(ConstructionKey, const QString& commType, data::DataSession& session);
    virtual ~CommSession();
    CommSession(const CommSession&) = delete;
    CommSession& operator=(const CommSession&) = delete;

    // GPGPATH of GNUPG_SETTINGS in the application INI (gcIniFileName) into cGnuPGPath.
    void GetGNUPGPath();
    // Makes crsFilesToSend anew from oFiles, then oXRays, in their order: one row per path
    // whose file-name part is not empty, lSent false. lSendFiles: the cursor has rows.
    [[nodiscard]] Status GetFilesToSend();

    // The status window's current process and last message; each replaces its line at once.
    void UpdateUserMessage(const QString& text);
    void UpdateLastMessage(const QString& text);

    // Opens the log (appending to a file of that name in the current folder) and writes
    // "::: SESSION STARTED: " with the date and time. False, with the status text "Cannot
    // open logging file", when it cannot be opened; the later log calls then write nothing.
    bool StartLogging(const QString& logFileName);
    // Appends the text as it is, without a line end. Answers 0. (The FTP component's log it
    // is given records the login as "PASS ****" and holds the password nowhere else.)
    int Do_File_Echo(int portId, const QString& text);
    // Writes "::: SESSION HAS ENDED: " with the date and time and closes the log.
    void StopLogging();

    // --- dial-up ---
    // The settings, the output window, the port.
    void Set_For_Dialup();
    // COMM_SETTINGS of the workstation INI into the members (defaults written back).
    void GetModemSettings();
    // Opens and configures the port; false, with the reason as the last message, when it
    // cannot be opened.
    bool PortInit(int comPort, int baudRate, int dataBits, int parity, int stopBits, int receiveBufferSize,
                  int transmitBufferSize);
    // Initialises the modem and dials; true when connected, else the reason as last message.
    bool Dial(const QString& phoneNumber);
    // Collects received characters until the expected text arrives (letter case counts) or the
    // time is up; true when it arrived in any letter case.
    bool c_Gets2(int portId, QString& received, const QString& expected, int milliseconds);
    // One file up or down with the named protocol; true when the protocol confirmed it. A
    // received file goes into cInboxFolder (the current folder when empty).
    bool SendFile(const QString& filePath, const QString& protocol);
    bool ReceiveFile(const QString& fileName, const QString& protocol);
    // The protocol's code (ZMODEM's for any name not listed).
    static int GetProtocol(const QString& protocol);
    // The transfers' progress callback: the transfer window's texts and bar. Answers 0.
    int Transfer_Progress(int status, const Value& value);
    // The files the last ReceiveFile gave their final names.
    QStringList receivedFiles() const;
    // Plumbing for the session program and tests.
    serial::SerialLibrary* serialLibrary() const { return m_serial.get(); }

    // The user asked to cancel the session (the status window, or Esc in a transfer).
    bool cancelRequested() const;
    // The user was asked what the cancel meant and said to go on.
    void clearCancelRequest();
    // Asked by the FTP component while it waits for the server: lets the status window paint
    // and see Esc (the window's modality keeps the others from taking input), and ends the
    // call under way once the user cancelled.
    bool callShouldEnd();
    // The session's last calls (the flag file, the goodbye): from now on a cancel ends a call
    // to the server only once this time has passed, so that what was sent is rounded off.
    void finishCallsWithin(std::chrono::milliseconds limit);
    // Releases the status window (the session program's last step).
    void releaseStatusWindow();
    // The files-to-send cursor; null before GetFilesToSend.
    data::WorkArea* filesToSend() const;
    data::DataSession& dataSession() const { return m_dataSession; }

    // "01/02/2026 09:30:00 AM", as the log lines write a date and time.
    static QString logDateTime(const QDateTime& t);

    QString cUserName;
    QString cPassword;
    bool lSendFiles = false;
    bool lFilesSent = false;
    bool lFilesReceived = false;
    bool lReceiveFiles = false;
    QString cCommType;
    QString cFTPSite;
    QString cFTPUploadFolder;
    QString cFTPDownloadFolder;
    QString cFTPRegistrationFolder;
    QString cGnuPGPath;
    QString cInboxFolder;
    QString cOutboxFolder;
    QString cLogFolder;
    QString cLogFileName; // "LOG<YYYYMMDD><HHMMSS>.TXT", taken at creation, in the current folder
    // Dial-up port and modem settings.
    QString cInit_String;
    int nPortId = 0;
    int nCommPort = 3;
    int nBaudRate = 57600;
    int nDataBits = 8;
    int nParity = 2;
    int nStopBits = 1;
    int nReceiveBufferSize = 1024;
    int nTransmitBufferSize = 128;
    bool lShowOutput = false;
    int nCommSessionAttempts = 3;
    int nAttempt = 1;
    QStringList oFiles; // claim files to send, full paths
    QStringList oXRays; // images to send, full paths
    std::unique_ptr<PGPHandler> oPGP;
    std::unique_ptr<KRTCrypt> oCryptor;
    std::unique_ptr<zip::ZipComponent> oZip;
    std::unique_ptr<ftp::FtpClient> oFTP;
    std::unique_ptr<SessionStatusWindow> oStatusWindow;
    std::unique_ptr<TransferStatusWindow> oTransferStatus; // dial-up only
    std::unique_ptr<OutputWindow> w_output;                // dial-up only, from Set_For_Dialup

private:
    [[nodiscard]] static Status checkCommType(const QString& commType);
    void construct(const QString& sessionTitle);
    void writeLog(const QString& text);
    bool dialUp() const { return cCommType == QStringLiteral("DIALUP"); }
    // Asked by the serial library between its waits: Esc in the transfer window, or a cancel
    // asked for in the status window since the step began.
    void watchForAbort();
    // The port is open and the protocol is one we have (else the last message says so).
    bool transferPossible(const QString& protocol);
    int transfer(bool sending, const QString& shownName, const QString& protocol, const QDate& date,
                 qint64 size);

    data::DataSession& m_dataSession;
    std::unique_ptr<serial::SerialLibrary> m_serial;
    QString m_portError;
    bool m_cancelled = false;
    bool m_statusCancelAtStart = false;
    StreamMask m_logMask;
    StreamMask m_outputMask;
    std::unique_ptr<QFile> m_log;
    bool m_statusReleased = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastCallsEndAt;
};

// The session class of a session program; it adds nothing.
class CM_Comm_Session : public CommSession
{
public:
    using CommSession::CommSession;
};

} // namespace tt::comm
