#pragma once

#include <vector>

namespace tt::os {

// Ends the process. The shell's orderly shut-down ends this way at run time; tests install
// a recording one, which returns.
class ProcessControl
{
public:
    virtual ~ProcessControl() = default;
    // Ends the process at once with the exit code: the standard streams are flushed, then no
    // destructor and no exit handler runs. Rows a transaction committed are already in
    // their files; an open transaction is rolled back from its journal by the next opener.
    virtual void terminate(int code);
};

// Records each call and returns.
class RecordingProcessControl final : public ProcessControl
{
public:
    void terminate(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The installed one (the real one unless a test installed another).
ProcessControl& processControl();
// Installs one; nullptr restores the real one. The caller keeps ownership.
void setProcessControl(ProcessControl* control);

class ScopedProcessControl
{
public:
    explicit ScopedProcessControl(ProcessControl& control) { setProcessControl(&control); }
    ~ScopedProcessControl() { setProcessControl(nullptr); }
    ScopedProcessControl(const ScopedProcessControl&) = delete;
    ScopedProcessControl& operator=(const ScopedProcessControl&) = delete;
};

} // namespace tt::os
