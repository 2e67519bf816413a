#include "shell/errors/MachineInfo.h"

#include "platform/os/NetworkIdentity.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>

namespace tt::shell {

namespace {

const MachineInfoSource* g_installed = nullptr;

// A "Name:   1234 kB" figure of a /proc file; 0 when it is not there.
qint64 procFigure(const QString& file, const QString& name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(name) +
                                  QStringLiteral(":\\s+(\\d+)\\s*kB"));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const auto m = line.match(QString::fromLatin1(raw));
        if (m.hasMatch())
            return m.captured(1).toLongLong();
    }
    return 0;
}

QString cpuName()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& raw : f.readAll().split('\n')) {
            if (raw.startsWith("model name")) {
                const qsizetype colon = raw.indexOf(':');
                if (colon > 0)
                    return QString::fromLatin1(raw.mid(colon + 1)).trimmed() + QStringLiteral(" (") +
                           QSysInfo::currentCpuArchitecture() + u')';
            }
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

MachineInfo SystemMachineInfo::read() const
{
    MachineInfo info;
    info.freeDiskBytes = QStorageInfo(QDir::currentPath()).bytesAvailable();
    if (const QGuiApplication* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        (void)gui;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            info.screenHeight = screen->size().height();
            info.screenWidth = screen->size().width();
            info.video = QGuiApplication::platformName() + QStringLiteral(", ") + screen->name() +
                         QStringLiteral(", %1 bits").arg(screen->depth());
        } else {
            info.video = QGuiApplication::platformName();
        }
    }
    info.os = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' ' +
              QSysInfo::kernelVersion() + u')';
    info.runtimeVersion = QCoreApplication::applicationName() + u' ' +
                          QCoreApplication::applicationVersion() + QStringLiteral(", Qt ") +
                          QString::fromLatin1(qVersion());
    info.startMode = m_startMode;
    info.memoryInUseKb = procFigure(QStringLiteral("/proc/self/status"), QStringLiteral("VmRSS"));
    info.memoryAvailableKb = procFigure(QStringLiteral("/proc/meminfo"), QStringLiteral("MemAvailable"));
    info.cpu = cpuName();
    info.workstation = os::networkIdentity();
    return info;
}

const MachineInfoSource& machineInfoSource()
{
    static const SystemMachineInfo system;
    return g_installed ? *g_installed : system;
}

void setMachineInfoSource(const MachineInfoSource* source)
{
    g_installed = source;
}

} // namespace tt::shell
