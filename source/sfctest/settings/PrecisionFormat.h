// Numbers shown with a precision that users and drawings store as text ("2").
// The text is data, never part of a format: it is read as an integer and
// clamped, so a damaged or hostile text can only change the decimals.
#pragma once

#include "afxstr.h"

constexpr int PRECISION_DEFAULT_DIGITS = 2;
constexpr int PRECISION_MAX_DIGITS = 10;

// The decimals a precision text stands for: a whole number (spaces around it
// allowed) clamped to 0..10; 2 for a text that is not one, or none.
int GetPrecisionDigits(const char* precision);

// The value with those decimals ("%.*f").
CString FormatWithPrecision(double value, const char* precision);
CString FormatWithDigits(double value, int digits);
