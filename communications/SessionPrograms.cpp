#include "communications/SessionPrograms.h"

#include "platform/core/Text.h"
#include "platform/ui/UserInterface.h"

namespace tt::comm {

namespace {

template <class Program> const Program* found(const QHash<QString, Program>& programs, const QString& key)
{
    const auto it = programs.constFind(key);
    return it == programs.cend() || !*it ? nullptr : &*it;
}

} // namespace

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

void SessionProgramRegistry::registerRegistration(const QString& name, RegistrationProgram program)
{
    unregister(name);
    m_registration.insert(keyOf(name), std::move(program));
}

void SessionProgramRegistry::unregister(const QString& name)
{
    m_ftp.remove(keyOf(name));
    m_dialup.remove(keyOf(name));
    m_registration.remove(keyOf(name));
}

const FtpSessionProgram* SessionProgramRegistry::findFtp(const QString& name) const
{
    return found(m_ftp, keyOf(name));
}

const DialupSessionProgram* SessionProgramRegistry::findDialup(const QString& name) const
{
    return found(m_dialup, keyOf(name));
}

const RegistrationProgram* SessionProgramRegistry::findRegistration(const QString& name) const
{
    return found(m_registration, keyOf(name));
}

SessionProgramRegistry& sessionPrograms()
{
    static SessionProgramRegistry registry;
    return registry;
}

void alertCannotRunProgram(const QString& name, const QString& why)
{
    QString text = QStringLiteral("Unable to run the session program ") + name + u'.';
    if (!why.isEmpty())
        text += QStringLiteral("\r\n") + why;
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, QStringLiteral("TavrelTran Error"));
}

} // namespace tt::comm
