// CString: the framework's 8-bit string. Every text inside the plug-in is one
// of these, in the ANSI code page (Windows-1250 for the Polish texts).
// A value type: no windows here, so the windowless libraries can use it too.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz); // null gives an empty string
    CString(const char* pch, int nLength);
    CString(char ch, int nRepeat = 1);
    explicit CString(const std::string& s) : m_str(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }

    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz);
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    void Append(const char* psz) { *this += psz; }
    void Append(const char* pch, int nLength);
    void AppendChar(char ch) { m_str += ch; }

    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const { return Compare(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim()
    {
        TrimRight();
        return TrimLeft();
    }
    CString& Trim(char chTarget)
    {
        TrimRight(chTarget);
        return TrimLeft(chTarget);
    }
    CString& Trim(const char* pszTargets)
    {
        TrimRight(pszTargets);
        return TrimLeft(pszTargets);
    }

    int Find(char ch, int nStart = 0) const;
    int Find(const char* psz, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;
    CString Tokenize(const char* pszTokens, int& iStart) const;

    void Format(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void AppendFormatV(const char* pszFormat, va_list args);

    // Raw buffer access. GetBuffer hands out at least nMinBufLength writable
    // characters plus the terminator; ReleaseBuffer(-1) takes the text up to
    // its first NUL.
    char* GetBuffer(int nMinBufLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    // Room for nLength characters without a new allocation; the text stays.
    void Preallocate(int nLength)
    {
        if (nLength > 0)
            m_str.reserve(static_cast<size_t>(nLength));
    }

    // String-table entry of the module that holds the resources; defined in
    // the windowed part of the layer. windows.h may have made LoadString a
    // macro for LoadStringA: both names reach the one member.
#pragma push_macro("LoadString")
#undef LoadString
    bool LoadString(unsigned int nID);
    bool LoadStringA(unsigned int nID)
    {
        return LoadString(nID);
    }
#pragma pop_macro("LoadString")

private:
    std::string m_str;
};

// Windows-1250: the one place where the plug-in's 8-bit texts are converted to
// and from wide text and compared without regard to case. The code page is
// fixed, whatever the process's code page or the C runtime's locale say, and
// the case folding knows the Polish letters. CString and the host interface
// library's text functions all go through here.
//
// Case mapping of one character (ASCII and the Central European letters).
char AfxToUpper1250(char ch);
char AfxToLower1250(char ch);
// Wide characters fold as their Windows-1250 byte does; characters outside the
// code page are left as they are.
wchar_t AfxToUpperWide(wchar_t ch);
wchar_t AfxToLowerWide(wchar_t ch);
// -1, 0 or 1; null is the empty text. Letters compare by their lower-case form.
int AfxCompareNoCase1250(const char* a, const char* b);
int AfxCompareNoCaseWide(const wchar_t* a, const wchar_t* b);
// Every byte gives one wide character. The text ends at its NUL or after
// length bytes, whichever comes first (a negative length: at the NUL).
std::wstring AfxWideFrom1250(const char* text, int length = -1);
// Every wide character gives one byte; one without a place in the code page
// gives '?' and sets *lossy when it is given.
std::string Afx1250FromWide(const wchar_t* text, bool* lossy = nullptr);
// UTF-16 forms for file formats that store UTF-16 whatever the width of
// wchar_t. The five bytes the code page leaves undefined map to the C1
// control of the same value, so nothing is lost.
char16_t AfxUtf16From1250(unsigned char byte);
// Exactly length bytes, NULs included.
std::u16string AfxUtf16From1250(const char* text, size_t length);
// False when the code page lacks the unit.
bool Afx1250FromUtf16(char16_t unit, char& byte);
// Simple upper-case mapping of the Latin, Greek and Cyrillic letters, as file
// formats that compare names in upper case expect; every other unit stands
// for itself.
char16_t AfxToUpperUtf16(char16_t unit);
// Unit by unit after upper-casing: below zero when a comes first.
int AfxCompareUpperUtf16(const std::u16string& a, const std::u16string& b);

// printf-style formatting measured first and done once, so a text of any
// length costs one pass. False, with out empty, when the runtime cannot format
// (a "%ls" argument it cannot convert, a bad format).
bool AfxFormatV(std::string& out, const char* format, va_list args);

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b)
{
    return a.str() == b.str();
}
inline bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(const char* a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
inline bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}
inline bool operator!=(const char* a, const CString& b)
{
    return !(a == b);
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, const char* b)
{
    return a.Compare(b) < 0;
}
inline bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, const char* b)
{
    return a.Compare(b) > 0;
}
inline bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
inline bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}
