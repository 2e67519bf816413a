#pragma once

// The clearinghouse's FTP server for the benchmarks: the session tests' pyftpdlib script on
// an ephemeral loopback port, with a temporary root and a user of its own. A target that
// includes this defines TT_SESSION_FTP_SERVER as the script's path.

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

#ifndef TT_SESSION_FTP_SERVER
#error "TT_SESSION_FTP_SERVER must name the FTP server script"
#endif

namespace tt::bench {

class LoopbackFtpServer
{
public:
    static inline const QString kUser = QStringLiteral("practice");

    // Starts the server with further options of the script (flags) and waits, at most
    // startTimeout, until it listens.
    explicit LoopbackFtpServer(const QStringList& flags = {},
                               std::chrono::milliseconds startTimeout = std::chrono::seconds(10))
    {
        if (!m_root.isValid() || !m_work.isValid())
            return;
        // The server prints one line per event and pyftpdlib logs every command. Nothing
        // reads them during a run, so both go to files and a full pipe never stalls it.
        m_events = m_work.filePath(QStringLiteral("events"));
        m_process.setStandardOutputFile(m_events);
        m_process.setStandardErrorFile(m_work.filePath(QStringLiteral("log")));
        const QStringList arguments{QStringLiteral(TT_SESSION_FTP_SERVER),
                                    QStringLiteral("--root"),
                                    m_root.path(),
                                    QStringLiteral("--user"),
                                    kUser,
                                    QStringLiteral("--password"),
                                    m_password};
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments + flags);
        if (!m_process.waitForStarted(int(startTimeout.count())))
            return;
        const auto deadline = std::chrono::steady_clock::now() + startTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            QFile f(m_events);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray first = f.readLine();
                if (first.startsWith("PORT ") && first.endsWith('\n')) {
                    m_port = first.mid(5).trimmed().toInt();
                    return;
                }
            }
            if (m_process.waitForFinished(50))
                return; // it ended before it listened
        }
    }

    // Stops the server: asked first, killed when it does not end within a few seconds.
    ~LoopbackFtpServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    LoopbackFtpServer(const LoopbackFtpServer&) = delete;
    LoopbackFtpServer& operator=(const LoopbackFtpServer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Made up for this server; it lives as long as the server.
    QString password() const { return m_password; }
    // A folder under the server's root.
    QString folder(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }

    // Every whole event line the server has printed so far.
    QList<QByteArray> events() const
    {
        QFile f(m_events);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        lines.removeLast(); // empty, or a line still being written
        return lines;
    }

    // The folder under the server's root, there and empty; false when it cannot be.
    bool emptyFolder(const QString& relative) const
    {
        QDir dir(folder(relative));
        return (!dir.exists() || dir.removeRecursively()) && QDir().mkpath(dir.path());
    }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_work;
    QString m_events;
    QString m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    QProcess m_process;
    int m_port = 0;
};

} // namespace tt::bench
