// The framework's typed collections over CArray.
#pragma once

#include "afxstr.h"
#include "afxtempl.h"

class CByteArray : public CArray<unsigned char, unsigned char>
{
};

class CStringArray : public CArray<CString, const CString&>
{
};
