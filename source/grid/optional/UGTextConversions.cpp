#include "UGTextConversions.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

std::unique_ptr<char[]> ConvertDoubleToDigits(double value, int decimals, int* decimalPosition, int* negative)
{
    if (!std::isfinite(value))
        return nullptr;
    // Any decimals value is clamped to 0 through 300 places; a negative value counts as 0.
    decimals = std::clamp(decimals, 0, 300);
    // Fixed-point text of the magnitude; its point marks the decimal position.
    const int needed = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(value));
    if (needed < 0)
        return nullptr;
    std::string fixed(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(&fixed[0], fixed.size(), "%.*f", decimals, std::fabs(value));
    fixed.resize(static_cast<size_t>(needed));
    const size_t point = fixed.find('.');
    std::string digits = point == std::string::npos ? fixed : fixed.substr(0, point) + fixed.substr(point + 1);
    // With no point (decimals 0), every printed digit lies before the point, so the position is
    // the whole length.
    int position = static_cast<int>(point == std::string::npos ? fixed.size() : point);
    // Leading zeros are not digits of the number: "0.05" is "5" with the
    // point 1 before it; a zero keeps only its decimals' zeros.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
    {
        // A zero keeps one zero per decimal place, or a single zero when there are none: 0 with 2
        // decimals gives "00" at position 0, and with 0 decimals it gives "0" at position 1.
        digits.assign(static_cast<size_t>(std::max(decimals, 1)), '0');
        position = decimals > 0 ? 0 : 1;
    }
    else if (first > 0)
    {
        digits.erase(0, first);
        position -= static_cast<int>(first);
    }
    // The buffer is zero-filled and always at least one byte longer than the digits, so the copied
    // digits end with a NUL.
    const size_t size = std::max(static_cast<size_t>(2 * decimals + 10), digits.size() + 1);
    std::unique_ptr<char[]> buffer(new char[size]());
    std::memcpy(buffer.get(), digits.c_str(), digits.size());
    if (decimalPosition)
        *decimalPosition = position;
    if (negative)
        *negative = value < 0 ? 1 : 0;
    return buffer;
}

char* TokenizeMultibyte(char* text, const char* delimiters, char** context)
{
    if (!context)
        return nullptr;
    char* p = text ? text : *context;
    if (!p)
        return nullptr;
    const char* delims = delimiters ? delimiters : "";
    // NUL is never a delimiter, so a null or empty delimiter set makes the rest of the text one
    // token.
    auto isDelimiter = [delims](char c) { return c != '\0' && std::strchr(delims, c) != nullptr; };
    while (isDelimiter(*p))
        ++p;
    // Only delimiters were left, so *context is left on the terminating NUL and every later call
    // also returns null.
    if (*p == '\0')
    {
        *context = p;
        return nullptr;
    }
    char* token = p;
    while (*p != '\0')
    {
        // A lead byte and the byte after it move together, and neither is tested against the
        // delimiters; a lead byte just before the NUL is treated as a single byte.
        if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
        {
            p += 2;
            continue;
        }
        if (isDelimiter(*p))
        {
            *p++ = '\0';
            break;
        }
        ++p;
    }
    *context = p;
    return token;
}
