#pragma once

#include <QLabel>

#include <chrono>
#include <optional>

class QEventLoop;

namespace tt::ui {

// The transient status text: a small frameless window near the top right of the active
// window that stays on top and takes no focus.
class WaitWindow : public QLabel
{
    Q_OBJECT
public:
    WaitWindow();

    // Shows the text at once, in place of the one before.
    void showText(const QString& text);
    // Waits until a key press or a mouse click (consumed), or until the time-out.
    // Returns true when a key or click ended the wait.
    bool waitForKeyOrClick(std::optional<std::chrono::milliseconds> timeout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeNearActiveWindow();

    QEventLoop* m_loop = nullptr; // while waiting
    bool m_pressed = false;
};

} // namespace tt::ui
