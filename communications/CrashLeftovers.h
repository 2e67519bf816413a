#pragma once

#include <QString>

namespace tt::comm {

// What a crash can leave behind, settled when the program starts in its folder (the current
// folder):
//  - the program's own temporary files (os::isTemporaryName) in the InBox and OutBox of
//    every clearinghouse tree, in the program folder and in the data folder, unless a live
//    process still writes them;
//  - session logs ("LOG" + 14 digits + ".TXT") left in the program folder by a session that
//    never ended, unless a live session still writes them: each goes into the Log folder of
//    the clearinghouse last selected (LAST_CH_SELECTED, else the first one) with the line
//    "SESSION ENDED UNEXPECTEDLY" added. A log that reached the Log folder whole before the
//    crash is only removed from the program folder.
// Private files of an interrupted intake are the intake's to settle. What cannot be settled
// stays where it is and goes to the diagnostic log.
void settleCrashLeftovers();

// The line added to a session log that never ended.
inline constexpr char16_t kSessionEndedUnexpectedly[] = u"SESSION ENDED UNEXPECTEDLY";

} // namespace tt::comm
