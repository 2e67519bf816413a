#include "libs/common/CallStack.h"

namespace tt::fw {

namespace {

struct LiveFrame
{
    QString program;
    int line = 0;
    const char* lineText = nullptr;
};

std::vector<LiveFrame>& frames()
{
    thread_local std::vector<LiveFrame> stack;
    return stack;
}

} // namespace

std::vector<CallFrame> callStack()
{
    std::vector<CallFrame> read;
    read.reserve(frames().size());
    for (const LiveFrame& f : frames())
        read.push_back(CallFrame{f.program, f.line, QString::fromUtf8(f.lineText)});
    return read;
}

ScopedCallFrame::ScopedCallFrame(QString program, int line, const char* lineText)
{
    frames().push_back(LiveFrame{std::move(program), line, lineText});
}

ScopedCallFrame::~ScopedCallFrame()
{
    frames().pop_back();
}

} // namespace tt::fw
