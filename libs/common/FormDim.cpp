#include "libs/common/FormDim.h"

#include "platform/core/Text.h"
#include "programs/common/AppObject.h"

namespace tt::fw {

FormDimKey formDimKey(const QString& windowName)
{
    FormDimKey key;
    if (ApplicationObject* app = goApp())
        key.UserId = trimTrailingBlanks(app->currentUserId().left(kFormDimUserIdWidth));
    key.FormName = trimTrailingBlanks(windowName.toUpper().left(kFormDimFormNameWidth));
    return key;
}

QString formDimVersion(const QString& sVersion)
{
    return trimTrailingBlanks(sVersion.left(kFormDimSVersionWidth));
}

} // namespace tt::fw
