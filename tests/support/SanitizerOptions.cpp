#include <cstdlib>

// A sanitized test binary stops at the first undefined behaviour and leaves out the leaks
// listed in the suppression file. The options are built in rather than handed over by
// CTest, and exported so the programs a test starts run under the same rules.
namespace {
constexpr const char* kUbsanOptions = "halt_on_error=1:print_stacktrace=1";
#ifdef TT_NO_LEAK_CHECK
constexpr const char* kLsanOptions = "detect_leaks=0";
#else
constexpr const char* kLsanOptions = "suppressions=" TT_LSAN_SUPPRESSIONS;
#endif

const bool kExported = [] {
    setenv("UBSAN_OPTIONS", kUbsanOptions, 0);
    setenv("LSAN_OPTIONS", kLsanOptions, 0);
    return true;
}();
} // namespace

extern "C" const char* __ubsan_default_options()
{
    return kUbsanOptions;
}

extern "C" const char* __lsan_default_options()
{
    return kLsanOptions;
}

#ifdef TT_NO_LEAK_CHECK
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif
