// The host interface library's one error channel: a host result code carried
// by an exception thrown by pointer. Whoever catches it calls Delete.
#pragma once

#include "afxwin.h"

class CSdsException : public CException
{
public:
    explicit CSdsException(int code) : m_nCode(code) {}
    ~CSdsException() override = default;

    int GetCode() const { return m_nCode; }

    // Raises a new exception with the host's code.
    [[noreturn]] static void Throw(int code);

private:
    int m_nCode;
};
