// The program's 8-bit texts are Windows-1250. BIFF8's own 8-bit string form is
// not a code page but Latin-1 (UTF-16 with the high bytes dropped), so 8-bit
// texts with letters beyond ASCII must travel as UTF-16 in a workbook.
#pragma once

#include <cstddef>
#include <string>

// The UTF-16 unit of one Windows-1250 byte; the five bytes the code page leaves
// undefined map to the C1 control of the same value, so nothing is lost.
char16_t Cp1250ToUtf16(unsigned char byte);

// The Windows-1250 byte of a UTF-16 unit; false when the code page lacks it.
bool Utf16ToCp1250(char16_t unit, char& byte);

std::u16string Cp1250ToUtf16(const char* text, size_t length);

// True when every byte is below 0x80, where Windows-1250 and Latin-1 agree.
bool IsAsciiText(const char* text, size_t length);

// The upper-case form of a UTF-16 unit (simple mapping of the Latin, Greek and Cyrillic
// letters); every other unit stands for itself.
char16_t UpperCaseUnit(char16_t unit);

// Compares two texts unit by unit after upper-casing: below zero when a comes first.
int CompareUpperCase(const std::u16string& a, const std::u16string& b);
