#include "platform/data/RowScan.h"

namespace tt::data {

Status forEachRow(const WorkArea& area, const std::function<bool(const RowSnapshot&)>& visit, qint64 pageSize)
{
    qint64 after = 0; // the last row visited; the next page starts with it, so it is skipped
    for (;;) {
        auto page = area.rowsFrom(after, after == 0 ? pageSize : pageSize + 1);
        if (!page)
            return tl::unexpected(page.error());
        size_t first = after == 0 || page->empty() || page->front().recno != after ? 0 : 1;
        if (first >= page->size())
            return {};
        for (size_t i = first; i < page->size(); ++i) {
            if (!visit((*page)[i]))
                return {};
        }
        if (qint64(page->size() - first) < pageSize)
            return {};
        after = page->back().recno;
    }
}

} // namespace tt::data
