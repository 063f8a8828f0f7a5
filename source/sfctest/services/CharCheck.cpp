/*
 * Keeps the allowed characters as distinct bytes in a CByteArray and answers every question by a
 * linear search over them.
 */
#include "CharCheck.h"

#include <cstring>

CCharCheck::CCharCheck()
{
}

CCharCheck::~CCharCheck()
{
}

bool CCharCheck::AddChar(char ch)
{
    if (!Contains(ch))
        m_chars.Add(static_cast<unsigned char>(ch));
    return true;
}

bool CCharCheck::AddRange(char chFirst, char chLast)
{
    // Compared as signed chars, a range whose last character lies above 127 gets a negative end
    // and is refused.
    const signed char first = static_cast<signed char>(chFirst);
    const signed char last = static_cast<signed char>(chLast);
    // Equal ends are refused too, so a single character must go through AddChar; 'a' to 'z' adds
    // 26.
    if (first >= last)
        return false;
    for (int c = first; c <= last; ++c)
        AddChar(static_cast<char>(c));
    return true;
}

bool CCharCheck::Contains(char ch) const
{
    const unsigned char uch = static_cast<unsigned char>(ch);
    for (int i = 0; i < m_chars.GetSize(); ++i)
    {
        if (m_chars.GetAt(i) == uch)
            return true;
    }
    return false;
}

int CCharCheck::FindFirstNotInSet(const char* pszText, int nStart) const
{
    if (nStart < 1)
        nStart = 1;
    const size_t nLength = pszText ? std::strlen(pszText) : 0;
    if (nLength < static_cast<size_t>(nStart))
        return 0;
    if (m_chars.IsEmpty())
        return nStart;
    for (size_t i = static_cast<size_t>(nStart) - 1; i < nLength; ++i)
    {
        if (!Contains(pszText[i]))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void CCharCheck::Clear()
{
    m_chars.RemoveAll();
}
