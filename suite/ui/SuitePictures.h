#pragma once

#include <QIcon>
#include <QString>

namespace tt::suite {

// The suite's own button pictures, known by the file names the product library gives them
// ("close.bmp", "face03.ico"); drawn here, so no picture file ships. An unknown name gives
// a null icon.
QIcon suitePicture(const QString& name);

} // namespace tt::suite
