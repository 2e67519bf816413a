#pragma once

#include "suite/ClaimFormatters.h"

#include <functional>

namespace tt::test {

// The claim formatter of the tests, registered as "TESTFMT": appends to the work file a
// header and one "CA0" record per selected, passed claim of the type (claim number in
// characters 21 to 26). `midway` runs after the header is written; when it returns false
// the formatter fails there.
struct TestFormatter
{
    static void install();
    static void uninstall();
    static std::function<bool(const suite::ClaimFormatterCall&)>& midway();
    static int& runs();
};

} // namespace tt::test
