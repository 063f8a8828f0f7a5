// The host interface library's one error channel: a host result code carried
// by an exception thrown by pointer. Whoever catches it calls Delete.
#pragma once

#include "afxwin.h"
#include "sds.h"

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

// A look-up that answers a code answers SDS_ERROR for "none" (an unknown
// handle, the end of a walk, nothing selected) and for a call that failed
// alike, and nothing a plug-in can rely on tells the two apart: "ERRNO" is
// written by few calls, kept long after them, and read-only on some hosts.
// SDS_ERROR therefore stands as "none"; any other answer but SDS_OK (refused,
// cancelled) is the call's failure and raises CSdsException with it.
void ThrowUnlessFoundOrNone(int result);
