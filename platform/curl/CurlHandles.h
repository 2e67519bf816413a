#pragma once

#include <QByteArray>
#include <QList>

#include <curl/curl.h>

#include <memory>

namespace tt::curl {

// libcurl handles owned on the line they are created.
struct EasyCleanup
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A multi handle keeps the connections its transfers made (its connection cache): an easy
// handle added to it for each transfer reuses them. Easy handles are removed before it goes.
struct MultiCleanup
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// Initialises libcurl once for the process; false when that failed.
bool curlReady();

// A new easy handle; null when libcurl could not be initialised or made none.
EasyHandle newEasyHandle();
// A new multi handle; null when libcurl could not be initialised or made none.
MultiHandle newMultiHandle();

// A list of the given lines (curl copies them); null for an empty list or when out of memory.
Slist makeSlist(const QList<QByteArray>& lines);

} // namespace tt::curl
