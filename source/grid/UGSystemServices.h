// What the grid's value classes need of the system: colours, key state, the
// user's number format and OLE automation dates. The cell and the selection
// model ask through this seam only, so they carry no windows.h; the Windows
// build plugs in the real calls, the native build a portable stand-in.
#pragma once

#include <string>

#include "UGDefs.h"

// GetNumberFormat's explicit format.
struct UGNumberFormat
{
    int digits = 0; // digits after the decimal separator
    int leadingZero = 1;
    int grouping = 3;
    std::string decimalSep = ".";
    std::string thousandSep = ",";
    int negativeOrder = 1; // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

enum class UGLocaleItem
{
    DecimalSeparator,  // LOCALE_SDECIMAL
    ThousandSeparator, // LOCALE_STHOUSAND
    CurrencySymbol,    // LOCALE_SCURRENCY
    LeadingZero,       // LOCALE_ILZERO
    NegativeNumber,    // LOCALE_INEGNUMBER
};

class CUGSystemServices
{
public:
    virtual ~CUGSystemServices() = default;

    virtual COLORREF GetSysColor(int index) = 0;
    // True while the key is held (the high bit of GetKeyState).
    virtual bool IsKeyDown(int virtualKey) = 0;

    // The user's locale (texts in the ANSI code page).
    virtual std::string GetLocaleText(UGLocaleItem item) = 0;
    // value: an optional "-", digits, an optional "." and digits; false when
    // the text is no such number.
    virtual bool FormatNumber(const char* value, const UGNumberFormat& format, std::string& out) = 0;

    // OLE automation dates: days since 30 December 1899, the time as fraction.
    virtual bool DateFromParts(int year, int month, int day, int hour, int minute, int second, double& date) = 0;
    // parts: year, month, day, hour, minute, second.
    virtual bool DateToParts(double date, int parts[6]) = 0;
    virtual bool FormatDate(double date, std::string& out) = 0;
    virtual bool ParseDate(const char* text, double& date) = 0;
    // A currency amount in the user's format, fraction included.
    virtual bool ParseCurrency(const char* text, double& value) = 0;
};

// The services in use: the platform's own unless a test installed others.
CUGSystemServices& UGSystem();

// Installs services (null: the platform's own again); answers the previous ones.
CUGSystemServices* UGSetSystemServices(CUGSystemServices* services);

// Installs services for one scope.
class CUGSystemServicesScope
{
public:
    explicit CUGSystemServicesScope(CUGSystemServices* services) : m_previous(UGSetSystemServices(services)) {}
    ~CUGSystemServicesScope() { UGSetSystemServices(m_previous); }
    CUGSystemServicesScope(const CUGSystemServicesScope&) = delete;
    CUGSystemServicesScope& operator=(const CUGSystemServicesScope&) = delete;

private:
    CUGSystemServices* m_previous;
};
