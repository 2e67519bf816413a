#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace tt::ui {

// The keyboard buffer: keys and text placed here are typed, once the events already waiting
// have been handled, into the widget that has the focus then. While no window is active
// (one coming back after a modal window or a menu), they go to the widget that holds the
// focus in the window given, or in the window active when they were placed.
namespace KeyboardBuffer {
void postKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* window = nullptr);
void postText(const QString& text, QWidget* window = nullptr);
} // namespace KeyboardBuffer

} // namespace tt::ui
