// Two text helpers of the grid library that the optional types and editors
// use: fixed-point digits of a number, and a tokeniser that never splits a
// double-byte character of the system's code page.
#pragma once

#include <memory>

// The digits of |value| rounded to `decimals` places, without a sign or a
// point; *decimalPosition is where the point falls (0 or below: before the
// first digit), *negative 1 for a value below 0. The buffer holds at least
// 2 * decimals + 10 bytes. Null for a value that is not finite.
std::unique_ptr<char[]> ConvertDoubleToDigits(double value, int decimals, int* decimalPosition, int* negative);

// The next token of text (first call) or of the rest kept in *context (text
// null), ended at any of the delimiters, which are written over with NUL;
// null when no token is left.
char* TokenizeMultibyte(char* text, const char* delimiters, char** context);
