#include "libs/common/ui/SuiteForms.h"

#include "libs/common/ControlSource.h"
#include "libs/common/PredefinedText.h"
#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/FieldRights.h"
#include "libs/common/ui/base_form.h"
#include "libs/common/ui/base_pageframe.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/widgets/KeyboardBuffer.h"
#include "programs/common/AppObject.h"

namespace tt::fw {

namespace {
const QString kPreDefText = QStringLiteral("PreDefText");

bool matches(QObject* o, const QString& controlSource)
{
    auto* control = dynamic_cast<DataControl*>(o);
    return control && !control->ControlSource.trimmed().isEmpty() &&
           sameControlSource(control->ControlSource, controlSource);
}
} // namespace

void pastePredefinedText(base_form& window, qint64 recno, const QString& controlType)
{
    (void)window.runStep(QStringLiteral("PredefinedText"), [&]() -> Status {
        data::WorkArea* texts = window.dataSession().workArea(kPreDefText);
        if (!texts)
            return data::dataFail(data::kAliasNotFound,
                                  QStringLiteral("Alias %1 is not found").arg(kPreDefText));
        if (auto s = texts->Go(recno); !s)
            return s;
        // Into the window the menu belongs to: it may not be active again yet when the text
        // arrives, right after the menu has closed.
        ui::KeyboardBuffer::postText(
            predefinedTextFor(texts->Field(QStringLiteral("Text")).text(), controlType), &window);
        return {};
    });
}

DataControl* findBoundControl(QObject* root, const QString& controlSource)
{
    for (QObject* child : root->children()) {
        if (qobject_cast<base_form*>(child))
            continue;
        if (matches(child, controlSource))
            return dynamic_cast<DataControl*>(child);
        if (DataControl* below = findBoundControl(child, controlSource))
            return below;
    }
    return nullptr;
}

DataControl* findBoundControlShallow(base_form& window, const QString& controlSource)
{
    for (QObject* child : window.children()) {
        if (auto* frame = qobject_cast<base_pageframe*>(child)) {
            for (int p = 1; p <= frame->PageCount(); ++p) {
                for (QObject* onPage : frame->Pages(p)->children()) {
                    if (matches(onPage, controlSource))
                        return dynamic_cast<DataControl*>(onPage);
                }
            }
        } else if (matches(child, controlSource)) {
            return dynamic_cast<DataControl*>(child);
        }
    }
    return nullptr;
}

void loadRights()
{
    if (SecurityManager* security = securityManager())
        security->LoadRights();
}

void loadSecureAndRights()
{
    if (SecurityManager* security = securityManager()) {
        security->LoadSecure();
        security->LoadRights();
    }
}

} // namespace tt::fw
