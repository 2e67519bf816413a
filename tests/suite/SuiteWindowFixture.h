#pragma once

// Mouse events go through the window, as the platform delivers them.
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultAsserts.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/KeyboardInput.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace tt::test {

// A program folder with the suite's common database (QLSCommon in DATA/), practice 1's
// database under PRACTICES/, the scripted user interface and one data session of the test's.
class SuiteWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A table of QLSCommon opened in the test's session (once).
    data::WorkArea* common(const QString& table);
    void addCities(const std::vector<std::tuple<QString, QString, QString>>& rows);
    // The stored rows of a QLSCommon table's field, read in a session of their own, in
    // record order.
    QStringList storedColumn(const QString& table, const QString& field);

    // Runs keys in the modal window of class W once it is shown and focused.
    template <class W> static void whenShown(std::function<void(W&)> keys)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
            auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (!w || !w->isActiveWindow() || !focus || !w->isAncestorOf(focus))
                return;
            poll->stop();
            poll->deleteLater();
            keys(*w);
        });
        poll->start(10);
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        test::press(key, modifiers);
    }

    ProgramFolder folder;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<data::DataSession> session;
};

} // namespace tt::test
