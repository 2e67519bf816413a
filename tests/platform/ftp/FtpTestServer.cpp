#include "FtpTestServer.h"

#include "tests/support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tt::ftp::test {

FtpTestServer::FtpTestServer(const QStringList& flags)
{
    const QString script =
        QDir(tt::test::sourceDir()).filePath(QStringLiteral("tests/support/ftp_test_server.py"));
    // Debian's interpreter: the one that has pyftpdlib.
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral("-u"), script, QStringLiteral("--root"), m_root.path(),
                                       QStringLiteral("--user"), kUser, QStringLiteral("--password"),
                                       kPassword} +
                           flags);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_why = m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    while (m_port == 0 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        takeOutput();
        for (const QString& e : std::as_const(m_events))
            if (e.startsWith(QLatin1String("PORT ")))
                m_port = e.mid(5).toInt();
    }
    if (m_port == 0)
        m_why = QStringLiteral("the FTP server did not report its port");
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FtpTestServer::hostName() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void FtpTestServer::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray FtpTestServer::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int FtpTestServer::count(const QString& word)
{
    // The server reports an event just after it answered the command, so wait for stragglers.
    while (m_process.waitForReadyRead(200))
        takeOutput();
    takeOutput();
    int n = 0;
    for (const QString& e : std::as_const(m_events))
        if (e == word || e.startsWith(word + u' '))
            ++n;
    return n;
}

void FtpTestServer::takeOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_events << QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
    }
}

} // namespace tt::ftp::test
