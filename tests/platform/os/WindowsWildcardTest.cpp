#include "platform/os/WindowsWildcard.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct Row
{
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

TEST(WindowsWildcard, MatchesLikeAWindowsListing)
{
    const Row rows[] = {
        {u"*", u"ABC.TXT", true},
        {u"*.EF", u"claim.ef", true},
        {u"*.EF", u"claim.ef.bak", false},
        {u"*.EF", u"claim.efx", false},
        {u"*_EF*", u"RPT_EF.TXT", true},
        {u"*_EF*", u"RPTEF.TXT", false},
        {u"A?C", u"abc", true},
        {u"A?C", u"ac", false},
        {u"A?C", u"abbc", false},
        {u"??.TXT", u"AB.TXT", true},
        {u"??.TXT", u"A.TXT", false},
        {u"*A*B*C", u"xxAyyBzzC", true}, // the last star has to give back characters
        {u"*A*B*C", u"xxAyyBzzCx", false},
        {u"*.*", u"README", true},
        {u"*.*", u"A.B.C", true},
        {u"README.*", u"readme", true},
        {u"README.*", u"README.md", true},
        {u"README.*", u"READMEX", false},
        {u"*.", u"README", true},
        {u"*.", u"A.TXT", false},
        {u"[AB].TXT", u"[ab].txt", true}, // no character classes
        {u"[AB].TXT", u"A.TXT", false},
        {u"\u00E9t\u00E9*", u"\u00C9T\u00C9.DOC", true},
        {u"ABC", u"ABCD", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(tt::os::windowsWildcardMatch(QStringView(r.pattern), QStringView(r.name)), r.matches)
            << QString::fromUtf16(r.pattern).toStdString() << " vs "
            << QString::fromUtf16(r.name).toStdString();
    }
}

} // namespace
