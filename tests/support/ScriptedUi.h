#pragma once

#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/UserInterface.h"

#include <gtest/gtest.h>

namespace tt::test {

// The scripted user interface of one test, installed while it lives. A prompt nobody
// expected, a prompt unlike its expectation and an expectation left unused fail the test
// with the prompt's text.
class ScriptedUi : public tt::ui::ScriptedUserInterface
{
public:
    ScriptedUi()
        : ScriptedUserInterface([](const QString& message) { ADD_FAILURE() << message.toStdString(); }),
          m_scope(*this)
    {}
    ~ScriptedUi() override { verifyAllUsed(); }

private:
    tt::ui::ScopedUserInterface m_scope;
};

} // namespace tt::test
