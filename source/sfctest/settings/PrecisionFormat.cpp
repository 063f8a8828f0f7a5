/*
 * Turns a precision text into a count of decimals and prints a double with that many.
 * FormatWithPrecision parses with GetPrecisionDigits, then hands the count to FormatWithDigits,
 * which clamps it again for callers that pass digits directly.
 */
#include "PrecisionFormat.h"

#include <algorithm>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

int GetPrecisionDigits(const char* precision)
{
    if (!precision)
        return PRECISION_DEFAULT_DIGITS;
    const char* p = precision;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Empty text or a lone sign gives the default.
    if (*p < '0' || *p > '9')
        return PRECISION_DEFAULT_DIGITS;
    // Saturates instead of overflowing: any larger number clamps alike.
    int magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min(magnitude * 10 + (*p - '0'), PRECISION_MAX_DIGITS + 1);
    while (IsBlank(*p))
        ++p;
    // Trailing characters, as in "2x", give the default.
    if (*p != '\0')
        return PRECISION_DEFAULT_DIGITS;
    // Any negative number gives 0, so "-3" shows no decimals.
    return negative ? 0 : std::min(magnitude, PRECISION_MAX_DIGITS);
}

CString FormatWithPrecision(double value, const char* precision)
{
    return FormatWithDigits(value, GetPrecisionDigits(precision));
}

CString FormatWithDigits(double value, int digits)
{
    CString text;
    text.Format("%.*f", std::clamp(digits, 0, PRECISION_MAX_DIGITS), value);
    return text;
}
