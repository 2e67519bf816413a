#pragma once

#include <QString>

#include <vector>

namespace tt::fw {

// The steps under way, for the calling chain of an error report: each risky step and each
// toolkit frame the framework runs pushes one frame for as long as it runs.
struct CallFrame
{
    QString program;  // the object's name and the method: "frmPatients.SaveData"
    int line = 0;     // the source line of the step
    QString lineText; // what ran the step: the function it was run from
};

// The frames under way now, the outermost first.
std::vector<CallFrame> callStack();

// Pushes a frame for the life of a scope. The line text comes as UTF-8 that lives as long as
// the program (a std::source_location's function name): it becomes text only when an error
// report reads the frames, not at every step.
class ScopedCallFrame
{
public:
    ScopedCallFrame(QString program, int line, const char* lineText);
    ~ScopedCallFrame();
    ScopedCallFrame(const ScopedCallFrame&) = delete;
    ScopedCallFrame& operator=(const ScopedCallFrame&) = delete;
};

} // namespace tt::fw
