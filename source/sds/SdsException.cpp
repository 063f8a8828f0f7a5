/*
 * Raises host codes as heap exceptions; SDS_ERROR passes as none.
 */
#include "SdsException.h"

void CSdsException::Throw(int code)
{
    throw new CSdsException(code);
}

void ThrowUnlessFoundOrNone(int result)
{
    if (result != SDS_OK && result != SDS_ERROR)
        CSdsException::Throw(result);
}
