// A numeric edit for amounts: the currency symbol stands where the "$" of
// the positive or negative format ("$1.1", "($1.1)") puts it.
#pragma once

#include "UTNumericEdit.h"

class CUTCurrencyEdit : public CUTNumericEdit
{
public:
    CUTCurrencyEdit();

    BOOL SetPositiveFormat(const char* format) override;
    BOOL SetNegativeFormat(const char* format) override;
    BOOL SetCurrencySymbol(const char* symbol);
    CString GetCurrencySymbol() const { return m_currencySymbol; }

    int PrepareFormat() override;
    void AdjustFixedText() override;

protected:
    CString m_currencySymbol = "$";
    CString m_localeCurrencySymbol = "$";
};
