/*
 * Packs a payor's extra fields into one fixed-width text, places them on a band, and checks what
 * is entered. Packing and unpacking walk the same field list, so its order and lengths are the
 * only key to a packed text. Placement depends on the band's edges, font size and column count. A
 * rule text goes through parseValueRule first, and the rule it yields is then handed to
 * ruleAccepts with each value. No state is kept between calls.
 */
#include "suite/PayorFields.h"

#include <QRegularExpression>

#include <algorithm>

namespace tt::suite {

namespace {

// With length 3, "ABCD" becomes "ABC" and "A" becomes "A" plus two blanks.
QString fitted(const QString& value, int length)
{
    return value.left(length).leftJustified(length, u' ');
}

// Leading blanks stay, so " 12" still fails the digits rule.
QString withoutTrailingBlanks(const QString& value)
{
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1) == u' ')
        --end;
    return value.left(end);
}

bool allOf(const QString& text, bool (*test)(QChar))
{
    return std::all_of(text.begin(), text.end(), test);
}

// Accepts ASCII digits only, whereas isLetter below takes letters of every script.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c)
{
    return c.isLetter();
}
bool isLetterOrDigit(QChar c)
{
    return c.isLetter() || isDigit(c);
}

// An empty text or a negative number gives nullopt, which makes a length rule with such a bound
// invalid.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

} // namespace

QString packFields(const std::vector<AbstractField>& fields, const std::vector<QString>& values)
{
    QString packed;
    // A field without a value is packed as blanks, which keeps the later fields at their offsets;
    // surplus values are ignored.
    for (size_t k = 0; k < fields.size(); ++k)
        packed += fitted(k < values.size() ? values[k] : QString(), fields[k].nLength);
    return packed;
}

std::vector<QString> unpackFields(const std::vector<AbstractField>& fields, const QString& packed)
{
    std::vector<QString> values;
    qsizetype position = 0;
    for (const AbstractField& f : fields) {
        // Past the end of the text mid yields an empty string, which fitted fills with blanks.
        // With lengths 3 and 2, "AB C" gives "AB " and "C ".
        values.push_back(fitted(packed.mid(position, f.nLength), f.nLength));
        position += f.nLength;
    }
    return values;
}

int lineStep(const PayorBand& band)
{
    // The default font size 9 gives a step of 26 units.
    return (band.nFontSize + 4) * 2;
}

int linesPerColumn(const PayorBand& band)
{
    const int step = lineStep(band);
    // The test on step avoids a division by zero. A band from 1 to 100 with step 26 holds 99 / 26
    // = 3 lines.
    return step > 0 ? std::max(1, (band.nBottom - band.nTop) / step) : 1;
}

std::vector<FieldPlacement> layoutFields(const PayorBand& band, const std::vector<AbstractField>& fields)
{
    const int step = lineStep(band);
    const int lines = linesPerColumn(band);
    const int columns = std::max(1, band.nColumns);
    const int columnWidth = (band.nRight - band.nLeft) / columns;
    std::vector<FieldPlacement> placed;
    for (size_t n = 0; n < fields.size(); ++n) {
        const int column = int(n) / lines;
        const int line = int(n) % lines;
        if (column >= columns)
            break;
        const int left = band.nLeft + column * columnWidth;
        // The label stands 2 units below the top of its box. A field of length 10 at font size 9
        // gets a box 180 units wide.
        placed.push_back({band.nTop + 2 + line * step, left, band.nTop + line * step, left + band.nDataLeft,
                          fields[n].nLength * band.nFontSize * 2});
    }
    return placed;
}

