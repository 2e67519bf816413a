#pragma once

#include "communications/TransporterDatabase.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultAsserts.h"

#include <gtest/gtest.h>

#include <memory>

namespace tt::test {

// One workstation's view of the transporter database: its own data session with the
// tables the providers window opens.
struct Workstation
{
    std::unique_ptr<data::DataSession> session;
    data::Database* db = nullptr;

    // Opens the database in a new session; a test failure when it cannot.
    static Workstation open(int busyTimeoutMs = 10000);
    // The table's work area in this session, opened (unbuffered) when it is not open yet.
    data::WorkArea& table(const char* name);
};

// A provider as the tests write it; empty fields stay blank.
struct ProviderRow
{
    int key = 0;
    QString first{}, mi{}, last{}, generation{}, degree{};
    QString type = QStringLiteral("D1");
    QString taxId{}, ssn{}, specialty{}, chProvId{};
    QString npi{}, licence{}, subCode{};
};

// Writes rows straight into the tables (stored at once).
void addProvider(data::WorkArea& providers, const ProviderRow& row);
void addPayerRow(data::WorkArea& providerIds, int key, int provider, const QString& payor,
                 const QString& idNum, const QString& insuranceType, const QString& payorName = {});

// The values of one field from top to bottom in the current order (all rows shown).
QStringList columnOf(data::WorkArea& area, const char* field);

// A program folder with the installed transporter database.
class ProvidersFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    ProgramFolder m_folder;
};

} // namespace tt::test
