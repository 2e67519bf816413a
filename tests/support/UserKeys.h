#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tt::test {

// A key where the focus is, as the user's would go; an access key clicks its button once
// the button's press has shown.
inline void pressWhereFocused(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QTest::qWait(modifiers & Qt::AltModifier ? 150 : 0);
    QApplication::processEvents();
}

} // namespace tt::test
