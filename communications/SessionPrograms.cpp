#include "communications/SessionPrograms.h"

#include "platform/core/Text.h"

namespace tt::comm {

QString SessionProgramRegistry::keyOf(const QString& name)
{
    return trimBlanks(name).toLower();
}

void SessionProgramRegistry::registerFtp(const QString& name, FtpSessionProgram program)
{
    unregister(name);
    m_ftp.insert(keyOf(name), std::move(program));
}

void SessionProgramRegistry::registerDialup(const QString& name, DialupSessionProgram program)
{
    unregister(name);
    m_dialup.insert(keyOf(name), std::move(program));
}

void SessionProgramRegistry::unregister(const QString& name)
{
    m_ftp.remove(keyOf(name));
    m_dialup.remove(keyOf(name));
}

const FtpSessionProgram* SessionProgramRegistry::findFtp(const QString& name) const
{
    const auto it = m_ftp.constFind(keyOf(name));
    return it == m_ftp.cend() || !*it ? nullptr : &*it;
}

const DialupSessionProgram* SessionProgramRegistry::findDialup(const QString& name) const
{
    const auto it = m_dialup.constFind(keyOf(name));
    return it == m_dialup.cend() || !*it ? nullptr : &*it;
}

SessionProgramRegistry& sessionPrograms()
{
    static SessionProgramRegistry registry;
    return registry;
}

} // namespace tt::comm
