#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tt::data {
class DataSession;
}

namespace tt::comm {

// What the import knows of the request it answers, and what it leaves for the session log.
struct ResponseImport
{
    QSet<qint64> requested; // the providers the request sent
    QStringList logNotes;   // what the response held that nothing reads
};

// Decrypts the response tcErsFile in tcInboxFolder (KRTCrypt, its pass phrase the name
// without "_EF") into the InBox under its decrypted name and writes each provider id it
// returns into Providers.cCHProvId, in one transaction of the session, which has the
// Transporter tables open (Providers may be unbuffered or buffered: the ids are written
// over what other workstations stored). tcReportMessage gets a line break and the list of
// providers, each refused row of the response as "   Not imported: <reason>" after it.
//
// Every failure is shown (OK, stop icon, "Communications Manager Alert!") and changes no
// row: CRYPT not "Y" and no AES cipher leave the response encrypted in the InBox, as does
// a decryption that fails; a document that cannot be read, or holds no crsEnrollmentRS,
// leaves the decrypted file there; a failed commit adds "The provider ids could not be
// stored; nothing was imported." to the report and keeps the decrypted file. Otherwise the
// decrypted file is deleted once the ids are stored.
//
// A row is imported only for a provider of the request that is still in the table, with a
// whole number as isubprovid and a cchproviderid of at most 6 characters (trailing blanks
// dropped) and no control character; rows that give one provider the same id count once,
// rows that give it different ids change nothing.
void ImportRegistrationResponseFile(data::DataSession& session, const QString& tcInboxFolder,
                                    const QString& tcErsFile, QString& tcReportMessage,
                                    ResponseImport& import);

} // namespace tt::comm
