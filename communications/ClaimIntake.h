#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::comm {

class TavrelTransCore;

// Takes the files the practice software drops into the site's external claim and image
// folders into the selected clearinghouse's OutBox.
//
// A claim file gets the name customer id + YYYYMMDD + the day's batch number + "_" + its
// extension + ".DEN" and a Batches row; an image keeps its name and replaces one of that
// name still waiting. Each file is copied complete under a temporary name first, and its
// source is deleted only once the copy (and for a claim its row) is in place. When the
// source cannot be deleted, the copy and its row are taken back, so the next intake takes
// the file once more instead of sending it twice. A claim never replaces a file waiting in
// the OutBox: a name already there moves the file on to the next number. Failures are
// collected and shown in one message at the end of the run.
//
// Nothing runs while no clearinghouse is found: files never leave the external folders for
// anywhere but a clearinghouse's OutBox. An empty or missing external folder, and one that
// is the OutBox itself, are passed over silently. Subfolders and hidden files are not taken.
class ClaimIntake
{
public:
    explicit ClaimIntake(TavrelTransCore& core) : m_core(core) {}

    void MoveClaimFiles();
    void MoveXRayFiles();

    // The day's next batch number as text ("01" for the day's first, three digits from 100
    // on), as a look: nothing is reserved. Empty when Batches cannot be read.
    QString GetNewBatchNumber();

private:
    enum class Kind { Claims, Images };
    void moveFiles(Kind kind);

    TavrelTransCore& m_core;
};

} // namespace tt::comm
