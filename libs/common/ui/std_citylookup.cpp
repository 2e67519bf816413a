#include "libs/common/ui/std_citylookup.h"

#include "libs/common/EditMode.h"
#include "libs/common/FieldText.h"
#include "libs/common/RecordObject.h"
#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/EditModeHost.h"
#include "libs/common/ui/base_form.h"
#include "platform/ui/widgets/KeyboardBuffer.h"
#include "programs/common/FormsByName.h"

namespace tt::fw {

std_citylookup::std_citylookup(QWidget* parent) : std_commandbutton(parent)
{
    setText(QStringLiteral("..."));
    setToolTip(QStringLiteral("Click to Search for City, State and Zip"));
}

void std_citylookup::Click()
{
    base_form* form = base_form::formOf(parentWidget());
    const int consoleId = form ? form->inConsoleId : 0;
    const QString city = GetCity ? GetCity() : QString();
    const Result<Value> picked = runStep(QStringLiteral("Click"), [&] {
        return tt::DoFormByName(QStringLiteral("CityLookup"), this, {Value(consoleId), Value(city)});
    });
    if (!picked)
        return;
    const RecordObject* row = RecordObject::of(*picked);
    if (!row)
        return;

    QWidget* container = parentWidget();
    auto control = [&](const QString& name) -> DataControl* {
        return name.isEmpty() ? nullptr
                              : dynamic_cast<DataControl*>(
                                    container->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly));
    };
    auto copy = [&](const QString& target, const QString& property) {
        const Value v = row->property(property);
        if (DataControl* c = control(target); c && !isEmptyValue(v))
            c->setValue(v);
    };
    copy(cCity_Source, QStringLiteral("cCity"));
    copy(cState_Source, QStringLiteral("cState"));
    copy(cZip_Source, QStringLiteral("cZip"));

    if (auto* host = dynamic_cast<EditModeHost*>(form); host && !EditMode::isChanging(host->icMode())) {
        host->setMode(EditMode::kEdit);
        host->SetButtons();
    }
    if (DataControl* zip = control(cZip_Source); zip && zip->SetFocus())
        ui::KeyboardBuffer::postKey(Qt::Key_Tab, Qt::NoModifier, this);
}

} // namespace tt::fw
