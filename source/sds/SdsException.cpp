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
    return value.restype == SDS_ARG_SHORT && value.resval.rint != 0;
}

void ThrowIfHostCallFailed(int code)
{
    if (LastHostCallFailed())
        CSdsException::Throw(code);
}
