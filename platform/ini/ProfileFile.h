#pragma once

#include "platform/core/Error.h"
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tt::ini {

// Private-profile access to INI files that several programs and workstations share.
//
// Every write happens under an exclusive lock on a hidden lock file beside the INI file
// (lockFilePath) and replaces the file whole through a temporary file in the same folder, so
// no reader ever sees a torn file and a crash leaves the old or the new file. The change is
// made to the file as it stands under the lock, so two programs writing different keys at
// once both keep their key. Reads take no lock: they see the file before or after a write.

inline constexpr std::chrono::milliseconds kLockTimeout{10'000};

// "<folder>/.<file name>.lock"
QString lockFilePath(const QString& iniPath);

// The value of the key, or nothing when the file, the section or the key is missing or the
// file cannot be read.
std::optional<QString> readProfileValue(const QString& file, const QString& section, const QString& key);
// The value of the key, or the default when there is none.
QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());

// Sets one key (IniFile::setValue rules); creates the file when it is missing. A file that
// would come out unchanged is not rewritten.
[[nodiscard]] Status writeProfileString(const QString& file, const QString& section, const QString& key,
                                        const QString& value,
                                        std::chrono::milliseconds lockTimeout = kLockTimeout);

// Applies several changes in one locked read-modify-write; nothing is written when the edit
// fails or leaves the file as it was (a missing file that stays empty is not created).
[[nodiscard]] Status updateProfile(const QString& file, const std::function<Status(IniFile&)>& edit,
                                   std::chrono::milliseconds lockTimeout = kLockTimeout);
// The same for an edit that only adds the program's defaults: a file it creates is renamed
// into place without waiting for the disk (os::Durability::Unsynced), since a start that
// finds it missing or empty after a power cut seeds it again. A file that existed holds
// more than defaults and is written as updateProfile writes it.
[[nodiscard]] Status seedProfile(const QString& file, const std::function<Status(IniFile&)>& edit,
                                 std::chrono::milliseconds lockTimeout = kLockTimeout);

// Creates the file with these bytes unless it exists; an existing file is left untouched.
[[nodiscard]] Status createFileIfMissing(const QString& file, const QByteArray& content,
                                         std::chrono::milliseconds lockTimeout = kLockTimeout);

// Replaces the whole file (the Settings page writing the INI back as the user edited it).
// A failed write leaves the file as it was.
[[nodiscard]] Status writeWholeFile(const QString& file, const QByteArray& bytes,
                                    std::chrono::milliseconds lockTimeout = kLockTimeout);

// The whole file as text (Windows-1252); a missing file is an error.
[[nodiscard]] Result<QString> readWholeText(const QString& file);
// writeWholeFile for text: every line break (CR LF, LF or CR) is written as CR LF; text that
// Windows-1252 cannot hold is refused rather than stored as "?".
[[nodiscard]] Status writeWholeText(const QString& file, const QString& text,
                                    std::chrono::milliseconds lockTimeout = kLockTimeout);

} // namespace tt::ini
