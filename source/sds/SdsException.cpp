#include "SdsException.h"

void CSdsException::Throw(int code)
{
    throw new CSdsException(code);
}
