// An entity or selection-set name held by value: the host's sds_name is an
// array and cannot live in a container or be returned.
#pragma once

#include <cstdint>
#include <type_traits>

#include "sds.h"

// A word of the host's names: as wide as a pointer on a 64-bit host, whose
// names hold addresses.
using SdsNameWord = std::remove_extent_t<sds_name>;

struct CSdsEntityName
{
    sds_name words = {0, 0};

    CSdsEntityName() = default;
    // A null pointer is taken as the empty name.
    CSdsEntityName(const SdsNameWord* name)
    {
        if (name)
        {
            words[0] = name[0];
            words[1] = name[1];
        }
    }

    operator SdsNameWord*() { return words; }
    operator const SdsNameWord*() const { return words; }
    bool IsNull() const { return words[0] == 0 && words[1] == 0; }
};

// Handed to the host where it takes an sds_name: the two words and nothing else.
static_assert(sizeof(CSdsEntityName) == sizeof(sds_name), "an entity name is the host's two words");

// Both words equal; a null pointer counts as the empty name.
inline bool EntityNamesEqual(const sds_name a, const sds_name b)
{
    const CSdsEntityName x(a), y(b);
    return x.words[0] == y.words[0] && x.words[1] == y.words[1];
}
