#include "platform/curl/CurlHandles.h"

namespace tt::curl {

bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

EasyHandle newEasyHandle()
{
    if (!curlReady())
        return {};
    return EasyHandle(curl_easy_init());
}

MultiHandle newMultiHandle()
{
    if (!curlReady())
        return {};
    return MultiHandle(curl_multi_init());
}

Slist makeSlist(const QList<QByteArray>& lines)
{
    Slist list;
    for (const QByteArray& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.constData());
        if (!longer)
            return {};
        (void)list.release();
        list.reset(longer);
    }
    return list;
}

} // namespace tt::curl
