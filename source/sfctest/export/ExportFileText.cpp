#include "ExportFileText.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

std::tm GetLocalExportTime()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return local ? *local : std::tm();
}

CString FormatExportNumber(double value, int digits)
{
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    CString text;
    if (length < 0)
        return text;
    if (static_cast<size_t>(length) < sizeof buffer)
    {
        text = buffer;
    }
    else
    {
        // Values near the limits of a double print hundreds of digits.
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(&large[0], large.size(), "%.*f", digits, value);
        large.resize(static_cast<size_t>(length));
        text = CString(large);
    }
    // The locale's separator, whatever it is, becomes a point: the files are
    // read by programs that expect one.
    const std::lconv* conventions = std::localeconv();
    const char* point = conventions && conventions->decimal_point ? conventions->decimal_point : ".";
    if (std::strcmp(point, ".") != 0 && *point)
    {
        const int at = text.Find(point);
        if (at >= 0)
            text = text.Left(at) + "." + text.Mid(at + static_cast<int>(std::strlen(point)));
    }
    return text;
}

CString FlattenExportText(const CString& text, bool bars)
{
    CString flat = text;
    for (int i = 0; i < flat.GetLength(); ++i)
    {
        const char ch = flat.GetAt(i);
        if (ch == '\r' || ch == '\n' || ch == '\t' || (bars && ch == '|'))
            flat.SetAt(i, ' ');
    }
    return flat;
}

CString FormatExportTime(const std::tm& moment, const char* format)
{
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &moment);
    return length > 0 ? CString(buffer) : CString();
}
