/*
 * Checks the host's list of loaded applications, and allocates and frees host wide-text buffers.
 */
#include "SdsHostQueries.h"

#include "TextUtilities.h"

bool IsApplicationLoaded(const char* name)
{
    const CSdsResBufOwner list(true, sds_loaded());
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    const CSdsWideText wanted = NarrowToWide(name);
    for (const sds_resbuf* rb = list.GetList(); rb; rb = rb->rbnext)
        if (rb->restype == SDS_ARG_STRING && rb->resval.rstring &&
            CompareWideText(rb->resval.rstring, wanted, false) == 0)
            return true;
    return false;
}

wchar_t* AllocWideText(size_t length)
{
    // Allocates length + 1 zeroed characters, so the buffer is already terminated before anything
    // is written.
    return static_cast<wchar_t*>(sds_calloc(length + 1, sizeof(wchar_t)));
}

void FreeWideText(wchar_t* text)
{
    if (text)
        sds_free(text);
}
