/*
 * A numeric edit for money, built on CUTNumericEdit, whose formats must contain a "$" marking
 * where the currency symbol goes. PrepareFormat reads the locale's monetary separators, grouping,
 * digits and symbol, then maps the locale's positive and negative pattern numbers to the format
 * strings in the two tables. AdjustFixedText then replaces the "$" in the fixed prefix or suffix
 * with the real currency symbol.
 */
#include "UTCurrencyEdit.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Indexed by LOCALE_ICURRENCY (0 to 3), with "$" standing for the symbol and "1.1" for the number.
const char* const kPositiveCurrencyFormats[] = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
// Indexed by LOCALE_INEGCURR (0 to 15), in the same notation.
const char* const kNegativeCurrencyFormats[] = {"($1.1)", "-$1.1",  "$-1.1",   "$1.1-",  "(1.1$)", "-1.1$",
                                                "1.1-$",  "1.1$-",  "-1.1 $",  "-$ 1.1", "1.1 $-", "$ 1.1-",
                                                "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

bool HasSymbol(const char* format)
{
    // A null format has no symbol, so both format setters reject it.
    return format && std::strchr(format, '$') != nullptr;
}
} // namespace

CUTCurrencyEdit::CUTCurrencyEdit()
{
    m_negativeFormat = "($1.1)";
    m_positiveFormat = "$1.1";
    // The locale copies start equal to the formats, which FollowLocaleFormat is given alongside
    // them.
    m_localeNegativeFormat = m_negativeFormat;
    m_localePositiveFormat = m_positiveFormat;
}

BOOL CUTCurrencyEdit::SetPositiveFormat(const char* format)
{
    return HasSymbol(format) ? CUTNumericEdit::SetPositiveFormat(format) : FALSE;
}

BOOL CUTCurrencyEdit::SetNegativeFormat(const char* format)
{
    return HasSymbol(format) ? CUTNumericEdit::SetNegativeFormat(format) : FALSE;
}

BOOL CUTCurrencyEdit::SetCurrencySymbol(const char* symbol)
{
    // A null or empty symbol is rejected and the stored symbol stays as it was.
    if (!symbol || !*symbol)
        return FALSE;
    m_currencySymbol = symbol;
    // The sign already in force is applied again so that it picks up the new symbol.
    SetNegative(m_negative);
    return TRUE;
}

int CUTCurrencyEdit::PrepareFormat()
{
    PrepareCommon(LOCALE_SMONDECIMALSEP, LOCALE_SMONTHOUSANDSEP, LOCALE_SMONGROUPING, LOCALE_ICURRDIGITS);
    FollowLocaleText(LOCALE_SCURRENCY, m_currencySymbol, m_localeCurrencySymbol);
    char text[16] = {};
    // If the lookup fails or the number is out of range, the format is left unchanged.
    if (::GetLocaleInfoA(m_locale, LOCALE_ICURRENCY, text, sizeof(text)))
    {
        const int kind = std::atoi(text);
        if (kind >= 0 && kind <= 3)
            FollowLocaleFormat(m_positiveFormat, m_localePositiveFormat, kPositiveCurrencyFormats[kind]);
    }
    if (::GetLocaleInfoA(m_locale, LOCALE_INEGCURR, text, sizeof(text)))
    {
        const int kind = std::atoi(text);
        if (kind >= 0 && kind <= 15)
            FollowLocaleFormat(m_negativeFormat, m_localeNegativeFormat, kNegativeCurrencyFormats[kind]);
    }
    return 1;
}

// The "$" of the format in force, in the fixed text before the digits or
// after them, becomes the whole currency symbol.
void CUTCurrencyEdit::AdjustFixedText()
{
    const CString& format = m_negative ? m_negativeFormat : m_positiveFormat;
    const int symbol = format.Find('$');
    const int number = format.Find("1.1");
    if (symbol < 0 || number < 0)
        return;
    CString templatePrefix;
    CString templateSuffix;
    SplitTemplate(m_template, templatePrefix, templateSuffix);
    CString prefix = GetPrefix();
    CString suffix = GetSuffix();
    if (symbol < number)
    {
        // The template's own prefix comes before the format's text, so the symbol's place is
        // offset by its length. With an empty template prefix and "($1.1)", symbol 1 and number 2
        // give at = 1, and a prefix of "($" becomes "(" followed by the symbol.
        const int at = templatePrefix.GetLength() + symbol;
        if (at < prefix.GetLength())
            prefix = prefix.Left(at) + m_currencySymbol + prefix.Mid(at + 1);
    }
    else
    {
        // The format's text after the number starts at number + 3, just past "1.1". With "1.1 $",
        // at = 4 - 0 - 3 = 1, so a suffix of " $" keeps its space and then takes the symbol.
        const int at = symbol - number - 3;
        if (at >= 0 && at < suffix.GetLength())
            suffix = suffix.Left(at) + m_currencySymbol + suffix.Mid(at + 1);
    }
    SetFixedText(prefix, suffix);
}
