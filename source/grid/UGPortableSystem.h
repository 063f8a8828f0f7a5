// System services without the system: the number and date conventions of
// en-US and pl-PL kept in tables, classic colours, key state set by hand.
// The native build runs on these; the Windows build can compare with them.
#pragma once

#include <map>

#include "UGSystemServices.h"

class CUGPortableSystem : public CUGSystemServices
{
public:
    // "en-US" or "pl-PL"; anything else is en-US.
    explicit CUGPortableSystem(const char* localeName = "en-US");

    void SetKeyDown(int virtualKey, bool down) { m_keys[virtualKey] = down; }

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
    bool m_polish;
    std::map<int, bool> m_keys;
};
