// The framework's exceptions beyond CException: memory, invalid argument and
// file. Thrown by pointer; whoever catches one calls Delete.
#pragma once

#include "afxwin.h"

class CSimpleException : public CException
{
};

class CMemoryException : public CSimpleException
{
};

class CInvalidArgException : public CSimpleException
{
};

class CFileException : public CException
{
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszArchiveName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
    {
    }

    // The file name and the cause, as the framework's own message would tell them.
    bool GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const char* lpszFileName = nullptr);
