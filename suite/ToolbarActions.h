#pragma once

#include "platform/core/Error.h"
#include "suite/ToolbarButtons.h"

#include <QString>

#include <optional>

namespace tt::suite {

// What a product toolbar's button does when clicked, Exit apart (that is the window's).
// Console buttons need the application object and its console manager, the notifiers the
// application object; without them nothing happens.
void runToolbarButton(const ToolbarButton& button);

// Whether a button that shows by a condition shows now: a TCE button by its practice
// configuration value and glTCEInterface, the external imaging button by the imaging
// switches. Every other button shows.
bool toolbarButtonShown(const ToolbarButton& button);
// A TCE button's practice configuration value, read again each time.
QString tceConfiguration(const ToolbarButton& button);

// The external imaging button's picture while it shows, and its tooltip when it takes one
// (the configured program's, from AppInfo EXT_IMG_TOOLTIP_TEXT).
struct ImagingButtonLook
{
    QString picture;
    std::optional<QString> tooltip;
};
ImagingButtonLook externalImagingLook();

// The active practice's images folder: its Practice row found by key, the folder built from
// gcCMSPath and the trimmed cSubmitter_Number (submitterImagesFolder).
[[nodiscard]] Result<QString> activeSubmitterImagesFolder();

} // namespace tt::suite
