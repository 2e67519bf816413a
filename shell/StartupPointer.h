#pragma once

#include <QObject>

namespace tt::shell {

// The mouse pointer while the application object starts: busy, then the default again. The
// depth counts the busy settings not yet taken back (with a windowing application each is
// an override cursor).
class MousePointer
{
public:
    static void busy();
    // Takes back every busy setting.
    static void restore();
    static int depth();
};

// While it lives, no key press, click or wheel reaches any window: the start-up's pauses
// keep windows painting but take no input.
class InputBlocker : public QObject
{
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tt::shell
