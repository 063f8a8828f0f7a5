// The system services over Win32: GetSysColor, GetKeyState, GetLocaleInfoA,
// GetNumberFormatA and the OLE automation date and currency conversions.
// Built in the Windows build only.
#pragma once

#include "UGSystemServices.h"

class CUGWin32System : public CUGSystemServices
{
public:
    // 0x400 is LOCALE_USER_DEFAULT.
    explicit CUGWin32System(unsigned long lcid = 0x400) : m_lcid(lcid) {}

    COLORREF GetSysColor(int index) override;
    bool IsKeyDown(int virtualKey) override;
    std::string GetLocaleText(UGLocaleItem item) override;
    bool FormatNumber(const char* value, const UGNumberFormat& format, std::string& out) override;
    bool DateFromParts(int year, int month, int day, int hour, int minute, int second, double& date) override;
    bool DateToParts(double date, int parts[6]) override;
    bool FormatDate(double date, std::string& out) override;
    bool ParseDate(const char* text, double& date) override;
    bool ParseCurrency(const char* text, double& value) override;

private:
    unsigned long m_lcid;
};
