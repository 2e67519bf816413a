#pragma once

#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/os/ProcessControl.h"
#include "platform/os/SoundPlayer.h"
#include "programs/common/FormsByName.h"
#include "shell/ShellTables.h"
#include "shell/base_app.h"
#include "shell/ui/base_splash.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedUi.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace tt::shell::test {

// A product's splash with the progress label; it remembers the texts it showed.
class TestSplash : public base_splash
{
    Q_OBJECT
public:
    explicit TestSplash(QObject* opener);
    void showMessage(const QString& text) override;
    static inline QStringList shown;
    static inline int opened = 0;
};

// One program folder with the shell's tables installed, an instant clock, a recording end of
// the process and sound player, the scripted user interface, the shell's windows and the
// test splash by name. Run mode: run time unless a test sets another.
class ShellAppFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    QString dataFolder() const { return folders().gcDefaultDataPath; }
    // Sets the SYSTEM row of QLSApps, and AppInfo rows.
    void setSystem(bool available, const QString& message = {});
    void addAppInfo(const QString& key, const QString& value);
    int appInfoRows(const QString& key);

    tt::test::ProgramFolder m_folder;
    tt::test::ScriptedUi m_ui;
    os::InstantClock m_clock;
    os::ScopedClock m_scopedClock{m_clock};
    os::RecordingProcessControl m_end;
    os::ScopedProcessControl m_scopedEnd{m_end};
    os::RecordingSoundPlayer m_sound;
    std::unique_ptr<ScopedNamedWindow> m_splash;
};

} // namespace tt::shell::test
