#include "platform/os/NetworkIdentity.h"

#include <QSysInfo>

#include <unistd.h>

#include <pwd.h>

namespace tt::os {

namespace {
std::optional<QString>& override_()
{
    static std::optional<QString> o;
    return o;
}

QString userName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
} // namespace

QString networkIdentity()
{
    if (override_())
        return *override_();
    return QSysInfo::machineHostName().toUpper() + QStringLiteral(" # ") + userName();
}

void setNetworkIdentity(std::optional<QString> identity)
{
    override_() = std::move(identity);
}

} // namespace tt::os
