#include "shell/errors/Masking.h"

#include "programs/common/ProtectedSecret.h"

#include <array>

namespace tt::shell {

const QString& personalDataFields()
{
    static const QString list = QStringLiteral(
        "POLICY,PLAN,GROUP,SSN,GROUPNAME,GROUPNUM,PLANNUM,POLICYNUM,P_POLICYNUM,P_PLANNUM,P_GROUPNUM,"
        "P_GROUPNAME,S_POLICYNUM,S_PLANNUM,S_GROUPNUM,S_GROUPNAME,ADDRESS1,ADDRESS2,CITY,STATE,ZIP,PHONE,"
        "CELLPHONE,WORKPHONE,EMAIL,NICKNAME,SEX,DOB,DEFADDR1,DEFADDR2,DEFCITY,DEFSTATE,DEFZIP,DEFPHONE,TAXID,"
        "DENTLICNO,CEFTMERCHANTID,CEFTSECURITYKEY,NPI,CNPI,UPIN,CPOP3_SERVER,CPOP3_USERNAME,CPOP3_PASSWORD,"
        "CSMTP_SERVER,CSMTP_USERNAME,CSMTP_PASSWORD,CFTP_USERNAME,CFTP_PASSWORD,CTEXT_LICENSE_KEY,"
        "CVOICE_LICENSE_KEY,ELIGIBILITY,MRETURNMESSAGE,MRETURN_MESSAGE");
    return list;
}

const QString& credentialFields()
{
    static const QString list = QStringLiteral(
        "CPOP3_USERNAME,CPOP3_PASSWORD,CSMTP_USERNAME,CSMTP_PASSWORD,CFTP_USERNAME,CFTP_PASSWORD,"
        "CEFTSECURITYKEY,CTEXT_LICENSE_KEY,CVOICE_LICENSE_KEY");
    return list;
}

bool namesASecret(const QString& name)
{
    static const std::array<QLatin1String, 5> words{QLatin1String("PASSWORD"), QLatin1String("PASSPHRASE"),
                                                    QLatin1String("SECRET"), QLatin1String("TOKEN"),
                                                    QLatin1String("KEY")};
    for (const QLatin1String& w : words) {
        if (name.contains(w, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool masksField(const QString& fieldName, const Value& value)
{
    const QString name = fieldName.trimmed();
    if (!name.isEmpty() && (personalDataFields().contains(name, Qt::CaseInsensitive) ||
                            credentialFields().contains(name, Qt::CaseInsensitive)))
        return true;
    if (namesASecret(name))
        return true;
    return value.isText() && isProtectedSecret(value.text().trimmed());
}

bool masksVariable(const QString& name, bool secret)
{
    return secret || namesASecret(name);
}

} // namespace tt::shell
