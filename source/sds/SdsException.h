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

// A host answers "none" (no list, SDS_ERROR) both for what is not there and
// for a call that failed; its "ERRNO" variable tells the two apart. True only
// when the host says its last call failed: when even that cannot be read, the
// answer stands as "none", as it always did.
bool LastHostCallFailed();
// Sets "ERRNO" back to 0, so that a failure older than the calls that follow
// is not taken for theirs (a host does not clear it by itself).
void ClearHostCallError();
// Raises CSdsException with the code when the host's last call failed.
void ThrowIfHostCallFailed(int code = SDS_ERROR);
