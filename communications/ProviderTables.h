#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QString>

namespace tt::data {
class WorkArea;
}

namespace tt::comm {

// The rules the providers window keeps on Providers and ProviderIds: new keys, edit stamps,
// deleting a provider with its payer-id rows, and the keys of new rows made good at save.

// The next iProviderId: the largest among the stored rows, those marked deleted included
// (the clearinghouse knows a provider by this key, so it is never given to another), and
// the rows added and not yet saved, + 1; 1 for an empty table.
[[nodiscard]] Result<qint64> nextProviderKey(data::WorkArea& providers);
// The next iProvIdId: the largest among the stored rows not marked deleted and the rows
// added and not yet saved, + 1; 1 for an empty table.
[[nodiscard]] Result<qint64> nextProviderIdKey(data::WorkArea& providerIds);

// The edit stamps of the current row: tLastEdit the time, cLastEditBy the workstation name
// cut to the field.
[[nodiscard]] Status stampRow(data::WorkArea& table, const QDateTime& when, const QString& workstation);

// Marks the current provider deleted and every ProviderIds row that holds its key, whatever
// ProviderIds' filter shows; the filter stays, and ProviderIds goes to its first row.
[[nodiscard]] Status deleteProvider(data::WorkArea& providers, data::WorkArea& providerIds);

// Run inside the save's transaction just before `area` is written: a row added to Providers
// whose key another workstation has saved meanwhile takes the next free key, and the payer-id
// rows added for it follow; a row added to ProviderIds takes the next free iProvIdId the same
// way. The pointers stay where they were. Any other table is left alone.
[[nodiscard]] Status renumberAddedRows(data::WorkArea& area, data::WorkArea* providerIds);

} // namespace tt::comm
