#pragma once

#include "platform/core/Error.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tt::data {
class DataSession;
}

namespace tt::suite {

// What a claim formatter is given. It runs in the builder's data session: crsClaims is the
// selected cursor, without a filter, on its first row, and ChInfo stands on the
// clearinghouse's row. It writes its claim records into the work file (which already holds
// the waiting file's bytes when one was chosen); the builder gives the work file the claim
// file's name afterwards.
struct ClaimFormatterCall
{
    QString formatter;
    QString claimFilePath;
    std::optional<QString> claimType; // none under "TLCMS"
    data::DataSession& session;
    QString workFilePath;
};

using ClaimFormatter = std::function<Status(const ClaimFormatterCall&)>;

// The claim formatters, by the name a clearinghouse row gives; names match ignoring letter
// case and surrounding blanks. None ships with the suite.
class ClaimFormatterRegistry
{
public:
    void registerFormatter(const QString& name, ClaimFormatter formatter);
    void unregister(const QString& name);
    const ClaimFormatter* find(const QString& name) const;

private:
    static QString keyOf(const QString& name);
    QHash<QString, ClaimFormatter> m_formatters;
};

ClaimFormatterRegistry& claimFormatters();

} // namespace tt::suite
