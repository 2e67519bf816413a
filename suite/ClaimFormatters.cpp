/*
 * Keeps claim formatters in a hash keyed by the trimmed, upper-cased name, so registering,
 * removing and finding agree on one key; a single registry serves all callers.
 */
#include "suite/ClaimFormatters.h"

#include "platform/core/Text.h"

namespace tt::suite {

void ClaimFormatterRegistry::registerFormatter(const QString& name, ClaimFormatter formatter)
{
    m_formatters.insert(keyOf(name), std::move(formatter));
}

void ClaimFormatterRegistry::unregister(const QString& name)
{
    m_formatters.remove(keyOf(name));
}

const ClaimFormatter* ClaimFormatterRegistry::find(const QString& name) const
{
    const auto it = m_formatters.constFind(keyOf(name));
    // The pointer leads into the hash, so registering or removing a formatter can invalidate it.
    return it == m_formatters.constEnd() ? nullptr : &*it;
}

QString ClaimFormatterRegistry::keyOf(const QString& name)
{
    return trimBlanks(name).toUpper();
}

ClaimFormatterRegistry& claimFormatters()
{
    static ClaimFormatterRegistry registry;
    return registry;
}

} // namespace tt::suite
