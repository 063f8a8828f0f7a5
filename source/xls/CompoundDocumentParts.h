#pragma once
// What the parts of the compound file container share: the sizes of the images and tables
// and the small helpers over directory entries. Not for users of CCompoundDocument.

#include "CompoundDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace CompoundFileParts
{

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kEntriesPerSector = 4;
constexpr std::uint32_t kEntrySize = 128;
constexpr std::uint32_t kLinksPerSector = 128;
constexpr std::int32_t kNoEntry = -1;

inline std::uint32_t Blocks(std::uint64_t bytes, std::uint32_t size)
{
    return static_cast<std::uint32_t>((bytes + size - 1) / size);
}

inline void SetEntryName(CCompoundDocument::DirectoryEntry& entry, const std::u16string& name)
{
    std::memset(entry.name, 0, sizeof(entry.name));
    std::copy(name.begin(), name.end(), entry.name);
    entry.nameLength = static_cast<std::uint16_t>(2 * name.size() + 2);
}

inline std::uint32_t EntrySize(const CCompoundDocument::DirectoryEntry* entry)
{
    return static_cast<std::uint32_t>(entry->size);
}

} // namespace CompoundFileParts
