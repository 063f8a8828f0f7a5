/*
 * Answers colour, key-state and locale queries from fixed tables and does number and date
 * conversion in plain arithmetic, with English or Polish rules chosen once from the locale name.
 * Dates are doubles counting days from kEpoch with the time of day as the fraction, built and
 * split through DaysFromCivil and CivilFromDays. FormatDate goes through DateToParts and ParseDate
 * through DateFromParts, so each keeps their range checks. ParseCurrency strips locale symbols and
 * hands the rest to ParsePlainNumber.
 */
#include "UGPortableSystem.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Texts returned by GetLocaleText and used by ParseCurrency, one table per supported language.
struct LocaleTable
{
    const char* decimalSep;
    const char* thousandSep;
    const char* currency;
    const char* leadingZero;
    const char* negativeNumber;
};

// The Polish thousands separator is the no-break space, 0xA0 in Windows-1250;
// the currency is "zł" ("z" and 0xB3).
const LocaleTable kEnglish = {".", ",", "$", "1", "1"};
const LocaleTable kPolish = {",", "\xA0", "z\xB3", "1", "1"};

// Days from 1 March of year 0 (proleptic Gregorian), and back.
long long DaysFromCivil(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the previous year, so the leap day falls
    // at the end of the shifted year; DaysFromCivil(0, 3, 1) gives 0.
    y -= m <= 2;
    // Floor division for negative years, so every 400-year era of 146097 days starts on a multiple
    // of that count.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    // Inverse of DaysFromCivil: the count splits into eras, then years of the era corrected for
    // leap days, then a March-based day of year; months past 10 map back to January and February
    // of the next year.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; February of a leap year has 29 days.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Day count of date serial 0; subtracting it makes DaysFromCivil results relative to that day.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

// Reads an unsigned number of at most maxDigits digits.
bool ReadInt(const char*& p, int maxDigits, int& value)
{
    // Stops at the first non-digit or after maxDigits, leaving p there: "12345" with maxDigits 4
    // reads 1234 and leaves p on "5". With no digit read it fails and p stays put.
    int n = 0;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n < maxDigits)
    {
        value = value * 10 + (*p - '0');
        ++p;
        ++n;
    }
    return n > 0;
}

void SkipSpaces(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

// Strict decimal number: optional sign, digits with at most one ".", nothing else.
bool ParsePlainNumber(const std::string& text, double& value)
{
    // Characters reach clean only after passing the test, so strtod never sees exponents or a
    // second point; "1 2" fails because "2" remains after the spaces, and "-" or "." alone fail
    // for lack of digits.
    const char* p = text.c_str();
    SkipSpaces(p);
    std::string clean;
    if (*p == '-' || *p == '+')
        clean += *p++;
    bool digits = false, point = false;
    for (; *p && *p != ' ' && *p != '\t'; ++p)
    {
        if (std::isdigit(static_cast<unsigned char>(*p)))
            digits = true;
        else if (*p == '.' && !point)
            point = true;
        else
            return false;
        clean += *p;
    }
    SkipSpaces(p);
    if (*p || !digits)
        return false;
    char* end = nullptr;
    value = std::strtod(clean.c_str(), &end);
    return end && *end == '\0';
}
} // namespace

CUGPortableSystem::CUGPortableSystem(const char* localeName)
    : m_polish(localeName && std::strcmp(localeName, "pl-PL") == 0)
{
}

COLORREF CUGPortableSystem::GetSysColor(int index)
{
    // Fixed colours rather than the desktop's; an index not listed answers light grey.
    switch (index)
    {
    case UG_COLOR_WINDOW:
        return UGRgb(255, 255, 255);
    case UG_COLOR_WINDOWTEXT:
        return UGRgb(0, 0, 0);
    case UG_COLOR_HIGHLIGHT:
        return UGRgb(0, 120, 215);
    case UG_COLOR_HIGHLIGHTTEXT:
        return UGRgb(255, 255, 255);
    default:
        return UGRgb(192, 192, 192);
    }
}

bool CUGPortableSystem::IsKeyDown(int virtualKey)
{
    // A key never recorded in m_keys counts as up.
    const auto it = m_keys.find(virtualKey);
    return it != m_keys.end() && it->second;
}

