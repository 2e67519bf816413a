#include "shell/base_user.h"

#include <QMetaProperty>
#include <QRegularExpression>

namespace tt::shell {

std::optional<Value> base_user::property(const QString& name) const
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("USERID"))
        return Value(m_userId);
    if (n == QLatin1String("USERNAME"))
        return Value(m_userName);
    if (n == QLatin1String("EXT"))
        return Value(Ext);
    if (n == QLatin1String("PAGER"))
        return Value(Pager);
    if (n == QLatin1String("EMAIL"))
        return Value(Email);
    if (n == QLatin1String("SUPERVISOR"))
        return Value(m_supervisor);
    if (n == QLatin1String("CERXUSERNAME"))
        return Value(cErxUserName);
    if (n == QLatin1String("ACCESSLEVEL"))
        return Value(AccessLevel);
    // A derived class's own properties.
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(n, Qt::CaseInsensitive) == 0)
            return Value::fromVariant(p.read(this));
    }
    for (const QByteArray& dynamic : dynamicPropertyNames()) {
        if (QString::fromLatin1(dynamic).compare(n, Qt::CaseInsensitive) == 0)
            return Value::fromVariant(QObject::property(dynamic.constData()));
    }
    return std::nullopt;
}

bool base_user::setUserId(const QString& userId)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{0,4}$"));
    if (!form.match(userId).hasMatch())
        return false;
    m_userId = userId;
    return true;
}

void base_user::loggedOut()
{
    m_userId.clear();
    m_userName.clear();
    Ext.clear();
    Pager.clear();
    Email.clear();
    m_supervisor = false;
}

void base_user::NewUser()
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).startsWith(QLatin1String("USER_"), Qt::CaseInsensitive) &&
            p.isWritable())
            p.write(this, QString());
    }
    for (const QByteArray& dynamic : dynamicPropertyNames()) {
        if (QString::fromLatin1(dynamic).startsWith(QLatin1String("USER_"), Qt::CaseInsensitive))
            setProperty(dynamic.constData(), QString());
    }
}

} // namespace tt::shell
