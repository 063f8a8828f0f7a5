/*
 * Implements the system services with Win32 and OLE automation calls under the object's m_lcid:
 * system colours, key state, locale texts, number formatting, and conversions between OLE dates,
 * date parts and text. Narrow texts pass through ToWide and ToNarrow to and from the
 * wide-character OLE functions.
 */
#include "UGSystemServicesWin32.h"

#include "afxstr.h"

#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The grid's texts are Windows-1250, as every 8-bit text of the plug-in.
std::wstring ToWide(const char* text)
{
    return AfxWideFrom1250(text);
}

std::string ToNarrow(const wchar_t* text, int length)
{
    return Afx1250FromWide(std::wstring(text, static_cast<size_t>(length > 0 ? length : 0)).c_str());
}
} // namespace

COLORREF CUGWin32System::GetSysColor(int index)
{
    return ::GetSysColor(index);
}

bool CUGWin32System::IsKeyDown(int virtualKey)
{
    // The high bit is set while the key is down; the low toggle bit is ignored.
    return (::GetKeyState(virtualKey) & 0x8000) != 0;
}

std::string CUGWin32System::GetLocaleText(UGLocaleItem item)
{
    LCTYPE type = LOCALE_SDECIMAL;
    switch (item)
    {
    case UGLocaleItem::DecimalSeparator:
        type = LOCALE_SDECIMAL;
        break;
    case UGLocaleItem::ThousandSeparator:
        type = LOCALE_STHOUSAND;
        break;
    case UGLocaleItem::CurrencySymbol:
        type = LOCALE_SCURRENCY;
        break;
    case UGLocaleItem::LeadingZero:
        type = LOCALE_ILZERO;
        break;
    case UGLocaleItem::NegativeNumber:
        type = LOCALE_INEGNUMBER;
        break;
    }
    // With no buffer, the call answers the size needed in chars, terminator included; the buffer
    // gets one more zeroed char.
    const int n = GetLocaleInfoA(m_lcid, type, nullptr, 0);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    if (GetLocaleInfoA(m_lcid, type, buffer.data(), n) <= 0)
        return std::string();
    return std::string(buffer.data());
}

bool CUGWin32System::FormatNumber(const char* value, const UGNumberFormat& format, std::string& out)
{
    std::string decimalSep = format.decimalSep;
    std::string thousandSep = format.thousandSep;
    NUMBERFMTA fmt = {};
    // A negative digit count becomes zero.
    fmt.NumDigits = static_cast<UINT>(format.digits < 0 ? 0 : format.digits);
    fmt.LeadingZero = static_cast<UINT>(format.leadingZero);
    fmt.Grouping = static_cast<UINT>(format.grouping);
    // NUMBERFMTA takes non-const pointers, so the separators are copied into local strings first.
    fmt.lpDecimalSep = &decimalSep[0];
    fmt.lpThousandSep = &thousandSep[0];
    fmt.NegativeOrder = static_cast<UINT>(format.negativeOrder);
    // Wine's size query (a zero-length buffer) answers too little, so the
    // buffer grows until the text fits.
    size_t size = 2 * strlen(value) + 64;
    // At most 8 tries, starting at twice the input length plus 64 and doubling each time.
    for (int attempt = 0; attempt < 8; ++attempt, size *= 2)
    {
        std::vector<char> buffer(size, '\0');
        const int n = GetNumberFormatA(m_lcid, 0, value, &fmt, buffer.data(), static_cast<int>(size));
        if (n > 0)
        {
            out.assign(buffer.data());
            return true;
        }
        // Any failure other than a too-small buffer ends the attempts.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
    }
    return false;
}

bool CUGWin32System::DateFromParts(int year, int month, int day, int hour, int minute, int second, double& date)
{
    // Out-of-range parts are refused before conversion, years below 100 included; day 31 passes
    // this check in every month, so SystemTimeToVariantTime judges the rest.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    double value = 0;
    if (!SystemTimeToVariantTime(&st, &value))
        return false;
    date = value;
    return true;
}

bool CUGWin32System::DateToParts(double date, int parts[6])
{
    SYSTEMTIME st = {};
    if (!VariantTimeToSystemTime(date, &st))
        return false;
    parts[0] = st.wYear;
    parts[1] = st.wMonth;
    parts[2] = st.wDay;
    parts[3] = st.wHour;
    parts[4] = st.wMinute;
    parts[5] = st.wSecond;
    return true;
}

bool CUGWin32System::FormatDate(double date, std::string& out)
{
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(date, m_lcid, 0, &text)) || !text)
        return false;
    // SysStringLen gives the length without the terminator; the BSTR is freed once copied.
    out = ToNarrow(text, static_cast<int>(SysStringLen(text)));
    SysFreeString(text);
    return true;
}

bool CUGWin32System::ParseDate(const char* text, double& date)
{
    std::wstring wide = ToWide(text);
    DATE value = 0;
    if (FAILED(VarDateFromStr(&wide[0], m_lcid, 0, &value)))
        return false;
    date = value;
    return true;
}

bool CUGWin32System::ParseCurrency(const char* text, double& value)
{
    std::wstring wide = ToWide(text);
    CY amount = {};
    if (FAILED(VarCyFromStr(&wide[0], m_lcid, 0, &amount)))
        return false;
    // CY holds the amount scaled by 10000, so 12345678 becomes 1234.5678.
    value = static_cast<double>(amount.int64) / 10000.0;
    return true;
}
