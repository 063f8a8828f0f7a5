#include "SdsException.h"

void CSdsException::Throw(int code)
{
    throw new CSdsException(code);
}

bool LastHostCallFailed()
{
    sds_resbuf value{};
    if (sds_getvar(L"ERRNO", &value) != SDS_OK)
        return false;
    const bool failed = value.restype == SDS_ARG_SHORT && value.resval.rint != 0;
    // A host leaves "ERRNO" set until something clears it: once read, a
    // failure is not told again for a later plain miss.
    if (failed)
        ClearHostCallError();
    return failed;
}

void ClearHostCallError()
{
    sds_resbuf zero{};
    zero.restype = SDS_ARG_SHORT;
    zero.resval.rint = 0;
    sds_setvar(L"ERRNO", &zero);
}

void ThrowIfHostCallFailed(int code)
{
    if (LastHostCallFailed())
        CSdsException::Throw(code);
}
