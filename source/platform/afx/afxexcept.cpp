/*
 * Turns a file exception into a message, and throws each of the framework's exceptions as a new
 * heap object, so the catcher owns the pointer.
 */
#include "afxexcept.h"

#include <algorithm>
#include <cstring>

bool CFileException::GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxLength == 0)
        return false;
    CString text(m_strFileName);
    if (text.IsEmpty())
        text.Format("file error %d", m_cause);
    // Copies at most maxLength - 1 bytes so the terminator always fits; with maxLength 1 the
    // buffer gets only the terminator.
    const size_t count = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxLength - 1);
    std::memcpy(buffer, text.GetString(), count);
    buffer[count] = '\0';
    return true;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
