#pragma once

#include <QString>

#include <optional>

namespace tt {

// Globals of the suite's programs, set by a suite product's start-up. The transporter
// leaves them all unset. (msgLoadError and oApp stand with the messages, MessageProcs.h.)
struct SuiteGlobals
{
    // The folder holding each practice's folder "Practice<id>/", ending with a separator;
    // empty when no practice data is reachable (practice data is then refused).
    QString gcPracPath;
    // The folders of the dental and the medical common databases; empty when there are none.
    QString gcDentalDataPath;
    QString gcMedicalDataPath;
    // The folder of the products' sounds, ending with a separator; empty: sounds are named
    // by the product alone.
    QString gcSoundPath;
    // The practice works with the attachment service: the claim checks ask it for the
    // status of each claim's attachment.
    bool glNEAPracticeInterface = false;
    // Made by DocumentPrinted the first time it runs.
    std::optional<bool> glDocumentPrinted;

    // The external imaging program (suite/ImagingLaunch.h).
    bool glDexisInterface = false;
    bool glExternalImaging = false;
    QString gcExternalImagingInterface; // "TROPHY" selects Kodak Trophy
    QString gcExternalImagingApp;       // the program file, absolute
    QString gcExternalImagingImageFolder;
    QString gcExternalImagingFieldList; // letters of the command-line fields: P N F B D G
    bool glAssignExternalImagingId = false;
    bool glUsePatNumbForExtImagingId = false;
    // This workstation may run the external imaging program.
    bool glAllowExternalImagingOnWorkstation = false;

    // The practice works with the TCE charting and imaging programs.
    bool glTCEInterface = false;
    // The CMS edition's folder (holding "CMSIncoming/ClientData/"); empty when none is set.
    QString gcCMSPath;
    // Set by the toolbars' notification buttons: the notifier reports even when nothing is new.
    bool glForceNotifications = false;
};

SuiteGlobals& suiteGlobals();

} // namespace tt
