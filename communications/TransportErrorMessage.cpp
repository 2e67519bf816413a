#include "communications/TransportErrorMessage.h"

#include "platform/ui/UserInterface.h"

namespace tt::comm {

void showTransportError(const QString& text)
{
    (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconStop, QStringLiteral("TavrelTran Error"));
}

} // namespace tt::comm
