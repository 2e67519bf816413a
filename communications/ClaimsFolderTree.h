#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::comm {

// The ten folders of one clearinghouse under "Claims/" in the current folder.
// Every value is a full path ending with a separator.
struct ClaimsFolderTree
{
    QString cClaimsFolder;
    QString cInBoxFolder;
    QString cOutBoxFolder;
    QString cLogFolder;
    QString cArchiveFolder;
    QString cClaimsArchiveFolder;
    QString cConfirmationArchiveFolder;
    QString cStatusArchiveFolder;
    QString cErrorArchiveFolder;
    QString cXRayArchiveFolder;

    // The tree for a clearinghouse record's cName, under baseFolder/"Claims". A name that
    // cannot be a single folder name (empty, ".", "..") is refused; separators and control
    // characters in it become "_" so the name never reaches outside the tree. A folder that
    // exists under a name differing only in case is taken as it is.
    static Result<ClaimsFolderTree> forClearinghouse(const QString& cName, const QString& baseFolder);

    // Creates the missing folders in their fixed order; existing ones are left alone.
    [[nodiscard]] Status createMissing() const;

    bool isEmpty() const { return cClaimsFolder.isEmpty(); }
};

// The folder name a clearinghouse name gives (see forClearinghouse); empty when refused.
QString clearinghouseFolderName(const QString& cName);

} // namespace tt::comm
