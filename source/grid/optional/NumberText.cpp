/*
 * Turns typed text into the digit string a numeric edit shows, and reads a value back from such a
 * string. NormaliseNumberText scans from the end, keeping digits and only the last decimal
 * separator. It then trims leading zeros, cuts or pads the decimals, cuts whole digits from the
 * front and inserts group separators; the flags record a minus typed first and any reshaping.
 * NumberTextValue undoes the separators for strtod.
 */
#include "NumberText.h"

#include <cstdlib>

namespace
{
bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}
} // namespace

NumberTextResult NormaliseNumberText(const std::string& text, const NumberTextRules& rules)
{
    NumberTextResult result;
    // From the end: digits stay, and the last decimal separator.
    std::string kept;
    bool separatorSeen = false;
    // Scanning from the end lets the last separator win, so "1.2.3" keeps "12.3".
    for (size_t i = text.size(); i-- > 0;)
    {
        const char ch = text[i];
        if (IsDigit(ch))
            kept.insert(kept.begin(), ch);
        else if (ch == rules.decimalSeparator && !separatorSeen)
        {
            kept.insert(kept.begin(), ch);
            separatorSeen = true;
        }
    }
    // The minus is only reported, never kept, so the result text carries no sign.
    result.minusTyped = !text.empty() && text[0] == '-';

    size_t separator = kept.find(rules.decimalSeparator);
    auto wholeCount = [&]() { return separator == std::string::npos ? kept.size() : separator; };
    auto refind = [&]() { separator = kept.find(rules.decimalSeparator); };

    // Leading zeros go while more than one whole digit remains: "007.5" becomes "7.5", and "0.5"
    // keeps its zero.
    while (wholeCount() > 1 && kept[0] == '0')
    {
        kept.erase(0, 1);
        refind();
    }
    const size_t places = rules.decimalPlaces > 0 ? static_cast<size_t>(rules.decimalPlaces) : 0;
    // Extra decimals are cut: with 2 places, "1.234" becomes "1.23".
    if (separator != std::string::npos && kept.size() - separator - 1 > places)
    {
        kept.erase(separator + 1 + places);
        result.reshaped = true;
    }
    // Whole digits beyond the limit are dropped from the front: with limit 3, "12345" becomes
    // "345".
    if (rules.maxWholeDigits >= 0 && !kept.empty() && kept[0] != '0' &&
        wholeCount() > static_cast<size_t>(rules.maxWholeDigits))
    {
        kept.erase(0, wholeCount() - static_cast<size_t>(rules.maxWholeDigits));
        refind();
        result.reshaped = true;
    }
    if (places > 0)
    {
        if (separator == std::string::npos)
        {
            kept += rules.decimalSeparator;
            refind();
        }
        // Missing decimals are padded with zeros, so "7" becomes "7.00".
        while (kept.size() - separator - 1 < places)
            kept += '0';
        // Without a leading zero, "0.50" becomes ".50"; with one, ".5" is padded to ".50" and then
        // becomes "0.50".
        if (wholeCount() == 1 && kept[0] == '0' && !rules.leadingZero)
        {
            kept.erase(0, 1);
            refind();
        }
        if (wholeCount() == 0 && rules.leadingZero)
        {
            kept.insert(kept.begin(), '0');
            refind();
        }
    }
    else
    {
        // With no decimal places, the separator and everything after it are dropped, so "12.9"
        // becomes "12".
        if (separator != std::string::npos)
        {
            kept.erase(separator);
            separator = std::string::npos;
        }
        if (kept.empty() && rules.leadingZero)
            kept = "0";
    }
    if (rules.groupSize > 0)
    {
        const size_t group = static_cast<size_t>(rules.groupSize);
        size_t end = wholeCount();
        // Groups are counted from the right of the whole part, so "1234567" becomes "1,234,567".
        // Grouping alone also sets reshaped.
        while (end > group)
        {
            end -= group;
            kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(end), rules.groupSeparator);
            result.reshaped = true;
        }
    }
    result.text = kept;
    return result;
}

double NumberTextValue(const std::string& text, const NumberTextRules& rules)
{
    std::string plain;
    for (char ch : text)
    {
        // The group separator is left out only while grouping is on, and the decimal separator
        // becomes a point for strtod.
        if (rules.groupSize > 0 && ch == rules.groupSeparator)
            continue;
        plain += ch == rules.decimalSeparator ? '.' : ch;
    }
    return std::strtod(plain.c_str(), nullptr);
}
