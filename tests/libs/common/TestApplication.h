#pragma once

#include "programs/common/AppObject.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>
#include <optional>

namespace tt::test {

// A suite product's application object as far as the framework asks it: a forms manager
// that hands out form ids from 1 and releases windows through a callback, and a console
// manager with the consoles a test opens. Every call is recorded. Installed while it lives.
class TestApplication : public ApplicationObject, public FormsManager, public ConsoleManager
{
public:
    struct Console : ConsoleObject
    {
        int count = 0;
        void CountMeIn() override { ++count; }
    };

    TestApplication() { setApplicationObject(this); }
    ~TestApplication() override { setApplicationObject(nullptr); }

    QString icAppName() const override { return QStringLiteral("TDD"); }
    QString icSystemName() const override { return QStringLiteral("TavrelDent"); }
    QString currentUserId() const override { return userId; }
    FormsManager* oFormsMgr() const override { return const_cast<TestApplication*>(this); }
    ConsoleManager* oConsoleMgr() const override { return const_cast<TestApplication*>(this); }
    std::optional<int> mainFormHeight() const override { return mainHeight; }

    int RegisterForm(QObject* window) override
    {
        calls << QStringLiteral("RegisterForm");
        windows[++lastFormId] = window;
        return lastFormId;
    }
    bool CloseForm(int formId) override
    {
        calls << QStringLiteral("CloseForm %1").arg(formId);
        auto it = windows.find(formId);
        if (it != windows.end() && it->second && release)
            release(it->second.data());
        return true;
    }
    void PlaceMin(QObject*, int formId) override { calls << QStringLiteral("PlaceMin %1").arg(formId); }
    void UnPlaceMin(int formId) override { calls << QStringLiteral("UnPlaceMin %1").arg(formId); }

    ConsoleObject* ReturnConsole(int consoleId) override
    {
        auto it = consoles.find(consoleId);
        return it == consoles.end() ? nullptr : &it->second;
    }

    QString userId = QStringLiteral("ADM");
    std::optional<int> mainHeight;
    std::map<int, Console> consoles;
    std::map<int, QPointer<QObject>> windows;
    int lastFormId = 0;
    QStringList calls;
    std::function<void(QObject*)> release; // what CloseForm does with a registered window
};

} // namespace tt::test
