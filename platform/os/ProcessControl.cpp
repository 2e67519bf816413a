#include "platform/os/ProcessControl.h"

#include <unistd.h>

#include <cstdio>

namespace tt::os {

namespace {
ProcessControl g_real;
ProcessControl* g_installed = nullptr;
} // namespace

void ProcessControl::terminate(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

ProcessControl& processControl()
{
    return g_installed ? *g_installed : g_real;
}

void setProcessControl(ProcessControl* control)
{
    g_installed = control;
}

} // namespace tt::os
