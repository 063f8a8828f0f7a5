// CCharCheck: a small set of allowed characters, kept in the order added; the
// number boxes of the dialogs check what the user typed against one.
#pragma once

#include "afxcoll.h"
#include "afxstr.h"

class CCharCheck
{
public:
    CCharCheck();
    virtual ~CCharCheck();

    bool AddChar(char ch);
    // Characters compared as signed 8-bit values; false, adding nothing,
    // unless chFirst < chLast.
    bool AddRange(char chFirst, char chLast);
    bool Contains(char ch) const;
    // 1-based position of the first character from nStart on (below 1 counts
    // as 1) that is not in the set; 0 when there is none or the text is
    // shorter than nStart; nStart itself when the set is empty.
    int FindFirstNotInSet(const char* pszText, int nStart) const;
    void Clear();

private:
    CByteArray m_chars;
};
