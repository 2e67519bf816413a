#include "tests/support/ProgramFolder.h"

#include "platform/os/NetworkIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tt::test {

ProgramFolder::ProgramFolder(const QString& identity)
    : m_previousCurrent(QDir::currentPath()), m_previousGlobals(folders())
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    setFolders(FolderGlobals::forProgramFolder(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    os::setNetworkIdentity(identity);
}

ProgramFolder::~ProgramFolder()
{
    QDir::setCurrent(m_previousCurrent);
    setFolders(m_previousGlobals);
    os::setNetworkIdentity(std::nullopt);
}

QString ProgramFolder::path() const
{
    return folders().gcStartupFolder;
}

QString ProgramFolder::file(const QString& relative) const
{
    return path() + relative;
}

QByteArray ProgramFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ProgramFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("TT_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(TT_SOURCE_DIR_FALLBACK) : fromEnv;
}

} // namespace tt::test
