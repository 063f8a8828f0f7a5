// Text and process utilities of the host interface library. Texts inside the
// plug-in are 8-bit in Windows-1250 (converted and compared by the one unit of
// afxstr.h); every text that crosses the host interface is wide. Most
// functions come in an 8-bit and a wide form.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <locale>
#include <string>
#include <vector>

#include "afxstr.h"

// A wide text converted for one host call. It lives until the end of the full
// expression that made it, which is as long as the host call it is passed to.
class CSdsWideText
{
public:
    CSdsWideText() = default;
    explicit CSdsWideText(std::wstring text) : m_text(std::move(text)) {}
    operator const wchar_t*() const { return m_text.c_str(); }
    const wchar_t* c_str() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }

private:
    std::wstring m_text;
};

// Conversions between the 8-bit texts (Windows-1250, whatever the process's
// code page) and wide text. NarrowToWideN stops at the NUL or after length
// bytes (a negative length: at the NUL). A wide character without a place in
// the code page becomes '?'.
CSdsWideText NarrowToWide(const char* text);
CSdsWideText NarrowToWideN(const char* text, int length);
CSdsWideText CStringToWide(CString text);
std::string ConvertWideToNarrow(const std::wstring& text);
std::string& WideToNarrow(std::string& out, const std::wstring& text);

// printf-style formatting into a string, measured first and done once. False,
// with out empty, when the runtime cannot format the arguments (a "%ls" text
// it cannot convert) or the format.
bool FormatStringV(std::string& out, const char* format, va_list args);
bool FormatString(std::string& out, const char* format, ...);
bool FormatWideStringV(std::wstring& out, const wchar_t* format, va_list args);
bool FormatWideString(std::wstring& out, const wchar_t* format, ...);

// String-table entries; true when the entry exists and is not empty.
bool LoadResourceString(HINSTANCE module, UINT id, std::string& out);
bool LoadResourceWideString(HINSTANCE module, UINT id, std::wstring& out);

void SplitText(const std::string& text, char separator, std::vector<std::string>& out);
void SplitWideText(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& out);
void JoinText(const std::vector<std::string>& items, char separator, std::string& out);
void JoinWideText(const std::vector<std::wstring>& items, wchar_t separator, std::wstring& out);

std::string TrimString(const std::string& text, const std::locale& locale = std::locale());
std::wstring TrimWideString(const std::wstring& text, const std::locale& locale = std::locale());
// Case follows Windows-1250 (the Polish letters included), as CString's does;
// the wide forms fold the characters that the code page holds.
std::string ToUpperText(const std::string& text);
std::wstring ToUpperWideText(const std::wstring& text);
std::string ToLowerText(const std::string& text);
std::wstring ToLowerWideText(const std::wstring& text);

// -1, 0 or 1. Without case: as CString::CompareNoCase; with case: the code
// units as unsigned values.
int CompareText(const char* a, const char* b, bool caseSensitive);
int CompareWideText(const wchar_t* a, const wchar_t* b, bool caseSensitive);

// The source and its terminator into a destination of size characters; false,
// leaving an empty text, when it does not fit.
bool CopyText(char* destination, size_t size, const char* source);
bool CopyWideText(wchar_t* destination, size_t size, const wchar_t* source);
// The destination must hold the source and its terminator (a host buffer made
// for it by AllocWideText).
void CopyWideText(wchar_t* destination, const wchar_t* source);

int FindInLineList(CString prefix, int unused, const char* list);
size_t TextLength(const char* text);
size_t WideTextLength(const wchar_t* text);
double TextToReal(const char* text);
double WideTextToReal(const wchar_t* text);

// The process's executable file, from its module file name.
bool GetExecutablePath(std::string& out);
bool GetExecutablePathW(std::wstring& out);
bool GetExecutableDirectory(std::string& out);
bool GetExecutableDirectoryW(std::wstring& out);
bool IsShiftKeyDown();
bool QueryRegistryString(HKEY key, const char* valueName, std::string& out);
bool QueryRegistryWideString(HKEY key, const wchar_t* valueName, std::wstring& out);
