// An entity or selection-set name held by value: the host's sds_name is an
// array and cannot live in a container or be returned.
#pragma once

#include <cstdint>

#include "sds.h"

struct CSdsEntityName
{
    int32_t words[2] = {0, 0};

    CSdsEntityName() = default;
    // A null pointer is taken as the empty name.
    CSdsEntityName(const int32_t* name)
    {
        if (name) {
            words[0] = name[0];
            words[1] = name[1];
        }
    }

    operator int32_t*() { return words; }
    operator const int32_t*() const { return words; }
    bool IsNull() const { return words[0] == 0 && words[1] == 0; }
};

// Handed to the host where it takes an sds_name: the two words and nothing else.
static_assert(sizeof(CSdsEntityName) == sizeof(sds_name), "an entity name is the host's two words");

// Both words equal; a null pointer counts as the empty name.
inline bool EntityNamesEqual(const int32_t* a, const int32_t* b)
{
    const CSdsEntityName x(a), y(b);
    return x.words[0] == y.words[0] && x.words[1] == y.words[1];
}
