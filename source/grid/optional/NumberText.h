// The digits of a numeric edit brought into shape: one decimal separator,
// no leading zeros, the decimal places filled or cut, the whole digits
// limited and grouped. Windowless; builds natively too.
#pragma once

#include <string>

struct NumberTextRules
{
    char groupSeparator = ',';
    int groupSize = 3; // 0 or less: no grouping
    char decimalSeparator = '.';
    int leadingZero = 1;
    int decimalPlaces = 2;
    int maxWholeDigits = -1; // -1: no limit
};

struct NumberTextResult
{
    std::string text;
    // A '-' stood first in the text given.
    bool minusTyped = false;
    // Decimals were cut, whole digits cut or separators put in.
    bool reshaped = false;
};

NumberTextResult NormaliseNumberText(const std::string& text, const NumberTextRules& rules);

// The value of a normalised text: group separators left out, the decimal
// separator read as a point.
double NumberTextValue(const std::string& text, const NumberTextRules& rules);
