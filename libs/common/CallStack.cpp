#include "libs/common/CallStack.h"

namespace tt::fw {

namespace {
std::vector<CallFrame>& frames()
{
    thread_local std::vector<CallFrame> stack;
    return stack;
}
} // namespace

const std::vector<CallFrame>& callStack()
{
    return frames();
}

ScopedCallFrame::ScopedCallFrame(QString program, int line, QString lineText)
{
    frames().push_back(CallFrame{std::move(program), line, std::move(lineText)});
}

ScopedCallFrame::~ScopedCallFrame()
{
    frames().pop_back();
}

} // namespace tt::fw
