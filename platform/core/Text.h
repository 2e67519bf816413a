#pragma once

#include <QByteArray>
#include <QString>

namespace tt {

// The suite's equality of a stored text with an expected one: the stored text begins with
// the whole expected text (a shorter stored text never matches). Use it exactly where the
// behaviour asks for it; compare exactly everywhere else.
bool beginsWith(const QString& stored, const QString& expected, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// True when the text holds nothing but blanks, tabs, carriage returns and line feeds.
bool isBlank(const QString& text);

// Removes surrounding blanks only (the runtime's ALLTRIM), not other white space.
QString trimBlanks(const QString& text);
// Removes trailing blanks only.
QString trimTrailingBlanks(const QString& text);

// Windows-1252, the code page of the practice's files (INI files, pass phrases, reports).
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

} // namespace tt
