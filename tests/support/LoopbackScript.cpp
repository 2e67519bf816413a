#include "tests/support/LoopbackScript.h"

#include "tests/support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace tt::test {

namespace {

QString outputFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("events"));
}

} // namespace

LoopbackScript::LoopbackScript(const QString& script, const QStringList& arguments)
{
    m_process.setStandardOutputFile(outputFile(m_outputDir));
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral("-u"),
                                QDir(sourceDir()).filePath(QStringLiteral("tests/support/") + script)} +
                        arguments);
    if (!m_process.waitForStarted(10000)) {
        m_why = m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    while (m_port == 0 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (!takeOutput())
            QThread::msleep(20);
        for (const QString& e : std::as_const(m_events))
            if (e.startsWith(QLatin1String("PORT ")))
                m_port = e.mid(5).toInt();
    }
    if (m_port == 0)
        m_why = script + QStringLiteral(" did not report its port");
}

LoopbackScript::~LoopbackScript()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList LoopbackScript::events()
{
    // Stragglers: read until nothing more came for a fifth of a second.
    QDeadlineTimer quiet(200);
    while (!quiet.hasExpired()) {
        if (takeOutput())
            quiet.setRemainingTime(200);
        else
            QThread::msleep(20);
    }
    QStringList out = m_events;
    out.removeIf([](const QString& e) { return e.startsWith(QLatin1String("PORT ")); });
    return out;
}

bool LoopbackScript::takeOutput()
{
    QFile f(outputFile(m_outputDir));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_read))
        return false;
    const QByteArray more = f.readAll();
    m_read += more.size();
    m_pending += more;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_events << QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
    }
    return !more.isEmpty();
}

} // namespace tt::test
