/*
 * Decides whether a payor field's text may stand, testing emptiness, then the mask, then the rule.
 */
#include "suite/ui/abstracttextbox.h"

#include "suite/PayorFields.h"

#include <QLoggingCategory>

namespace tt::suite {

namespace {
Q_LOGGING_CATEGORY(lcPayorFields, "tt.suite.payorfields")
}

bool abstracttextbox::Valid()
{
    const QString value = text();
    if (value.trimmed().isEmpty())
        return true;
    // The mask sees the trimmed text, while the rule below gets the text with its outer blanks.
    if (!InputMask.isEmpty() && !conformToMask(InputMask, value.trimmed()))
        return false;
    if (cValidText.isEmpty())
        return true;
    const std::optional<ValueRule> rule = parseValueRule(cValidText);
    if (!rule) {
        if (!m_warned)
            qCWarning(lcPayorFields) << objectName()
                                     << "has a rule that does not parse, and accepts:" << cValidText;
        // Valid can run many times, so the flag limits the log to one line per box.
        m_warned = true;
        return true;
    }
    return ruleAccepts(*rule, value);
}

} // namespace tt::suite
