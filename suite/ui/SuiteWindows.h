#pragma once

namespace tt::suite {

// Registers the suite's windows that callers open by name: "PreDefText" and "CityLookup".
void registerSuiteWindows();

} // namespace tt::suite
