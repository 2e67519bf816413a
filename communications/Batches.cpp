#include "communications/Batches.h"

#include "platform/data/Keys.h"
#include "platform/data/WorkArea.h"

namespace tt::comm {

namespace {
const QString kNumber = QStringLiteral("nBatchNumber");
const QString kDate = QStringLiteral("dBatchDate");
} // namespace

Result<int> nextBatchNumber(data::WorkArea& batches, const QDate& day)
{
    return data::nextValue(batches, kNumber, kDate, Value(day)).map([](qint64 n) { return int(n); });
}

Result<int> recordBatch(data::WorkArea& batches, const QDate& day, const QString& origFileName)
{
    const data::FieldValues values{{QStringLiteral("cBatchType"), Value(QStringLiteral("D"))},
                                   {QStringLiteral("cOrigFileName"), Value(origFileName)},
                                   {QStringLiteral("nClaims"), Value(0)},
                                   {QStringLiteral("cStatus"), Value(QStringLiteral("0"))}};
    return data::insertWithNextValue(batches, kNumber, kDate, Value(day), values).map([](qint64 n) {
        return int(n);
    });
}

} // namespace tt::comm
