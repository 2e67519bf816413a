#include "communications/StoredPassword.h"

#include "programs/common/Globals.h"
#include "programs/common/ProtectedSecret.h"

namespace tt::comm {

Result<QString> protectPassword(const QString& plain)
{
    return protectSecret(plain, folders().gcDefaultDataPath);
}

Result<QString> revealPassword(const QString& stored)
{
    return revealSecret(stored, folders().gcDefaultDataPath);
}

} // namespace tt::comm
