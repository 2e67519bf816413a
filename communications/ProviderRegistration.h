#pragma once

#include "communications/SessionPrograms.h"

namespace tt::comm {

// The provider registration with Vidora Divuvur, registered as "cmotherregistration". After
// a confirmation it writes the request (RegistrationRequest.h) into the OutBox readable by
// its owner alone, and makes up to three passes: each connects, sends the request encrypted
// (GnuPG ".PGP" when ENCRYPTION/PGP begins with "Y", else AES ".EF"; never in plain text)
// into the registration folder until it is sent, then polls that folder for up to 180
// seconds for the response. The plain request is deleted at the end of every run, and a run
// first removes the customer's requests that a run ended abruptly left in the OutBox.
//
// The poll downloads only this customer's responses (customer id + 10 digits + "_EF.ERS",
// ignoring case) into the InBox (a name there already gets a counter) and deletes each on
// the server once its copy is complete; only the response to this request ends the poll and
// is imported (RegistrationResponse.h), the customer's other responses stay in the InBox.
// Other customers' files stay on the server and are named in the session log only. Esc in
// the status window is asked about after each 10-second pause; a poll that found nothing
// asks whether to try again, except in the last pass.
//
// The session log goes into the Log folder and ends with the report, which is shown when it
// has lines. Runs in the window's data session, inside its button's handler.
void cmotherregistration(const RegistrationArgs& args, RegistrationContext& context);

// Registers it in the registry; the program does it at start.
void registerRegistrationProgram(SessionProgramRegistry& registry = sessionPrograms());

} // namespace tt::comm
