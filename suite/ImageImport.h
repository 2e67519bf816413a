#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tt::suite {

// The image object a products' window hands to the import dialog and gets back filled. The
// dialog keeps no file and writes no row: that stays the caller's work.
struct ImportedImage
{
    int iImageId = 0;
    int iOriginalImageId = 0;
    QString cImageType;
    QString cImageSubType;
    QString cDescription;
    QString mNotes;
    std::optional<QDate> dVisit;
    QString cFileName;
    bool lDeleteOriginal = false;
    QString cOrientation; // "P" portrait, "L" landscape
};

// The Lookups category of the sub-types of an image type: "D" documents, "X" x-rays, "P"
// profiles; another type keeps the category in force.
QString subTypeCategory(const QString& imageType, const QString& current);

// The types the picker offers, matched ignoring case.
QStringList importFileFilters();
bool isPdfFile(const QString& path);

// The picker's start folder: the default image folder in the billing product's CMS edition;
// elsewhere the remembered import folder when there is one, else the default image folder.
QString importStartFolder(bool cmsEdition, const QString& rememberedFolder,
                          const QString& defaultImageFolder);

// The folder remembered for the next pick: the file's folder with a trailing "/".
QString rememberedImportFolder(const QString& file);

// A name for a scan in the temporary folder: "TEMP_", nine random letters or digits, ".JPG".
QString scanFileName();

} // namespace tt::suite
