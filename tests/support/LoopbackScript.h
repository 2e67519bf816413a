#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tt::test {

// One of the test servers' scripts (tests/support/*.py) run by Debian's interpreter, the one
// that has the servers' modules. The script prints "PORT <n>" once it listens on loopback,
// then one line per event. The script is killed with the object.
//
// Its output goes to a file, never to a pipe: a test that waits on something else reads no
// pipe, and a server blocked on a full one stops answering.
class LoopbackScript
{
public:
    LoopbackScript(const QString& script, const QStringList& arguments);
    ~LoopbackScript();
    LoopbackScript(const LoopbackScript&) = delete;
    LoopbackScript& operator=(const LoopbackScript&) = delete;

    bool started() const { return m_port > 0; }
    QString why() const { return m_why; }
    int port() const { return m_port; }

    // The event lines so far, the PORT line left out; waits briefly for stragglers first,
    // since a server reports an event just after it answered.
    QStringList events();

private:
    // Takes the lines written since the last call; false when there were none.
    bool takeOutput();

    QTemporaryDir m_outputDir;
    QProcess m_process;
    QStringList m_events;
    QByteArray m_pending;
    qint64 m_read = 0;
    int m_port = 0;
    QString m_why;
};

} // namespace tt::test