std::string CUGPortableSystem::GetLocaleText(UGLocaleItem item)
{
    const LocaleTable& t = m_polish ? kPolish : kEnglish;
    switch (item)
    {
    case UGLocaleItem::DecimalSeparator:
        return t.decimalSep;
    case UGLocaleItem::ThousandSeparator:
        return t.thousandSep;
    case UGLocaleItem::CurrencySymbol:
        return t.currency;
    case UGLocaleItem::LeadingZero:
        return t.leadingZero;
    case UGLocaleItem::NegativeNumber:
        return t.negativeNumber;
    }
    // Reached only for an item value outside the enum's named cases.
    return std::string();
}

bool CUGPortableSystem::FormatNumber(const char* value, const UGNumberFormat& format, std::string& out)
{
    // value must be a plain decimal string such as "-1234.5"; a negativeOrder outside 0 to 4 is
    // refused, so the switch below always sets out.
    if (!value || format.digits < 0 || format.negativeOrder < 0 || format.negativeOrder > 4)
        return false;
    const char* p = value;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string whole, fraction;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        whole += *p++;
    if (*p == '.')
    {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            fraction += *p++;
    }
    if (*p || (whole.empty() && fraction.empty()))
        return false;

    // Round half up on the decimal digits.
    const size_t digits = static_cast<size_t>(format.digits);
    // Example with digits 2: "9.995" carries from the third decimal, "99" rolls to "00", the whole
    // "9" to "0", and a new leading "1" gives "10.00".
    bool carry = fraction.size() > digits && fraction[digits] >= '5';
    fraction.resize(digits, '0');
    for (size_t i = fraction.size(); carry && i-- > 0;)
    {
        if (fraction[i] == '9')
            fraction[i] = '0';
        else
        {
            ++fraction[i];
            carry = false;
        }
    }
    for (size_t i = whole.size(); carry && i-- > 0;)
    {
        if (whole[i] == '9')
            whole[i] = '0';
        else
        {
            ++whole[i];
            carry = false;
        }
    }
    if (carry)
        whole.insert(whole.begin(), '1');
    // Leading zeros go; a whole part of zero becomes empty and is written as "0" only when
    // leadingZero is set, so ".50" can result.
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? std::string() : whole.substr(firstNonZero);
    if (whole.empty() && format.leadingZero)
        whole = "0";

    // Groups from the right: the first group's size, then the second digit of
    // the grouping (32: three, then twos) or the same size again.
    std::string grouped;
    // Example: grouping 32 on "1234567" gives "12,34,567", grouping 3 gives "1,234,567", and 0
    // gives no separators.
    int first = format.grouping, rest = format.grouping;
    if (format.grouping >= 10)
    {
        first = format.grouping / 10;
        rest = format.grouping % 10;
    }
    int groupSize = first, inGroup = 0;
    for (size_t i = whole.size(); i-- > 0;)
    {
        if (groupSize > 0 && inGroup == groupSize)
        {
            grouped.insert(0, format.thousandSep);
            inGroup = 0;
            if (rest > 0)
                groupSize = rest;
        }
        grouped.insert(grouped.begin(), whole[i]);
        ++inGroup;
    }
    std::string number = grouped;
    // With digits 0 the decimal separator is left out.
    if (digits > 0)
        number += format.decimalSep + fraction;

    // A negative number rounded to zero keeps its sign, as the system's does.
    if (!negative)
        out = number;
    else
    {
        // For 1.50 the orders give "(1.50)", "-1.50", "- 1.50", "1.50-" and "1.50 -".
        switch (format.negativeOrder)
        {
        case 0:
            out = "(" + number + ")";
            break;
        case 1:
            out = "-" + number;
            break;
        case 2:
            out = "- " + number;
            break;
        case 3:
            out = number + "-";
            break;
        case 4:
            out = number + " -";
            break;
        }
    }
    return true;
}

bool CUGPortableSystem::DateFromParts(int year, int month, int day, int hour, int minute, int second, double& date)
{
    // Years below 100 or above 9999 and impossible days such as 30 February are refused;
    // DaysInMonth is reached only with a valid month.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
    // Example: the day before day 0 at 6:00 has days -1 and time 0.25, and is stored as -1.25.
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the time still counts forwards from midnight.
    date = days >= 0 ? days + time : days - time;
    return true;
}

