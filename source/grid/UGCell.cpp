/*
 * Holds one grid cell's value and look. Each property sits in its own field but counts only while
 * its bit is set in m_propertyMask, so every getter falls back to a default (a system colour, 0 or
 * null) when the bit is clear. A value is kept as text in m_text or as a double in m_number,
 * depending on the data type. GetDisplayText formats numbers through the locale and caches the
 * result in m_text, and ChangeDataType converts between kinds, committing only when the conversion
 * succeeds. CopyCell replaces one cell's mask and fields with another's, while MergeProperties
 * lays only the source's set properties over the destination.
 */
#include "UGCell.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "UGSystemServices.h"

namespace
{
// The properties a reset cell reports as set. Text is not among them, so a fresh cell has no value
// and the value getters answer their "unset" results.
const unsigned long kDefaultMask = CELLPROP_DATATYPE | CELLPROP_FORECOLOR | CELLPROP_FILLCOLOR | CELLPROP_SELFORECOLOR |
                                   CELLPROP_SELFILLCOLOR | CELLPROP_ALIGNMENT | CELLPROP_THEMEPART;
static_assert(kDefaultMask == 0x8008788, "a reset cell's mask");

// Past 1074 places a double has nothing but zeros; a larger decimal count
// would only exhaust memory.
const int kMaxPlaces = 1074;

// printf into a std::string. The first vsnprintf, given a null buffer, only measures the output
// and consumes its va_list, so the second call needs the copy. The buffer gets one extra byte for
// the terminator, which is then trimmed off. An encoding error (n < 0) or empty output gives an
// empty string.
std::string FormatV(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (n > 0)
    {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}

// NaN gives 0 and out-of-range values saturate; anything else truncates toward zero. For example,
// 3e9 gives INT_MAX and -7.9 gives -7.
int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// limit is 2^63 for a 64-bit long and 2^31 for a 32-bit one. -2^63 itself fits in a long, so only
// values strictly below -limit clamp. With a 64-bit long, 9.3e18 gives LONG_MAX.
long ClampToLong(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 and 2^31 are exact doubles; LONG_MAX itself may not be.
    const double limit = std::ldexp(1.0, static_cast<int>(sizeof(long) * CHAR_BIT - 1));
    if (value >= limit)
        return LONG_MAX;
    if (value < -limit)
        return LONG_MIN;
    return static_cast<long>(value);
}

// Searching resumes after the inserted text, so a replacement that contains from is never replaced
// again. An empty from would match at every position without end, so it is refused.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}
} // namespace

CUGCell::CUGCell()
{
    // Goes through Reset, so the default colours are the system colours at the moment of
    // construction.
    Reset();
}

CUGCell::CUGCell(const CUGCell& other)
{
    // The extra-data block ends up shared with other, and no snapshot is taken over, because
    // AssignFields does not touch m_snapshot.
    AssignFields(other);
}

CUGCell& CUGCell::operator=(const CUGCell& other)
{
    if (this != &other)
        AssignFields(other);
    return *this;
}

CUGCell::~CUGCell() = default;

// Copies every field raw, whatever the mask says, including values hidden behind cleared bits. The
// extra-data pointer is shared, not duplicated.
void CUGCell::AssignFields(const CUGCell& o)
{
    m_propertyMask = o.m_propertyMask;
    m_useVisualStyle = o.m_useVisualStyle;
    m_format = o.m_format;
    m_styleCell = o.m_styleCell;
    m_number = o.m_number;
    m_text = o.m_text;
    m_auxText = o.m_auxText;
    m_maskText = o.m_maskText;
    m_dataType = o.m_dataType;
    m_readOnly = o.m_readOnly;
    m_userValue = o.m_userValue;
    m_decimalCount = o.m_decimalCount;
    m_cellTypeIndex = o.m_cellTypeIndex;
    m_cellTypeStyle = o.m_cellTypeStyle;
    m_foreColor = o.m_foreColor;
    m_fillColor = o.m_fillColor;
    m_selForeColor = o.m_selForeColor;
    m_selFillColor = o.m_selFillColor;
    m_borderMask = o.m_borderMask;
    m_borderPen = o.m_borderPen;
    m_font = o.m_font;
    m_bitmap = o.m_bitmap;
    m_alignment = o.m_alignment;
    m_extraData = o.m_extraData;
    m_extraDataSize = o.m_extraDataSize;
    m_joinOrigin = o.m_joinOrigin;
    m_joinRowOffset = o.m_joinRowOffset;
    m_joinColumnOffset = o.m_joinColumnOffset;
    m_themePart = o.m_themePart;
}

// Does everything ApplyDefaultProperties does, then also clears the border, pen, font, bitmap,
// cell-type and join fields that it leaves alone. Always answers 0.
int CUGCell::Reset()
{
    ApplyDefaultProperties();
    m_borderMask = 0;
    m_borderPen = nullptr;
    m_font = nullptr;
    m_bitmap = nullptr;
    m_cellTypeIndex = -1;
    m_cellTypeStyle = -1;
    m_joinOrigin = 0;
    m_joinRowOffset = -1;
    m_joinColumnOffset = -1;
    return 0;
}

int CUGCell::ApplyDefaultProperties()
{
    // Setting the whole mask hides the border, font, bitmap, cell-type, join and extra-data fields
    // without clearing them. Their getters answer defaults until the bits are set again, and any
    // extra-data block stays held.
    m_propertyMask = kDefaultMask;
    m_text.Empty();
    m_auxText.Empty();
    m_maskText.Empty();
    m_format = nullptr;
    m_styleCell = nullptr;
    // Any saved snapshot is dropped, so a later RestoreSnapshot answers 1.
    m_snapshot.reset();
    m_number = 0;
    m_decimalCount = 0;
    m_dataType = CELLVALUE_STRING;
    m_userValue = -1;
    m_readOnly = 0;
    CUGSystemServices& system = UGSystem();
    m_foreColor = system.GetSysColor(UG_COLOR_WINDOWTEXT);
    m_fillColor = system.GetSysColor(UG_COLOR_WINDOW);
    m_selForeColor = system.GetSysColor(UG_COLOR_HIGHLIGHTTEXT);
    m_selFillColor = system.GetSysColor(UG_COLOR_HIGHLIGHT);
    m_alignment = 1;
    // 16 is the same value GetThemePart answers when its bit is clear.
    m_themePart = 16;
    return 0;
}

int CUGCell::DropProperty(unsigned long bit)
{
    // Only the bit is cleared; the field keeps its value, and it shows again if the bit is set
    // later.
    m_propertyMask &= ~bit;
    return 0;
}

int CUGCell::SetPropertyMask(unsigned long mask)
{
    // The whole mask is replaced, so setting bits here can expose field values left over from
    // earlier.
    m_propertyMask = mask;
    return 0;
}

// ---- Text and values ------------------------------------------------------

int CUGCell::SetString(const char* text)
{
    m_text = text;
    m_dataType = CELLVALUE_STRING;
    // An empty string clears the text bit but leaves the data-type bit as it was, now holding the
    // string type.
    if (m_text.IsEmpty())
        m_propertyMask &= ~CELLPROP_TEXT;
    else
        m_propertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::AppendString(const char* text)
{
    // Appending works only on a cell that already has text; otherwise it answers 1 and changes
    // nothing, even for an empty append.
    if (!TestProperty(CELLPROP_TEXT))
        return 1;
    m_text += text;
    m_dataType = CELLVALUE_STRING;
    m_propertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

const char* CUGCell::GetDisplayText()
{
    // Answers null when there is no value. The returned pointer is into m_text, so it stays valid
    // only until m_text next changes.
    if (!TestProperty(CELLPROP_TEXT))
        return nullptr;
    if (GetDataType() != CELLVALUE_NUMBER)
        return m_text;

    std::string text;
    const bool decimalsSet = TestProperty(CELLPROP_DECIMALS) != 0;
    // The count is clamped here rather than when stored: -3 gives 0 places and 5000 gives 1074.
    const int places = std::min(std::max(GetDecimalCount(), 0), kMaxPlaces);
    // With the decimals property at 2, 3.14159 formats as "3.14".
    if (decimalsSet)
        text = FormatV("%1.*f", places, m_number);
    else
    {
        // Zeros go from both ends: 0.5 becomes ".5" and 12 "12."; the locale's
        // formatting puts the leading zero back when the user wants one.
        text = FormatV("%f", m_number);
        // Further trace: 0 gives "0.000000", then "0.", then "." after the leading strip, then
        // empty after the pop below, and finally "0". A negative such as -0.25 keeps its zero,
        // because the first character that is not '0' is the sign.
        const size_t last = text.find_last_not_of('0');
        text.erase(last == std::string::npos ? 0 : last + 1);
        const size_t first = text.find_first_not_of('0');
        text.erase(0, first == std::string::npos ? text.size() : first);
    }
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (text.empty())
        text = "0";

    // The digit count passed on is either the decimals property or the places that survived
    // trimming: ".5" has 1.
    if (!TestProperty(CELLPROP_NOLOCALEFORMAT))
    {
        CUGSystemServices& system = UGSystem();
        UGNumberFormat format;
        if (decimalsSet)
            format.digits = places;
        else
        {
            const size_t point = text.rfind('.');
            format.digits = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        }
        // The leading-zero choice and the negative-number order are read from the locale as text
        // and turned into integers; grouping is fixed at 3.
        format.leadingZero = std::atoi(system.GetLocaleText(UGLocaleItem::LeadingZero).c_str());
        format.grouping = 3;
        format.decimalSep = system.GetLocaleText(UGLocaleItem::DecimalSeparator);
        format.thousandSep = system.GetLocaleText(UGLocaleItem::ThousandSeparator);
        format.negativeOrder = std::atoi(system.GetLocaleText(UGLocaleItem::NegativeNumber).c_str());
        std::string formatted;
        // If the system formatter fails, the text only gets its '.' swapped for the locale's
        // decimal separator, with no grouping.
        if (system.FormatNumber(text.c_str(), format, formatted))
            text = formatted;
        else
            ReplaceAll(text, ".", format.decimalSep);
    }
    // The formatted text is cached in m_text. m_number is untouched, so the next call formats
    // again from the number.
    m_text = CString(text);
    return m_text;
}

int CUGCell::CopyDisplayText(CString* out)
{
    // Answers 1 when the cell has no value. out may be null, which just tests for a value.
    const char* text = GetDisplayText();
    if (!text)
        return 1;
    if (out)
        *out = text;
    return 0;
}

int CUGCell::GetTextLength() const
{
    // For a number cell this is the length of the last display text built, and 0 before any, since
    // SetNumberValue empties m_text.
    return TestProperty(CELLPROP_TEXT) ? m_text.GetLength() : 0;
}

int CUGCell::SetNumberValue(double value)
{
    // The text is emptied so that GetDisplayText builds it from the number when it is next asked.
    m_text.Empty();
    m_number = value;
    m_dataType = CELLVALUE_NUMBER;
    m_propertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

double CUGCell::GetNumberValue()
{
    if (!TestProperty(CELLPROP_TEXT))
        return 0;
    const int type = GetDataType();
    // Numeric kinds answer the stored double. Any other kind is parsed from its text, where a
    // failed parse, such as "abc", leaves 0.
    if (type == CELLVALUE_NUMBER || type == CELLVALUE_DATETIME || type == CELLVALUE_CURRENCY)
        return m_number;
    double value = 0;
    ParseLocaleNumber(m_text, &value);
    return value;
}

int CUGCell::GetNumberAsInt(int* value)
{
    if (!TestProperty(CELLPROP_TEXT))
        return 1;
    // Clamped rather than wrapped: a value of 4.2e9 gives INT_MAX. Answers 1 only when the cell
    // has no value.
    if (value)
        *value = ClampToInt(GetNumberValue());
    return 0;
}

int CUGCell::GetNumberAsLong(long* value)
{
    if (!TestProperty(CELLPROP_TEXT))
        return 1;
    if (value)
        *value = ClampToLong(GetNumberValue());
    return 0;
}

int CUGCell::GetNumberAsFloat(float* value)
{
    if (!TestProperty(CELLPROP_TEXT))
        return 1;
    if (value)
    {
        // Beyond the float range the answer is an infinity of the same sign.
        const double number = GetNumberValue();
        *value = std::isfinite(number) && std::fabs(number) > FLT_MAX ? (number > 0 ? HUGE_VALF : -HUGE_VALF)
                                                                      : static_cast<float>(number);
    }
    return 0;
}

int CUGCell::GetNumberAsDouble(double* value)
{
    if (!TestProperty(CELLPROP_TEXT))
        return 1;
    if (value)
        *value = GetNumberValue();
    return 0;
}

int CUGCell::SetBoolValue(int flag)
{
    // Stored as the text "1" or "0"; m_number is left as it was.
    m_text = flag ? "1" : "0";
    m_dataType = CELLVALUE_BOOL;
    m_propertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::GetBoolValue()
{
    // Numbers come first: "2" gives 1, "-1" gives 0, and "true" fails to parse, gives 0, then
    // matches 't' and gives 1; "yes" gives 0.
    if (GetNumberValue() > 0)
        return 1;
    const char* text = TestProperty(CELLPROP_TEXT) ? m_text.GetString() : "";
    return text[0] == 'T' || text[0] == 't' ? 1 : 0;
}

int CUGCell::SetDateTimeValue(int second, int minute, int hour, int day, int month, int year)
{
    CUGSystemServices& system = UGSystem();
    double date = 0;
    std::string text;
    // A date that does not exist changes nothing.
    if (!system.DateFromParts(year, month, day, hour, minute, second, date) || !system.FormatDate(date, text))
        return 1;
    m_number = date;
    m_text = CString(text);
    m_dataType = CELLVALUE_DATETIME;
    m_propertyMask |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

// The parts come back from the system in the order year, month, day, hour, minute, second. This
// always answers 0, so an unset or unreadable date shows only as -1 in every output.
int CUGCell::GetDateTimeParts(int* second, int* minute, int* hour, int* day, int* month, int* year)
{
    int parts[6] = {-1, -1, -1, -1, -1, -1};
    CUGSystemServices& system = UGSystem();
    double date = 0;
    bool valid = false;
    if (TestProperty(CELLPROP_TEXT))
    {
        if (GetDataType() == CELLVALUE_DATETIME)
            valid = system.DateToParts(m_number, parts);
        else
            valid = system.ParseDate(m_text, date) && system.DateToParts(date, parts);
    }
    if (!valid)
        for (int& part : parts)
            part = -1;
    if (year)
        *year = parts[0];
    if (month)
        *month = parts[1];
    if (day)
        *day = parts[2];
    if (hour)
        *hour = parts[3];
    if (minute)
        *minute = parts[4];
    if (second)
        *second = parts[5];
    return 0;
}

int CUGCell::ChangeDataType(int type)
{
    // Any type outside this range answers 1 with nothing changed.
    if (type < CELLVALUE_STRING || type > CELLVALUE_CURRENCY)
        return 1;
    const int current = GetDataType();
    // Asking for the type already set is a no-op. With the bit clear the type only reads as
    // string, so asking for string still goes on to set the bit.
    if (type == current && TestProperty(CELLPROP_DATATYPE))
        return 0;
    // A cell without a value only has its type recorded; nothing is converted.
    if (TestProperty(CELLPROP_TEXT))
    {
        CUGSystemServices& system = UGSystem();
        const bool numeric =
            current == CELLVALUE_NUMBER || current == CELLVALUE_DATETIME || current == CELLVALUE_CURRENCY;
        // Every conversion is worked out first, so that a failed one changes nothing.
        double number = m_number;
        CString text = m_text;
        switch (type)
        {
        case CELLVALUE_STRING:
            // A number would otherwise be left without any text.
            if (current == CELLVALUE_NUMBER)
                text = GetDisplayText();
            break;
        case CELLVALUE_NUMBER:
            // Text that is no number stays text, answering 1, rather than becoming 0.
            if (!numeric && ParseLocaleNumber(GetDisplayText(), &number) != 0)
                return 1;
            text.Empty();
            break;
        case CELLVALUE_DATETIME:
            // A stored double is turned into date text; any other value has its text parsed as a
            // date, and a failure answers 1.
            if (numeric)
            {
                std::string formatted;
                if (!system.FormatDate(number, formatted))
                    return 1;
                text = CString(formatted);
            }
            else if (!system.ParseDate(GetDisplayText(), number))
                return 1;
            break;
        case CELLVALUE_CURRENCY:
            // From a number, for example 3.14159 becomes the text "3.14". A datetime keeps both
            // its text and its double. Strings and bools are parsed as currency.
            if (current == CELLVALUE_NUMBER)
                text = CString(FormatV("%.2f", number));
            else if (current != CELLVALUE_CURRENCY)
            {
                if (!system.ParseCurrency(GetDisplayText(), number))
                    return 1;
            }
            break;
        default:
            break;
        }
        // Reached only when every step succeeded, so both fields change together.
        m_number = number;
        m_text = text;
    }
    m_propertyMask |= CELLPROP_DATATYPE;
    m_dataType = static_cast<short>(type);
    return 0;
}

int CUGCell::GetDataType() const
{
    // A cell without the data-type bit reads as a string.
    return TestProperty(CELLPROP_DATATYPE) ? static_cast<int>(m_dataType) : static_cast<int>(CELLVALUE_STRING);
}

int CUGCell::SetDecimalCount(int count)
{
    // Stored as given; GetDisplayText clamps the count when it formats.
    m_decimalCount = count;
    m_propertyMask |= CELLPROP_DECIMALS;
    return 0;
}

int CUGCell::GetDecimalCount() const
{
    return TestProperty(CELLPROP_DECIMALS) ? m_decimalCount : 0;
}

// ---- Static text helpers --------------------------------------------------

int CUGCell::ParseLocaleNumber(const char* text, double* value)
{
    // Static. Answers 0 and writes value on success; on failure it answers 1 and leaves value
    // alone.
    if (!text)
        return 1;
    CUGSystemServices& system = UGSystem();
    std::string s = text;
    // The order matters: thousand separators and the currency symbol are dropped before the
    // decimal separator becomes '.', so the '.' this produces is never stripped.
    ReplaceAll(s, system.GetLocaleText(UGLocaleItem::ThousandSeparator), "");
    ReplaceAll(s, system.GetLocaleText(UGLocaleItem::CurrencySymbol), "");
    ReplaceAll(s, system.GetLocaleText(UGLocaleItem::DecimalSeparator), ".");

    // The whole text must be the number (blanks around it aside), read the
    // same way whatever the C runtime's locale: a typo such as "12x" or
    // "abc" must not become 12 or 0 over the cell's value.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::string clean;
    // At most one leading sign is accepted.
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        clean += s[i++];
    bool digits = false, point = false;
    // Digits and a single point are collected up to the first blank. Any other character, or a
    // second point as in "1.2.3", answers 1.
    for (; i < s.size() && s[i] != ' ' && s[i] != '\t'; ++i)
    {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return 1;
        clean += c;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    // Anything after the trailing blanks, as in "1 2", or text with no digit, such as "-" or ".",
    // answers 1.
    if (i != s.size() || !digits)
        return 1;
    // Integer and fraction digits assembled by hand: strtod would follow LC_NUMERIC.
    const size_t p = clean.find('.');
    std::string whole = clean.substr(0, p), fraction = p == std::string::npos ? "" : clean.substr(p + 1);
    // The point becomes a decimal exponent. Trace: " -12.50 " gives clean "-12.50", then
    // "-1250e-2", then -12.5. "5." gives "5e0".
    const std::string exponentForm =
        whole + (fraction.empty() ? "" : fraction) + "e" + std::to_string(-static_cast<long>(fraction.size()));
    char* end = nullptr;
    const double result = std::strtod(exponentForm.c_str(), &end);
    // strtod must have consumed the whole built text.
    if (!end || *end)
        return 1;
    if (value)
        *value = result;
    return 0;
}

int CUGCell::ParseBoolText(const char* text, int* value)
{
    // Only a first character of '0', 'F' or 'f' gives 0. Null, empty and anything else, such as
    // "no", give 1, and the answer is always 0.
    const char c = text ? text[0] : '\0';
    if (value)
        *value = c == '0' || c == 'F' || c == 'f' ? 0 : 1;
    return 0;
}

int CUGCell::ParseDateTimeText(const char* text, int* second, int* minute, int* hour, int* day, int* month, int* year)
{
    CUGSystemServices& system = UGSystem();
    double date = 0;
    // Answers 1 only for null or unreadable text. If the date cannot be split into parts, all of
    // them come out as -1, yet the answer is still 0.
    if (!text || !system.ParseDate(text, date))
        return 1;
    int parts[6] = {-1, -1, -1, -1, -1, -1};
    if (!system.DateToParts(date, parts))
        for (int& part : parts)
            part = -1;
    if (year)
        *year = parts[0];
    if (month)
        *month = parts[1];
    if (day)
        *day = parts[2];
    if (hour)
        *hour = parts[3];
    if (minute)
        *minute = parts[4];
    if (second)
        *second = parts[5];
    return 0;
}

// ---- Other properties -----------------------------------------------------

int CUGCell::SetMaskText(const char* text)
{
    m_maskText = text;
    // The bit is set even for empty text, so GetMaskText then answers "" rather than null.
    m_propertyMask |= CELLPROP_MASK;
    return 0;
}

const char* CUGCell::GetMaskText() const
{
    // The pointer is into m_maskText and lasts until it next changes.
    return TestProperty(CELLPROP_MASK) ? m_maskText.GetString() : nullptr;
}

int CUGCell::CopyMaskText(CString* out) const
{
    if (!TestProperty(CELLPROP_MASK))
        return 1;
    if (out)
        *out = m_maskText;
    return 0;
}

int CUGCell::SetAuxText(const char* text)
{
    m_auxText = text;
    m_propertyMask |= CELLPROP_AUXTEXT;
    return 0;
}

const char* CUGCell::GetAuxText() const
{
    return TestProperty(CELLPROP_AUXTEXT) ? m_auxText.GetString() : nullptr;
}

int CUGCell::CopyAuxText(CString* out) const
{
    if (!TestProperty(CELLPROP_AUXTEXT))
        return 1;
    if (out)
        *out = m_auxText;
    return 0;
}

int CUGCell::SetForeColor(COLORREF color)
{
    m_foreColor = color;
    m_propertyMask |= CELLPROP_FORECOLOR;
    return 0;
}

COLORREF CUGCell::GetForeColor() const
{
    // An unset colour is read from the system on every call.
    return TestProperty(CELLPROP_FORECOLOR) ? m_foreColor : UGSystem().GetSysColor(UG_COLOR_WINDOWTEXT);
}

int CUGCell::SetFillColor(COLORREF color)
{
    m_fillColor = color;
    m_propertyMask |= CELLPROP_FILLCOLOR;
    return 0;
}

COLORREF CUGCell::GetFillColor() const
{
    return TestProperty(CELLPROP_FILLCOLOR) ? m_fillColor : UGSystem().GetSysColor(UG_COLOR_WINDOW);
}

int CUGCell::SetSelectedForeColor(COLORREF color)
{
    m_selForeColor = color;
    m_propertyMask |= CELLPROP_SELFORECOLOR;
    return 0;
}

COLORREF CUGCell::GetSelectedForeColor() const
{
    return TestProperty(CELLPROP_SELFORECOLOR) ? m_selForeColor : UGSystem().GetSysColor(UG_COLOR_HIGHLIGHTTEXT);
}

int CUGCell::SetSelectedFillColor(COLORREF color)
{
    m_selFillColor = color;
    m_propertyMask |= CELLPROP_SELFILLCOLOR;
    return 0;
}

COLORREF CUGCell::GetSelectedFillColor() const
{
    return TestProperty(CELLPROP_SELFILLCOLOR) ? m_selFillColor : UGSystem().GetSysColor(UG_COLOR_HIGHLIGHT);
}

int CUGCell::SetTextAlignment(short alignment)
{
    m_alignment = alignment;
    m_propertyMask |= CELLPROP_ALIGNMENT;
    return 0;
}

short CUGCell::GetTextAlignment() const
{
    // A default cell has this bit set with the value 1; 0 appears only once the bit has been
    // dropped.
    return TestProperty(CELLPROP_ALIGNMENT) ? m_alignment : 0;
}

int CUGCell::SetBorderMask(short mask)
{
    m_borderMask = mask;
    m_propertyMask |= CELLPROP_BORDER;
    return 0;
}

short CUGCell::GetBorderMask() const
{
    return TestProperty(CELLPROP_BORDER) ? m_borderMask : 0;
}

int CUGCell::SetBorderPen(CPen* pen)
{
    m_borderPen = pen;
    m_propertyMask |= CELLPROP_BORDERPEN;
    return 0;
}

CPen* CUGCell::GetBorderPen() const
{
    return TestProperty(CELLPROP_BORDERPEN) ? m_borderPen : nullptr;
}

int CUGCell::SetFontObject(CFont* font)
{
    m_font = font;
    m_propertyMask |= CELLPROP_FONT;
    return 0;
}

CFont* CUGCell::GetFontObject() const
{
    return TestProperty(CELLPROP_FONT) ? m_font : nullptr;
}

int CUGCell::SetBitmapObject(CBitmap* bitmap)
{
    m_bitmap = bitmap;
    // A null bitmap clears the bit instead of storing an empty one.
    if (bitmap)
        m_propertyMask |= CELLPROP_BITMAP;
    else
        m_propertyMask &= ~CELLPROP_BITMAP;
    return 0;
}

CBitmap* CUGCell::GetBitmapObject() const
{
    return TestProperty(CELLPROP_BITMAP) ? m_bitmap : nullptr;
}

int CUGCell::SetReadOnlyFlag(int flag)
{
    m_readOnly = flag ? 1 : 0;
    m_propertyMask |= CELLPROP_READONLY;
    return 0;
}

int CUGCell::GetReadOnlyFlag() const
{
    return TestProperty(CELLPROP_READONLY) ? m_readOnly : 0;
}

int CUGCell::SetCellTypeIndex(int index)
{
    m_cellTypeIndex = index;
    m_propertyMask |= CELLPROP_CELLTYPE;
    return 0;
}

int CUGCell::GetCellTypeIndex() const
{
    // Answers 0 when unset, although Reset stores -1 in the field.
    return TestProperty(CELLPROP_CELLTYPE) ? m_cellTypeIndex : 0;
}

int CUGCell::SetCellTypeStyle(int style)
{
    m_cellTypeStyle = style;
    m_propertyMask |= CELLPROP_CELLTYPESTYLE;
    return 0;
}

int CUGCell::GetCellTypeStyle() const
{
    return TestProperty(CELLPROP_CELLTYPESTYLE) ? m_cellTypeStyle : 0;
}

int CUGCell::SetUserValue(int value)
{
    m_userValue = value;
    m_propertyMask |= CELLPROP_USERVALUE;
    return 0;
}

int CUGCell::GetUserValue() const
{
    return TestProperty(CELLPROP_USERVALUE) ? m_userValue : 0;
}

int CUGCell::SetJoinInfo(int origin, int columnOffset, int rowOffset)
{
    // The argument order is origin, column offset, row offset, the same order GetJoinInfo writes
    // them back in.
    m_joinOrigin = origin;
    m_joinColumnOffset = columnOffset;
    m_joinRowOffset = rowOffset;
    m_propertyMask |= CELLPROP_JOIN;
    return 0;
}

int CUGCell::GetJoinInfo(int* origin, int* columnOffset, int* rowOffset) const
{
    // Answers 1 when unset and leaves the outputs untouched.
    if (!TestProperty(CELLPROP_JOIN))
        return 1;
    if (origin)
        *origin = m_joinOrigin;
    if (columnOffset)
        *columnOffset = m_joinColumnOffset;
    if (rowOffset)
        *rowOffset = m_joinRowOffset;
    return 0;
}

int CUGCell::SetFormatObject(CUGCellFormat* format)
{
    // A null format is refused with 1 and the old format stays; only DropProperty removes it.
    if (!format)
        return 1;
    m_format = format;
    m_propertyMask |= CELLPROP_FORMAT;
    return 0;
}

CUGCellFormat* CUGCell::GetFormatObject() const
{
    return TestProperty(CELLPROP_FORMAT) ? m_format : nullptr;
}

int CUGCell::SetStyleCell(CUGCell* style)
{
    // A null style cell is accepted with the bit set, so GetStyleCell then answers null.
    m_styleCell = style;
    m_propertyMask |= CELLPROP_STYLECELL;
    return 0;
}

CUGCell* CUGCell::GetStyleCell() const
{
    return TestProperty(CELLPROP_STYLECELL) ? m_styleCell : nullptr;
}

int CUGCell::SetThemePart(int part)
{
    m_themePart = part;
    m_propertyMask |= CELLPROP_THEMEPART;
    return 0;
}

int CUGCell::GetThemePart() const
{
    return TestProperty(CELLPROP_THEMEPART) ? m_themePart : 16;
}

int CUGCell::SetUseVisualStyle(unsigned char flag)
{
    // This flag has no mask bit, and MergeProperties always copies it.
    m_useVisualStyle = flag;
    return 0;
}

// ---- Extra data -----------------------------------------------------------

void* CUGCell::AllocateExtraData(size_t length)
{
    // The old block is released first, so if the allocation fails the cell is left with no extra
    // data and null is returned. Other cells sharing the old block keep it.
    FreeExtraData();
    // The block is zero-filled. A length of 0 still gets one byte, while the recorded size stays
    // 0.
    unsigned char* block = new (std::nothrow) unsigned char[length > 0 ? length : 1]();
    if (!block)
        return nullptr;
    // An array deleter, to match new[].
    m_extraData.reset(block, std::default_delete<unsigned char[]>());
    m_extraDataSize = length;
    m_propertyMask |= CELLPROP_EXTRADATA;
    return block;
}

void* CUGCell::GetExtraData() const
{
    return TestProperty(CELLPROP_EXTRADATA) ? m_extraData.get() : nullptr;
}

size_t CUGCell::GetExtraDataSize() const
{
    return TestProperty(CELLPROP_EXTRADATA) ? m_extraDataSize : 0;
}

int CUGCell::FreeExtraData()
{
    // Only this cell's share is released; copies that share the block keep it alive.
    m_extraData.reset();
    m_extraDataSize = 0;
    m_propertyMask &= ~CELLPROP_EXTRADATA;
    return 0;
}

// ---- Copies ---------------------------------------------------------------

int CUGCell::MergeProperties(const CUGCell* source, CUGCell* destination)
{
    if (!source || !destination)
        return 1;
    // Merging a cell into itself does nothing and still answers 0.
    if (source == destination)
        return 0;
    const CUGCell& s = *source;
    CUGCell& d = *destination;
    const unsigned long mask = s.m_propertyMask;
    // The visual-style flag has no bit, so it is copied unconditionally.
    d.m_useVisualStyle = s.m_useVisualStyle;
    // OR-ing the masks keeps the destination's own properties wherever the source has none.
    d.m_propertyMask |= mask;
    if (mask & CELLPROP_TEXT)
    {
        // The text bit carries m_number along with the text; the data type travels only with its
        // own bit.
        d.m_text = s.m_text;
        d.m_number = s.m_number;
    }
    if (mask & CELLPROP_MASK)
        d.m_maskText = s.m_maskText;
    if (mask & CELLPROP_AUXTEXT)
        d.m_auxText = s.m_auxText;
    if (mask & CELLPROP_FORMAT)
        d.m_format = s.m_format;
    if (mask & CELLPROP_STYLECELL)
        d.m_styleCell = s.m_styleCell;
    if (mask & CELLPROP_DATATYPE)
        d.m_dataType = s.m_dataType;
    if (mask & CELLPROP_USERVALUE)
        d.m_userValue = s.m_userValue;
    if (mask & CELLPROP_CELLTYPE)
        d.m_cellTypeIndex = s.m_cellTypeIndex;
    if (mask & CELLPROP_CELLTYPESTYLE)
        d.m_cellTypeStyle = s.m_cellTypeStyle;
    if (mask & CELLPROP_FORECOLOR)
        d.m_foreColor = s.m_foreColor;
    if (mask & CELLPROP_FILLCOLOR)
        d.m_fillColor = s.m_fillColor;
    if (mask & CELLPROP_SELFORECOLOR)
        d.m_selForeColor = s.m_selForeColor;
    if (mask & CELLPROP_SELFILLCOLOR)
        d.m_selFillColor = s.m_selFillColor;
    if (mask & CELLPROP_BORDER)
        d.m_borderMask = s.m_borderMask;
    if (mask & CELLPROP_BORDERPEN)
        d.m_borderPen = s.m_borderPen;
    if (mask & CELLPROP_FONT)
        d.m_font = s.m_font;
    if (mask & CELLPROP_BITMAP)
        d.m_bitmap = s.m_bitmap;
    if (mask & CELLPROP_ALIGNMENT)
        d.m_alignment = s.m_alignment;
    if (mask & CELLPROP_THEMEPART)
        d.m_themePart = s.m_themePart;
    if (mask & CELLPROP_JOIN)
    {
        d.m_joinOrigin = s.m_joinOrigin;
        d.m_joinRowOffset = s.m_joinRowOffset;
        d.m_joinColumnOffset = s.m_joinColumnOffset;
    }
    if (mask & CELLPROP_DECIMALS)
        d.m_decimalCount = s.m_decimalCount;
    if (mask & CELLPROP_READONLY)
        d.m_readOnly = s.m_readOnly;
    // The block is shared, not copied; a source without one leaves the
    // destination's alone. The snapshot stays with the cell that took it.
    if (mask & CELLPROP_EXTRADATA)
    {
        d.m_extraData = s.m_extraData;
        d.m_extraDataSize = s.m_extraDataSize;
    }
    return 0;
}

int CUGCell::CopyTo(CUGCell* destination) const
{
    return CopyCell(this, destination);
}

int CUGCell::CopyCell(const CUGCell* source, CUGCell* destination)
{
    if (!source || !destination)
        return 1;
    // Replacing the mask first hides every destination property the source lacks, so the result
    // shows exactly the source's properties. The hidden fields, including a destination extra-data
    // block, are not released.
    if (source != destination)
        destination->m_propertyMask = source->m_propertyMask;
    return MergeProperties(source, destination);
}

int CUGCell::CopyFrom(const CUGCell* source)
{
    return CopyCell(source, this);
}

int CUGCell::MergeInto(CUGCell* destination) const
{
    return MergeProperties(this, destination);
}

int CUGCell::MergeFrom(const CUGCell* source)
{
    return MergeProperties(source, this);
}

// ---- Snapshot -------------------------------------------------------------

int CUGCell::SaveSnapshot()
{
    // Allocation uses nothrow: if it fails, this answers 1 and any earlier snapshot is kept.
    std::unique_ptr<CUGCell> copy(new (std::nothrow) CUGCell);
    if (!copy)
        return 1;
    // The copy is made with CopyFrom, so it shares this cell's extra-data block and has no
    // snapshot of its own.
    copy->CopyFrom(this);
    m_snapshot = std::move(copy);
    return 0;
}

int CUGCell::RestoreSnapshot()
{
    if (!m_snapshot)
        return 1;
    // Copying does not touch the snapshot itself, so it stays for the next restore.
    CopyFrom(m_snapshot.get());
    return 0;
}

int CUGCell::DiscardSnapshot()
{
    // This also frees this cell's extra-data block and clears its bit, not just the snapshot.
    m_snapshot.reset();
    FreeExtraData();
    return 0;
}
