#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::comm {

class TavrelTransCore;

// Takes the files the practice software drops into the site's external claim and image
// folders into the selected clearinghouse's OutBox.
//
// A claim file gets the name customer id + YYYYMMDD + the day's batch number + "_" + its
// extension + ".DEN" and a Batches row; an image keeps its name, with a counter before its
// extension when the OutBox holds that name already (in any letter case). Nothing in the
// OutBox is ever replaced: a claim whose name is there moves on to the next number.
//
// Taking a file: it is held (so another workstation's intake leaves it alone), renamed to
// a private name in its own folder (the practice software's next write then makes a new
// file), copied complete under a temporary name, renamed into the OutBox, its Batches row
// written, and the private file deleted. A private file left by a crash is settled at the
// next run: when its row was written it gets the last check that run did not finish (it is
// deleted, or taken back as below), otherwise it is taken in as usual (an OutBox copy of it
// without a row goes first), so no claim is both taken and left. A file that another process
// still has open after its copy (a writer that opened it before the rename), or that grew,
// is taken back (its row first, under the write lock, then its copy) and taken in again
// next time; a take-back that fails is done again by the next run. When the private file
// cannot be deleted, the copy and its row are taken back and the file gets its name again.
//
// Only regular files are taken in; symbolic links, pipes and devices are listed in the
// run's message, subfolders and hidden files passed over. A name that is not valid UTF-8
// is taken in by its bytes, shown as Windows-1252. Failures are collected and shown in one
// message at the end of the run.
//
// Nothing runs while no clearinghouse is found: files never leave the external folders for
// anywhere but a clearinghouse's OutBox. An empty or missing external folder is passed over
// silently. A folder holding the program's own files (intakeFolderRefusal) takes nothing;
// the user is told once why.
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

// Why no file may be taken in from the folder, or "" when files may: the program folder,
// its data folder and every folder of the claims tree hold the program's own files.
QString intakeFolderRefusal(const QString& folder);

} // namespace tt::comm