bool CUGPortableSystem::DateToParts(double date, int parts[6])
{
    // Values outside this open range, and NaN or infinity, fail before any conversion.
    if (!std::isfinite(date) || date <= -657435.0 || date >= 2958466.0)
        return false;
    // Truncating toward zero keeps the time a positive fraction on both sides: -1.25 gives day -1
    // at 6:00, matching DateFromParts.
    double days = std::trunc(date);
    double time = std::fabs(date - days);
    long long seconds = std::llround(time * 86400.0);
    // A fraction like 0.9999999 rounds to 86400 seconds and becomes midnight of the next day, one
    // further from day 0 on either side of it.
    if (seconds >= 86400)
    {
        seconds -= 86400;
        days += date >= 0 ? 1 : -1;
    }
    CivilFromDays(static_cast<long long>(days) + kEpoch, parts[0], parts[1], parts[2]);
    parts[3] = static_cast<int>(seconds / 3600);
    parts[4] = static_cast<int>(seconds / 60 % 60);
    parts[5] = static_cast<int>(seconds % 60);
    return true;
}

bool CUGPortableSystem::FormatDate(double date, std::string& out)
{
    int parts[6];
    if (!DateToParts(date, parts))
        return false;
    char buffer[64];
    std::string text;
    // As the automation conversion does: no date part on day 0, no time at midnight.
    const bool hasDate = std::trunc(date) != 0;
    const bool hasTime = parts[3] || parts[4] || parts[5];
    if (hasDate || !hasTime)
    {
        if (m_polish)
            std::snprintf(buffer, sizeof buffer, "%d.%02d.%04d", parts[2], parts[1], parts[0]);
        else
            std::snprintf(buffer, sizeof buffer, "%d/%d/%04d", parts[1], parts[2], parts[0]);
        text = buffer;
    }
    if (hasTime)
    {
        if (m_polish)
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts[3], parts[4], parts[5]);
        else
            std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", parts[3] % 12 == 0 ? 12 : parts[3] % 12, parts[4],
                          parts[5], parts[3] < 12 ? "AM" : "PM");
        text += text.empty() ? buffer : std::string(" ") + buffer;
    }
    out = text;
    return true;
}

bool CUGPortableSystem::ParseDate(const char* text, double& date)
{
    if (!text)
        return false;
    const char* p = text;
    SkipSpaces(p);
    // The defaults are the date of day 0, so a time alone, like "6:00", yields 0.25.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    bool hasDate = false;
    int a = 0, b = 0, c = 0;
    const char* start = p;
    // The locale's short date: day.month.year in Polish, month/day/year in English.
    const char sep = m_polish ? '.' : '/';
    // The comma operator steps past each separator before the next read: "12/31/2020" gives a 12,
    // b 31, c 2020 in English. On a partial match p returns to the start and the text is read as a
    // time.
    if (ReadInt(p, 4, a) && *p == sep && (++p, ReadInt(p, 2, b)) && *p == sep && (++p, ReadInt(p, 4, c)))
    {
        hasDate = true;
        year = c;
        month = m_polish ? b : a;
        day = m_polish ? a : b;
    }
    else
        p = start;
    SkipSpaces(p);
    if (*p)
    {
        const char* t = p;
        if (!ReadInt(t, 2, hour) || *t != ':' || (++t, !ReadInt(t, 2, minute)))
            return false;
        if (*t == ':' && (++t, !ReadInt(t, 2, second)))
            return false;
        SkipSpaces(t);
        // AM and PM need hours 1 to 12: "12:30 AM" gives 0:30 and "1:05 PM" 13:05. In Polish the
        // letters are left over and the text fails.
        if (!m_polish && (std::strncmp(t, "AM", 2) == 0 || std::strncmp(t, "PM", 2) == 0))
        {
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (t[0] == 'P' ? 12 : 0);
            t += 2;
            SkipSpaces(t);
        }
        if (*t)
            return false;
    }
    else if (!hasDate)
        return false;
    return DateFromParts(year, month, day, hour, minute, second, date);
}

bool CUGPortableSystem::ParseCurrency(const char* text, double& value)
{
    if (!text)
        return false;
    const LocaleTable& t = m_polish ? kPolish : kEnglish;
    std::string s = text;
    // Every occurrence is removed, wherever it stands: English "$1,234.50" becomes "1234.50" and
    // parses as 1234.5.
    for (const std::string& drop : {std::string(t.currency), std::string(t.thousandSep)})
        for (size_t at; !drop.empty() && (at = s.find(drop)) != std::string::npos;)
            s.erase(at, drop.size());
    // With a comma decimal separator a "." is refused before commas become points, so "1.5" is not
    // read as a Polish number.
    if (std::strcmp(t.decimalSep, ".") != 0)
    {
        if (s.find('.') != std::string::npos)
            return false;
        for (size_t at; (at = s.find(t.decimalSep)) != std::string::npos;)
            s.replace(at, std::strlen(t.decimalSep), ".");
    }
    return ParsePlainNumber(s, value);
}
