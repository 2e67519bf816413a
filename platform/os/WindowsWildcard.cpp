#include "platform/os/WindowsWildcard.h"

namespace tt::os {

namespace {

bool sameChar(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Plain "*" and "?" matching; a failed tail backs up to the last star only, which keeps the
// work linear in practice and quadratic at worst.
bool plainMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameChar(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool windowsWildcardMatch(QStringView pattern, QStringView name)
{
    if (pattern.endsWith(u".*") && !name.contains(u'.') && plainMatch(pattern.chopped(2), name))
        return true;
    if (pattern.endsWith(u'.'))
        return !name.contains(u'.') && plainMatch(pattern.chopped(1), name);
    return plainMatch(pattern, name);
}

} // namespace tt::os
