// Queries of the host beyond single entities: the named-object dictionary,
// loaded applications, and the host's text buffers that entity lists carry.
#pragma once

#include <cstddef>

#include "SdsEntity.h"
#include "SdsException.h"

class CSdsDictionary;

// The drawing's named-object dictionary. A host failure raises with its code;
// a name that does not open as a DICTIONARY raises SDS_ERROR.
template <class TDictionary = CSdsDictionary>
TDictionary GetNamedObjectsDictionary()
{
    CSdsEntityName name;
    const int result = sds_namedobjdict(name);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    TDictionary dictionary;
    if (!OpenEntityOfType(name, "DICTIONARY", dictionary))
        CSdsException::Throw(SDS_ERROR);
    return dictionary;
}

// Whether the host lists an application of that name (any letter case);
// raises SDS_ERROR when the host gives no list.
bool IsApplicationLoaded(const char* name);

// A zeroed host buffer for a wide text of that length and its terminator, the
// kind that texts inside host lists live in; null when the host has none.
wchar_t* AllocWideText(size_t length);
void FreeWideText(wchar_t* text);
