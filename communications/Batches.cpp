#include "communications/Batches.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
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

Result<std::optional<BatchRowRef>> findBatchRow(data::WorkArea& batches, const QDate& day, int number,
                                                const QString& origFileName)
{
    const QString order = batches.Order();
    if (auto s = batches.SetOrder(QStringLiteral("BatchDate")); !s)
        return tl::unexpected(s.error());
    auto found = batches.Seek(std::vector<Value>{Value(day), Value(number)}, data::SeekMode::Exact);
    std::optional<BatchRowRef> row;
    if (found && *found)
        row = BatchRowRef{batches.RecNo(), batches.Field(u"cOrigFileName").text() ==
                                               trimTrailingBlanks(origFileName.left(
                                                   batches.schema().field(u"cOrigFileName")->width))};
    if (auto s = batches.SetOrder(order); !s)
        return tl::unexpected(s.error());
    if (!found)
        return tl::unexpected(found.error());
    return row;
}

Status deleteBatchRow(data::WorkArea& batches, qint64 recno)
{
    data::WriteStep step(batches.session());
    if (auto s = step.begin(); !s)
        return s;
    if (auto s = batches.Go(recno); !s)
        return s;
    if (auto s = batches.Delete(); !s)
        return s;
    return step.commit();
}

} // namespace tt::comm
