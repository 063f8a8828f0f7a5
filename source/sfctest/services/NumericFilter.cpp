#include "NumericFilter.h"

#include <climits>
#include <cstdlib>

#include "CharCheck.h"

namespace
{
int CountOf(const CString& strText, char ch)
{
    int nCount = 0;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        if (strText[i] == ch)
            ++nCount;
    }
    return nCount;
}

// atoi, without its undefined behaviour on texts beyond the range of int.
int ParsePrecision(const char* pszPrecision)
{
    if (!pszPrecision)
        return 0;
    const long nValue = std::strtol(pszPrecision, nullptr, 10);
    if (nValue > INT_MAX / 2)
        return INT_MAX / 2;
    if (nValue < INT_MIN / 2)
        return INT_MIN / 2;
    return static_cast<int>(nValue);
}

// bLimit: whether nPrecision limits the digits after the point.
bool FilterDecimal(CEdit* pEdit, CString& strLastGood, bool bLimit, int nPrecision)
{
    if (!pEdit || !pEdit->GetSafeHwnd())
        return false;

    int nStart = 0;
    int nEnd = 0;
    pEdit->GetSel(nStart, nEnd);
    CString strText;
    pEdit->GetWindowText(strText);

    CCharCheck allowed;
    for (char c = '0'; c <= '9'; ++c)
        allowed.AddChar(c);
    allowed.AddChar(',');
    allowed.AddChar('.');

    bool bAccepted = allowed.FindFirstNotInSet(strText, 1) == 0 && CountOf(strText, '.') < 2;
    if (bAccepted)
    {
        const int nComma = strText.Find(',');
        if (nComma >= 0)
        {
            if (strText.Find('.') >= 0)
                bAccepted = false;
            else
            {
                strText.SetAt(nComma, '.');
                pEdit->SetWindowText(strText);
                pEdit->SetSel(nStart, nEnd);
                bAccepted = strText.Find(',', nComma + 1) < 0;
            }
        }
    }
    if (bAccepted && bLimit)
    {
        const int nPoint = strText.Find('.');
        if (nPoint >= 0 && static_cast<long long>(nPoint) + nPrecision + 1 < strText.GetLength())
            bAccepted = false;
    }

    if (bAccepted)
    {
        strLastGood = strText;
        return true;
    }
    // The caret goes back to where the refused character was typed, never
    // before the start of the box.
    // A copy: the box's change handler may run this filter again, with the
    // same last good text, while the text is being set.
    const CString strRestore(strLastGood);
    pEdit->SetWindowText(strRestore);
    pEdit->SetSel(nStart > 0 ? nStart - 1 : 0, nEnd > 0 ? nEnd - 1 : 0);
    return false;
}
} // namespace

bool FilterDecimalInput(CEdit* pEdit, CString& strLastGood)
{
    return FilterDecimal(pEdit, strLastGood, false, 0);
}

bool FilterDecimalInputWithPrecision(CEdit* pEdit, CString& strLastGood, const char* pszPrecision)
{
    return FilterDecimal(pEdit, strLastGood, true, ParsePrecision(pszPrecision));
}