std::optional<ValueRule> parseValueRule(const QString& text)
{
    const QString rule = text.trimmed();
    // The lower-case copy serves only to recognise the keyword. Operands are cut from the original
    // text, because case matters in choices and in patterns such as \d and \D.
    const QString lower = rule.toLower();
    if (lower == u"digits")
        return DigitsRule{};
    if (lower == u"letters")
        return LettersRule{};
    if (lower == u"alnum")
        return AlnumRule{};
    if (lower.startsWith(u"len:")) {
        const QStringList bounds = rule.mid(4).split(u'-');
        if (bounds.size() > 2)
            return std::nullopt;
        const auto low = wholeNumber(bounds.front());
        // A single number is both bounds: "len:5" means exactly 5, "len:2-5" means 2 to 5.
        const auto high = bounds.size() == 2 ? wholeNumber(bounds.back()) : low;
        if (!low || !high || *low > *high)
            return std::nullopt;
        return LengthRule{*low, *high};
    }
    if (lower.startsWith(u"in:")) {
        InRule in;
        for (const QString& choice : rule.mid(3).split(u','))
            in.choices.push_back(choice.trimmed());
        return in;
    }
    if (lower.startsWith(u"range:")) {
        // Splitting on two dots leaves signs and decimal points usable in the bounds, as in
        // "-0.5..2".
        const QStringList bounds = rule.mid(6).split(QStringLiteral(".."));
        if (bounds.size() != 2)
            return std::nullopt;
        const auto low = number(bounds.front());
        const auto high = number(bounds.back());
        if (!low || !high || *low > *high)
            return std::nullopt;
        return RangeRule{*low, *high};
    }
    if (lower.startsWith(u"regex:")) {
        const QString pattern = rule.mid(6);
        if (!QRegularExpression(pattern).isValid())
            return std::nullopt;
        return RegexRule{pattern};
    }
    return std::nullopt;
}

bool ruleAccepts(const ValueRule& rule, const QString& value)
{
    const QString v = withoutTrailingBlanks(value);
    // This comes before every rule, so a rule such as "len:2-5" does not make a field required.
    if (v.trimmed().isEmpty())
        return true;
    if (std::holds_alternative<DigitsRule>(rule))
        return allOf(v, isDigit);
    if (std::holds_alternative<LettersRule>(rule))
        return allOf(v, isLetter);
    if (std::holds_alternative<AlnumRule>(rule))
        return allOf(v, isLetterOrDigit);
    if (const auto* len = std::get_if<LengthRule>(&rule))
        return v.size() >= len->min && v.size() <= len->max;
    // The comparison is case-sensitive; both sides are trimmed, the choices already when parsed.
    if (const auto* in = std::get_if<InRule>(&rule))
        return std::find(in->choices.begin(), in->choices.end(), v.trimmed()) != in->choices.end();
    if (const auto* range = std::get_if<RangeRule>(&rule)) {
        const auto n = number(v);
        return n && *n >= range->low && *n <= range->high;
    }
    // The regex rule is the last alternative left here. A type added to ValueRule needs its own
    // branch above, or std::get throws.
    const auto& regex = std::get<RegexRule>(rule);
    // Anchoring makes the pattern cover the whole value: "\d{3}" accepts "123" but not "1234".
    return QRegularExpression(QRegularExpression::anchoredPattern(regex.pattern)).match(v).hasMatch();
}

FormatCodes parseFormat(const QString& format)
{
    return {format.contains(u'!'), format.contains(u'K', Qt::CaseInsensitive)};
}

std::optional<QString> conformToMask(const QString& mask, const QString& text)
{
    // A shorter text is allowed, so unfinished input passes: "12-" conforms to the mask "99-99".
    if (text.size() > mask.size())
        return std::nullopt;
    QString out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar m = mask.at(k);
        const QChar c = text.at(k);
        switch (m.unicode()) {
        case u'9':
            if (!isDigit(c))
                return std::nullopt;
            break;
        case u'#':
            if (!isDigit(c) && c != u' ' && c != u'+' && c != u'-')
                return std::nullopt;
            break;
        case u'A':
            if (!c.isLetter())
                return std::nullopt;
            break;
        case u'N':
            if (!isLetterOrDigit(c))
                return std::nullopt;
            break;
        case u'X':
            break;
        case u'!':
            // The upper-cased character is added here, and continue skips the common append below,
            // which would add it a second time.
            out += c.toUpper();
            continue;
        default:
            if (c != m)
                return std::nullopt;
        }
        out += c;
    }
    return out;
}

} // namespace tt::suite
