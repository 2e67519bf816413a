#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tt::suite {

// A payor's extra field as AbstractDef defines it.
struct AbstractField
{
    int nFieldNumber = 0;
    QString cPrompt;
    QString cFieldName;
    int nLength = 0;
    QString Format;
    QString InputMask;
    QString Valid;
    QString StatusBarText;
};

// The packed form of a payor's values: the fields one after another in their order, each
// padded with blanks or cut to its length, no separators.
QString packFields(const std::vector<AbstractField>& fields, const std::vector<QString>& values);
// The values back from a packed text; a stored text that lost its trailing blanks (or was
// cut by a narrower field) reads as if padded back, so each value has its length.
std::vector<QString> unpackFields(const std::vector<AbstractField>& fields, const QString& packed);

// Where the generated label and box of a field stand, in the container's units.
struct FieldPlacement
{
    int labelTop = 0;
    int labelLeft = 0;
    int boxTop = 0;
    int boxLeft = 0;
    int boxWidth = 0;
};

struct PayorBand
{
    int nTop = 1;
    int nLeft = 1;
    int nBottom = 0;
    int nRight = 0;
    int nColumns = 2;
    int nDataLeft = 144;
    int nFontSize = 9;
};

int lineStep(const PayorBand& band);
// Lines per column, at least one (a band shorter than a line holds one field a column).
int linesPerColumn(const PayorBand& band);
// The places of the fields that fit, in field order: at most columns × lines of them.
std::vector<FieldPlacement> layoutFields(const PayorBand& band, const std::vector<AbstractField>& fields);

// The rules a field's Valid text may hold. Anything else is not a rule: it accepts.
struct DigitsRule
{};
struct LettersRule
{};
struct AlnumRule
{};
struct LengthRule
{
    int min = 0;
    int max = 0;
};
struct InRule
{
    std::vector<QString> choices;
};
struct RangeRule
{
    double low = 0;
    double high = 0;
};
struct RegexRule
{
    QString pattern;
};
using ValueRule = std::variant<DigitsRule, LettersRule, AlnumRule, LengthRule, InRule, RangeRule, RegexRule>;

// The rule of a Valid text; nullopt when it does not parse (an empty text is no rule either).
std::optional<ValueRule> parseValueRule(const QString& text);
// Whether the value (its trailing blanks aside) passes; an empty value always passes.
bool ruleAccepts(const ValueRule& rule, const QString& value);

// Format codes the boxes keep: "!" upper-cases, "K" selects the content on entry.
struct FormatCodes
{
    bool upperCase = false;
    bool selectOnEntry = false;
};
FormatCodes parseFormat(const QString& format);

// An input mask: 9 a digit, # a digit, blank or sign, A a letter, N a letter or digit, X any
// character, ! any character upper-cased; every other character stands for itself. The text
// as typed comes back conformed (upper-cased where the mask says), or nullopt when a
// character breaks its position's rule or the text is longer than the mask.
std::optional<QString> conformToMask(const QString& mask, const QString& text);

} // namespace tt::suite
