/*
 * Turns the fixed-text edit into a number editor. The editable part holds digits, a decimal
 * separator and, when the group size is above 0, group separators. The fixed text around it is the
 * template's text joined with the positive or negative format, minus its "1.1" placeholder. Typed
 * characters pass through FilterChar, which chooses between inserting and overwriting so that
 * leading zeros, decimal places and the whole-digit limit hold. NormaliseText reshapes the text
 * with the shared number rules from Rules and recomputes m_value. The sign lives in m_negative
 * rather than in the digits, and PrepareFormat takes locale values only for settings that still
 * match the previous locale value.
 */
#include "UTNumericEdit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "UGTextConversions.h"

namespace
{
// Only ASCII digits count; locale digits do not.
bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Marks where the number sits inside a positive or negative format. SetNegative splits a format at
// the placeholder's first occurrence.
const char kPlaceholder[] = "1.1";
const int kPlaceholderLength = static_cast<int>(sizeof(kPlaceholder) - 1);

// Indexed by the locale's LOCALE_INEGNUMBER value, 0 to 4, in PrepareFormat.
const char* const kNegativeNumberFormats[] = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};
} // namespace

BEGIN_MESSAGE_MAP(CUTNumericEdit, CUTEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CUTNumericEdit::CUTNumericEdit() : m_negativeColour(m_textColour)
{
}

bool CUTNumericEdit::HasPlaceholder(const char* format)
{
    // A null format has no placeholder.
    return format && std::strstr(format, kPlaceholder) != nullptr;
}

NumberTextRules CUTNumericEdit::Rules() const
{
    // Copies the six shape settings for the shared normalising and value functions.
    NumberTextRules rules;
    rules.groupSeparator = m_groupSeparator;
    rules.groupSize = m_groupSize;
    rules.decimalSeparator = m_decimalSeparator;
    rules.leadingZero = m_leadingZero;
    rules.decimalPlaces = m_decimalPlaces;
    rules.maxWholeDigits = m_maxWholeDigits;
    return rules;
}

// ---- settings ----

void CUTNumericEdit::Reenter()
{
    // GetEditableText leaves out group separators, so the digits go back in through
    // SetEditableText under the current settings. ClearText(1) empties only the editable part.
    CString digits;
    GetEditableText(digits);
    ClearText(1);
    SetEditableText(digits, 0);
}

BOOL CUTNumericEdit::SetGroupSeparator(char separator)
{
    // A null character, a digit, '-' or the decimal separator would make the text ambiguous, so
    // each is refused.
    if (!separator || IsDigit(separator) || separator == '-' || separator == m_decimalSeparator)
        return FALSE;
    CString digits;
    // The digits are read before the separator changes. GetEditableText filters on
    // m_groupSeparator, so a read taken afterwards would keep the old separators as characters.
    GetEditableText(digits);
    m_groupSeparator = separator;
    ClearText(1);
    SetEditableText(digits, 0);
    return TRUE;
}

BOOL CUTNumericEdit::SetGroupSize(int size)
{
    // A size of 0 is accepted; with it, GetEditableText and CanEditAt stop treating the group
    // separator as special. The digits are read first for the same reason as in SetGroupSeparator.
    if (size < 0)
        return FALSE;
    CString digits;
    GetEditableText(digits);
    m_groupSize = size;
    ClearText(1);
    SetEditableText(digits, 0);
    return TRUE;
}

BOOL CUTNumericEdit::SetDecimalSeparator(char separator)
{
    if (!separator || IsDigit(separator) || separator == '-' || separator == m_groupSeparator)
        return FALSE;
    // The separator is swapped in place, because every other character keeps its meaning.
    // m_lastAccepted changes too, so ApplyTextLimit cannot bring back the old separator.
    for (int i = 0; i < m_editable.GetSize(); ++i)
    {
        if (m_editable[i] == m_decimalSeparator)
            m_editable.SetAt(i, separator);
    }
    m_decimalSeparator = separator;
    m_lastAccepted.Copy(m_editable);
    UpdateWindowText(-1);
    return TRUE;
}

void CUTNumericEdit::SetLeadingZero(int leadingZero)
{
    m_leadingZero = leadingZero ? 1 : 0;
    Reenter();
}

BOOL CUTNumericEdit::SetDecimalPlaces(int places)
{
    // Places of 0 make FilterChar refuse any decimal separator.
    if (places < 0)
        return FALSE;
    m_decimalPlaces = places;
    Reenter();
    return TRUE;
}

BOOL CUTNumericEdit::SetMaxWholeDigits(int digits)
{
    // -1 means no limit, as FilterChar tests m_maxWholeDigits < 0.
    if (digits < -1)
        return FALSE;
    m_maxWholeDigits = digits;
    Reenter();
    return TRUE;
}

BOOL CUTNumericEdit::SetPositiveFormat(const char* format)
{
    // SetNegative with the current sign rebuilds the fixed text from the new format.
    if (!HasPlaceholder(format))
        return FALSE;
    m_positiveFormat = format;
    SetNegative(m_negative);
    return TRUE;
}

BOOL CUTNumericEdit::SetNegativeFormat(const char* format)
{
    if (!HasPlaceholder(format))
        return FALSE;
    m_negativeFormat = format;
    SetNegative(m_negative);
    return TRUE;
}

void CUTNumericEdit::SetNegativeColour(COLORREF colour, BOOL redraw)
{
    // The same colour returns early without a redraw. A redraw only happens while the number is
    // negative, since only then does CtlColor use this colour.
    if (colour == m_negativeColour)
        return;
    m_negativeColour = colour;
    if (redraw && m_negative && m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

int CUTNumericEdit::SetValue(double value)
{
    // NaN and infinity are refused with 0, and nothing changes.
    if (!std::isfinite(value))
        return 0;
    const int negative = value < 0 ? 1 : 0;
    m_value = value;
    int point = 0;
    int sign = 0;
    const std::unique_ptr<char[]> converted = ConvertDoubleToDigits(std::fabs(value), m_decimalPlaces, &point, &sign);
    std::string digits = converted ? converted.get() : "";
    // The decimal position is padded up to 1 with leading zeros. For example, digits "5" with
    // point -1 become "005" with point 1, and the separator then gives "0.05".
    while (point < 1)
    {
        digits.insert(digits.begin(), '0');
        ++point;
    }
    if (static_cast<size_t>(point) <= digits.size())
        digits.insert(digits.begin() + point, m_decimalSeparator);
    if (negative)
        digits.insert(digits.begin(), '-');
    ClearText(1);
    SetEditableText(digits.c_str(), 0);
    SetNegative(negative);
    return 1;
}

// ---- the digits ----

void CUTNumericEdit::GetEditableText(CString& text) const
{
    // Group separators are skipped only while the group size is above 0. The result holds the
    // digits and the decimal separator.
    text.Empty();
    for (int i = 0; i < m_editable.GetSize(); ++i)
    {
        if (m_groupSize > 0 && m_editable[i] == m_groupSeparator)
            continue;
        text += m_editable[i];
    }
}

int CUTNumericEdit::FindCharPosition(char ch) const
{
    // Answers a window position (editable index plus prefix length), or -1 when the character is
    // absent.
    for (int i = 0; i < m_editable.GetSize(); ++i)
    {
        if (m_editable[i] == ch)
            return i + PrefixLength();
    }
    return -1;
}

int CUTNumericEdit::CountWholeDigits() const
{
    int count = 0;
    // Counts the digits before the first decimal separator only.
    for (int i = 0; i < m_editable.GetSize() && m_editable[i] != m_decimalSeparator; ++i)
        count += IsDigit(m_editable[i]) ? 1 : 0;
    return count;
}

int CUTNumericEdit::CountDecimals() const
{
    int count = 0;
    bool behind = false;
    for (int i = 0; i < m_editable.GetSize(); ++i)
    {
        if (m_editable[i] == m_decimalSeparator)
            behind = true;
        else if (behind && IsDigit(m_editable[i]))
            ++count;
    }
    return count;
}

void CUTNumericEdit::ResetContents()
{
    CUTEdit::ResetContents();
    m_value = 0.0;
}

bool CUTNumericEdit::CanEditAt(int position) const
{
    if (!CUTEdit::CanEditAt(position))
        return false;
    // The base check has already accepted the position, so this index lies inside the editable
    // part. The decimal separator and active group separators cannot be typed over.
    const char ch = m_editable[position - PrefixLength()];
    return ch != m_decimalSeparator && !(m_groupSize > 0 && ch == m_groupSeparator);
}

int CUTNumericEdit::NormaliseText()
{
    // Answers the change in total length, which callers use to move the caret. For example, a
    // reshaping that adds one group separator answers 1.
    const int before = EditableLength() + PrefixLength();
    const NumberTextResult shaped = NormaliseNumberText(EditableChars().GetString(), Rules());
    SetEditableChars(shaped.text.c_str());
    // A '-' found in the typed text makes the number negative, and otherwise the sign is kept.
    SetNegative(shaped.minusTyped ? 1 : m_negative);
    if (shaped.reshaped)
        UpdateWindowText(-1);
    const double magnitude = NumberTextValue(shaped.text, Rules());
    // The value takes its sign from m_negative, not from the text.
    m_value = m_negative ? -magnitude : magnitude;
    return EditableLength() + PrefixLength() - before;
}

int CUTNumericEdit::SetNegative(int negative)
{
    m_negative = negative ? 1 : 0;
    const int before = PrefixLength();
    CString templatePrefix;
    CString templateSuffix;
    // The template prefix comes before the format's prefix, and the format's suffix before the
    // template suffix. With the template "#" and the format "(1.1)", the fixed texts are "(" and
    // ")".
    SplitTemplate(m_template, templatePrefix, templateSuffix);
    const CString& format = m_negative ? m_negativeFormat : m_positiveFormat;
    const int at = format.Find(kPlaceholder);
    const CString formatPrefix = at >= 0 ? format.Left(at) : CString();
    const CString formatSuffix = at >= 0 ? format.Mid(at + kPlaceholderLength) : CString();
    SetFixedText(templatePrefix + formatPrefix, formatSuffix + templateSuffix);
    AdjustFixedText();
    UpdateWindowText(-1);
    // m_value is flipped only when its sign disagrees, so setting the same sign twice leaves it
    // alone. The answer is the prefix shift: going from "-1.1" to "1.1" gives -1.
    if ((m_negative && m_value > 0) || (!m_negative && m_value < 0))
        m_value = -m_value;
    return PrefixLength() - before;
}

int CUTNumericEdit::DeleteRange(int* start, int* end, int flag)
{
    // The separator's position is recorded before the deletion moves it. Deletions with flag 1
    // that leave the separator skip the limit check and the redraw.
    const int separator = FindCharPosition(m_decimalSeparator);
    const bool holdsSeparator = separator >= *start && separator < *end;
    const int count = CUTEdit::DeleteRange(start, end, flag);
    if (count && !(flag == 1 && !holdsSeparator))
    {
        ApplyTextLimit();
        UpdateWindowText(-1);
    }
    return count;
}

int CUTNumericEdit::InsertChar(int position, char ch)
{
    return FilterChar(position, ch, 0);
}

int CUTNumericEdit::ReplaceChar(int position, char ch)
{
    return FilterChar(position, ch, 1);
}

int CUTNumericEdit::FilterChar(int position, char ch, int overwrite)
{
    const bool digit = IsDigit(ch);
    // A '.' is taken as the decimal separator as well when m_acceptPoint is set.
    const bool point = ch == m_decimalSeparator || (m_acceptPoint && ch == '.');
    if (!digit && !point && ch != '-')
        return -1;
    if (ch == '-')
        return position - 1 + SetNegative(!m_negative);
    const int prefix = PrefixLength();
    const int length = EditableLength();
    const int separator = FindCharPosition(m_decimalSeparator);
    if (point)
    {
        // With no decimal places, a point is refused. A first separator is appended at the end of
        // the editable part, wherever the caret is, and an existing one is answered so the caret
        // moves past it.
        if (m_decimalPlaces == 0)
            return -1;
        if (separator < 0)
            return CUTEdit::InsertChar(prefix + length, m_decimalSeparator);
        return separator;
    }
    const int index = position - prefix;
    // Overwriting the first character with '0' removes that character instead of writing a zero.
    // For example, "5.2" becomes ".2" and the position is answered, while a digit left in front
    // answers -1.
    if (ch == '0' && index == 0 && length > 0 && CanEditAt(position))
    {
        // No zero in front of digits.
        if (!overwrite)
            return -1;
        m_editable.RemoveAt(0);
        ApplyTextLimit();
        UpdateWindowText(-1);
        const char first = EditableLength() > 0 ? m_editable[0] : 0;
        return first == '0' || first == m_decimalSeparator ? position : -1;
    }
    if (index == 0 && length > 0)
    {
        const char first = m_editable[0];
        // Overwriting at the front inserts ahead of a leading separator. Inserting at the front
        // replaces a leading '0', so typing 7 in front of "0.5" gives "7.5".
        if (overwrite)
            return first == m_decimalSeparator ? CUTEdit::InsertChar(position, ch) : CUTEdit::ReplaceChar(position, ch);
        if (first == '0')
            return CUTEdit::ReplaceChar(position, ch);
    }
    else if (overwrite)
        return CUTEdit::ReplaceChar(position, ch);

    if (separator < 0)
    {
        // A lone "0" is replaced, so typing 5 gives "5" rather than "05" or "50".
        if (EditableChars() == "0")
            return CUTEdit::ReplaceChar(prefix, ch);
    }
    else if (position > separator)
    {
        // Decimals are inserted until m_decimalPlaces is reached and overwrite after that. With 2
        // places, "1.5" plus 7 gives "1.57", and a further digit replaces a digit instead.
        if (CountDecimals() < m_decimalPlaces)
            return CUTEdit::InsertChar(position, ch);
        return CUTEdit::ReplaceChar(position, ch);
    }
    // Whole digits are inserted below the limit and typed over at it.
    if (m_maxWholeDigits < 0 || CountWholeDigits() < m_maxWholeDigits)
        return CUTEdit::InsertChar(position, ch);
    return CUTEdit::ReplaceChar(position, ch);
}

// A text set from outside replaces the number, sign included: only a '-'
// in it makes it negative.
LRESULT CUTNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control's own rebuilds (depth above 0) keep the sign.
    if (message == WM_SETTEXT && m_setTextDepth == 0)
        m_negative = 0;
    return CUTEdit::WindowProc(message, wParam, lParam);
}

// A typed '-' turns the sign over and leaves the caret before the same
// digit, also when the sign's fixed text vanishes from before the caret
// (which the filter's answer, one before the caret, cannot say at 0).
void CUTNumericEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // Only a collapsed caret inside the editable part of a writable control takes this path. A
    // selection, or a caret on fixed text, goes to the base handler.
    if (ch == '-' && start == end && !HasStyle(ES_READONLY) && IsInsideEditable(start))
    {
        const int shift = SetNegative(!m_negative);
        SetCaret(start + shift);
        return;
    }
    CUTEdit::OnChar(ch, repeat, flags);
}

HBRUSH CUTNumericEdit::CtlColor(CDC* dc, UINT ctlColor)
{
    // The base brush and colours stay in place; only the text colour changes while the number is
    // negative.
    HBRUSH brush = CUTEdit::CtlColor(dc, ctlColor);
    if (m_negative)
        dc->SetTextColor(m_negativeColour);
    return brush;
}

// ---- the locale ----

void CUTNumericEdit::FollowLocaleChar(LCTYPE type, char& setting, char& localeValue)
{
    char text[16] = {};
    if (!::GetLocaleInfoA(m_locale, type, text, sizeof(text)) || !text[0])
        return;
    // The setting follows the locale only while it still equals the previous locale value,
    // compared without case. For example, a decimal separator left at '.' becomes ',' along with
    // the locale, while one set to ';' stays. A failed or empty query changes neither.
    const bool follows = AfxToLower1250(setting) == AfxToLower1250(localeValue);
    localeValue = text[0];
    if (follows)
        setting = text[0];
}

void CUTNumericEdit::FollowLocaleInt(LCTYPE type, int& setting, int& localeValue)
{
    char text[16] = {};
    if (!::GetLocaleInfoA(m_locale, type, text, sizeof(text)))
        return;
    // A failed query changes neither value.
    const bool follows = setting == localeValue;
    localeValue = std::atoi(text);
    if (follows)
        setting = localeValue;
}

// "3;0" groups by three; the number before ";0" is the group size.
void CUTNumericEdit::FollowLocaleGrouping(LCTYPE type, int& setting, int& localeValue)
{
    char text[32] = {};
    if (!::GetLocaleInfoA(m_locale, type, text, sizeof(text)))
        return;
    const CString grouping = text;
    // The number just before ";0" is taken. "3;0" gives 3, "3;2;0" gives 2, and a string without
    // ";0" changes nothing.
    const int end = grouping.Find(";0");
    if (end < 0)
        return;
    const CString before = grouping.Left(end);
    const int start = before.ReverseFind(';') + 1;
    const bool follows = setting == localeValue;
    localeValue = std::atoi(before.Mid(start));
    if (follows)
        setting = localeValue;
}

void CUTNumericEdit::FollowLocaleFormat(CString& setting, CString& localeValue, const char* newValue)
{
    // The formats are compared without case.
    const bool follows = setting.CompareNoCase(localeValue) == 0;
    localeValue = newValue;
    if (follows)
        setting = newValue;
}

void CUTNumericEdit::FollowLocaleText(LCTYPE type, CString& setting, CString& localeValue)
{
    char text[32] = {};
    // A failed or empty query keeps both formats.
    if (!::GetLocaleInfoA(m_locale, type, text, sizeof(text)) || !text[0])
        return;
    FollowLocaleFormat(setting, localeValue, text);
}

void CUTNumericEdit::PrepareCommon(LCTYPE decimal, LCTYPE group, LCTYPE grouping, LCTYPE places)
{
    // The locale keys are parameters, so callers choose which locale values feed the shared
    // settings. The leading zero always comes from LOCALE_ILZERO.
    FollowLocaleChar(decimal, m_decimalSeparator, m_localeDecimalSeparator);
    FollowLocaleChar(group, m_groupSeparator, m_localeGroupSeparator);
    FollowLocaleInt(LOCALE_ILZERO, m_leadingZero, m_localeLeadingZero);
    FollowLocaleGrouping(grouping, m_groupSize, m_localeGroupSize);
    FollowLocaleInt(places, m_decimalPlaces, m_localeDecimalPlaces);
}

int CUTNumericEdit::PrepareFormat()
{
    PrepareCommon(LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SGROUPING, LOCALE_IDIGITS);
    char text[16] = {};
    // Only LOCALE_INEGNUMBER values 0 to 4 pick a negative format; any other value leaves it
    // alone.
    if (::GetLocaleInfoA(m_locale, LOCALE_INEGNUMBER, text, sizeof(text)))
    {
        const int kind = std::atoi(text);
        if (kind >= 0 && kind <= 4)
            FollowLocaleFormat(m_negativeFormat, m_localeNegativeFormat, kNegativeNumberFormats[kind]);
    }
    return 1;
}
