#pragma once

#include <QIcon>
#include <QString>

namespace tt::suite {

// The suite's own button pictures, known by the file names the product library gives them
// ("close.bmp", "scheduler.ico"), ignoring case: the toolbars' pictures are resources of
// ours (ui/pictures/), a few small ones are drawn here. An unknown name gives a null icon.
QIcon suitePicture(const QString& name);

} // namespace tt::suite
