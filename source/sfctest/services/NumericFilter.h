// Filters of the dialogs' number boxes (heights, slope dimensions and
// coefficients, the real length of the scaling segment). Called after every
// change of the box: they accept its text, turning a decimal comma into a
// point, or put the last accepted text back. True when the text is accepted.
#pragma once

#include "afxwin.h"

// Digits and one decimal separator.
bool FilterDecimalInput(CEdit* pEdit, CString& strLastGood);

// The same, with at most atoi(pszPrecision) digits after the separator.
bool FilterDecimalInputWithPrecision(CEdit* pEdit, CString& strLastGood, const char* pszPrecision);
