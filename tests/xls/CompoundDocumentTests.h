/*
 * Gives the container's tests temporary files, whole-file reading and writing, a seeded byte
 * pattern and little-endian field reads. It also provides Layout, which parses a file's header,
 * FAT, DIF sectors, mini FAT and directory from raw bytes without using the container. Layout's
 * constructor builds the tables once, Chain follows any of them, and the entry accessors read
 * directory fields by offset. Problems then checks every sector and chain against those tables.
 * FileProblems joins the two for a path and answers "" for a file that passes.
 */
#pragma once
// Shared by the container's tests: temporary files and a small independent reader of the
// bytes the container leaves on disk.

#include "LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cfbtest
{

typedef std::vector<unsigned char> Bytes;

inline std::string TempPath(const std::string& tag)
{
    // Outside a running test current_test_info is null, so the placeholders x and y are used.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("cfbtest_") + (info ? info->test_suite_name() : "x") + "_" +
                       (info ? info->name() : "y") + "_" + tag + ".bin";
    // A '/' would turn part of the name into a directory, and parameterized test names contain it.
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Removes its file (and a left-over temporary of the erasure) when the test ends.
struct TempFile
{
    // Removing the file on construction clears one left by an earlier run that stopped before its
    // destructor ran.
    explicit TempFile(const std::string& tag = "f") : path(TempPath(tag)) { Remove(); }
    ~TempFile() { Remove(); }
    void Remove() const
    {
        std::remove(path.c_str());
        std::remove((path + ".erase~").c_str());
    }
    const char* c_str() const { return path.c_str(); }
    std::string path;
};

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the line parsing as a function declaration; a file that can't be
    // opened yields no bytes.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Deterministic stream contents that differ per seed.
inline Bytes Pattern(std::size_t length, unsigned seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return bytes;
}

inline std::int32_t I32(const Bytes& b, std::size_t offset)
{
    return ReadLittleEndian<std::int32_t>(b, offset);
}
inline std::uint16_t U16(const Bytes& b, std::size_t offset)
{
    return ReadLittleEndian<std::uint16_t>(b, offset);
}

// Reads a file's layout straight from its bytes, trusting the layout version 3 files have.
struct Layout
{
    // Offset 44 counts FAT sectors; the first 109 are listed in header slots from offset 76, 4
    // bytes each.
    explicit Layout(const Bytes& file) : bytes(file)
    {
        const std::int32_t fatSectors = I32(bytes, 44);
        for (std::int32_t i = 0; i < fatSectors && i < 109; ++i)
            fatSectorList.push_back(I32(bytes, 76 + 4 * static_cast<std::size_t>(i)));
        // Further FAT sectors are listed in the DIF sectors, 127 each and a link.
        std::int32_t dif = I32(bytes, 68);
        // Offset 68 is the first DIF sector and offset 72 their count. The walk also stops at a
        // negative link or at a sector past the end of the file.
        for (std::int32_t r = 0; r < I32(bytes, 72) && dif >= 0 && Offset(dif) + 512 <= bytes.size(); ++r)
        {
            difSectors.push_back(dif);
            // Only as many entries are taken as FAT sectors remain, so unused entries of the last
            // DIF sector are ignored.
            for (int k = 0; k < 127 && static_cast<std::int32_t>(fatSectorList.size()) < fatSectors; ++k)
                fatSectorList.push_back(I32(bytes, Offset(dif) + 4 * static_cast<std::size_t>(k)));
            dif = I32(bytes, Offset(dif) + 4 * 127);
        }
        // Each FAT sector adds 128 four-byte entries in list order, so fat[n] describes sector n.
        for (std::int32_t sector : fatSectorList)
            for (int k = 0; k < 128; ++k)
                fat.push_back(I32(bytes, Offset(sector) + 4 * static_cast<std::size_t>(k)));
        // The mini FAT is read along the FAT chain that starts at header offset 60.
        for (std::int32_t s : Chain(I32(bytes, 60), fat))
            for (int k = 0; k < 128; ++k)
                miniFat.push_back(I32(bytes, Offset(s) + 4 * static_cast<std::size_t>(k)));
        // The directory chain starts at header offset 48; each 512-byte sector holds four 128-byte
        // entries.
        const std::vector<std::int32_t> dir = Chain(I32(bytes, 48), fat);
        for (std::int32_t s : dir)
            for (int e = 0; e < 4; ++e)
                entryOffsets.push_back(Offset(s) + 128 * static_cast<std::size_t>(e));
    }
    // The 512-byte header comes first, so sector 0 starts at byte 512 and sector 3 at byte 2048.
    static std::size_t Offset(std::int32_t sector) { return 512 * (static_cast<std::size_t>(sector) + 1); }
    // Follows links until a negative marker or an index past the table. It stops once the chain
    // outgrows the table, so a cycle yields table.size() + 1 entries instead of looping, and the
    // ownership check then sees a repeat.
    static std::vector<std::int32_t> Chain(std::int32_t start, const std::vector<std::int32_t>& table)
    {
        std::vector<std::int32_t> chain;
        while (start >= 0 && static_cast<std::size_t>(start) < table.size() && chain.size() <= table.size())
        {
            chain.push_back(start);
            start = table[static_cast<std::size_t>(start)];
        }
        return chain;
    }
    std::u16string Name(std::size_t entry) const
    {
        std::u16string name;
        // Reads up to 32 UTF-16 units, stopping at the first zero.
        for (std::size_t i = 0; i < 32; ++i)
        {
            const char16_t c = static_cast<char16_t>(U16(bytes, entryOffsets[entry] + 2 * i));
            if (!c)
                break;
            name.push_back(c);
        }
        return name;
    }
    // Offsets within a 128-byte entry: 66 type, 68 left, 72 right, 76 child, 116 start, 120 size.
    std::int32_t Field(std::size_t entry, std::size_t offset) const { return I32(bytes, entryOffsets[entry] + offset); }
    int Type(std::size_t entry) const { return bytes[entryOffsets[entry] + 66]; }
    std::int32_t Left(std::size_t entry) const { return Field(entry, 68); }
    std::int32_t Right(std::size_t entry) const { return Field(entry, 72); }
    std::int32_t Child(std::size_t entry) const { return Field(entry, 76); }
    std::int32_t Start(std::size_t entry) const { return Field(entry, 116); }
    std::int32_t Size(std::size_t entry) const { return Field(entry, 120); }

    std::size_t EntryCount() const { return entryOffsets.size(); }
    // Whole sectors after the header; a partial last sector is not counted.
    std::size_t SectorCount() const { return bytes.size() < 512 ? 0 : (bytes.size() - 512) / 512; }

    // Every sector of the file belongs to exactly one owner (a FAT sector, the directory,
    // the mini FAT, the mini stream or a large stream), no sector is free, the FAT beyond the
    // file is free, and every stream's chain has the length its size needs. The same for the
    // mini sectors. Answers a description of the first fault found, or "".
    std::string Problems() const
    {
        if (bytes.size() % 512 != 0)
            return "file size is not a whole number of sectors";
        const std::size_t sectors = SectorCount();
        // fat must cover every sector, because the lookups below index it by sector numbers that
        // own has already limited to the file.
        if (fat.size() < sectors)
            return "FAT shorter than the file";
        std::vector<int> owner(sectors, 0);
        // Claims a sector once; a negative, out-of-file or already claimed number fails, which is
        // how shared sectors and out-of-range links are caught.
        auto own = [&](std::int32_t s) -> bool {
            if (s < 0 || static_cast<std::size_t>(s) >= sectors || owner[static_cast<std::size_t>(s)])
                return false;
            owner[static_cast<std::size_t>(s)] = 1;
            return true;
        };
        const std::int32_t fatSectors = I32(bytes, 44);
        // All 109 slots are checked: each used slot must name a sector marked -3 in the FAT, and
        // each unused slot must hold -1.
        for (std::int32_t i = 0; i < 109; ++i)
        {
            const std::int32_t slot = I32(bytes, 76 + 4 * static_cast<std::size_t>(i));
            if (i < fatSectors)
            {
                if (!own(slot) || fat[static_cast<std::size_t>(slot)] != -3)
                    return "bad FAT sector in slot " + std::to_string(i);
            }
            else if (slot != -1)
            {
                return "unused slot not -1";
            }
        }
        if (static_cast<std::int32_t>(fatSectorList.size()) != fatSectors)
            return "FAT sectors missing from the DIF sectors";
        // Rounds (fatSectors - 109) / 127 up. For example, 200 FAT sectors leave 91 for DIF
        // sectors, and (91 + 126) / 127 = 1.
        if (difSectors.size() != (fatSectors > 109 ? (static_cast<std::size_t>(fatSectors) - 109 + 126) / 127 : 0))
            return "DIF sector count does not fit the FAT sectors";
        // With no DIF sectors, the first-DIF field must hold -2.
        if (difSectors.empty() && I32(bytes, 68) != -2)
            return "first DIF sector without DIF sectors";
        for (std::size_t i = 109; i < fatSectorList.size(); ++i)
            if (!own(fatSectorList[i]) || fat[static_cast<std::size_t>(fatSectorList[i])] != -3)
                return "bad FAT sector " + std::to_string(i) + " in a DIF sector";
        for (std::size_t j = 0; j < difSectors.size(); ++j)
        {
            // DIF sectors are marked -4 in the FAT and link to the next one; the last links to -2.
            if (!own(difSectors[j]) || fat[static_cast<std::size_t>(difSectors[j])] != -4)
                return "DIF sector not marked in the FAT";
            const std::int32_t link = I32(bytes, Offset(difSectors[j]) + 4 * 127);
            if (link != (j + 1 < difSectors.size() ? difSectors[j + 1] : -2))
                return "DIF chain link wrong";
        }
        // Claims a chain through the FAT. An expected length of size_t(-1) accepts any length, and
        // a start of -2 is the empty chain, which needs no end marker.
        auto ownChain = [&](std::int32_t start, std::size_t expected, const char* what) -> std::string {
            const std::vector<std::int32_t> chain = Chain(start, fat);
            if (start != -2 && (chain.empty() || fat[static_cast<std::size_t>(chain.back())] != -2))
                return std::string("chain of ") + what + " does not end";
            if (expected != static_cast<std::size_t>(-1) && chain.size() != expected)
                return std::string("chain of ") + what + " has the wrong length";
            for (std::int32_t s : chain)
                if (!own(s))
                    return std::string("sector of ") + what + " owned twice or out of the file";
            return "";
        };
        std::string problem = ownChain(I32(bytes, 48), static_cast<std::size_t>(-1), "directory");
        if (!problem.empty())
            return problem;
        // A mini FAT count of 0 requires the mini FAT start to be -2; a nonzero count is checked
        // as the chain length below.
        if (I32(bytes, 64) == 0 ? I32(bytes, 60) != -2 : false)
            return "mini FAT start without mini FAT";
        problem = ownChain(I32(bytes, 60), static_cast<std::size_t>(I32(bytes, 64)), "mini FAT");
        if (!problem.empty())
            return problem;
        const std::int32_t rootSize = Size(0);
        if (rootSize % 64 != 0)
            return "mini stream not a whole number of mini sectors";
        // The mini stream is the root's data and lives in regular sectors: 4096 bytes need 8 of
        // them.
        problem = ownChain(Start(0), (static_cast<std::size_t>(rootSize) + 511) / 512, "mini stream");
        if (!problem.empty())
            return problem;
        const std::size_t miniSectors = static_cast<std::size_t>(rootSize) / 64;
        std::vector<int> miniOwner(miniSectors, 0);
        for (std::size_t e = 1; e < EntryCount(); ++e)
        {
            if (Type(e) != 2)
                continue;
            const std::uint32_t size = static_cast<std::uint32_t>(Size(e));
            // The size is read unsigned, so a negative size counts as huge and takes the regular
            // path. Sizes from 4096 up are regular; smaller ones are mini.
            if (size >= 4096)
            {
                problem = ownChain(Start(e), (size + 511) / 512, "a stream");
                if (!problem.empty())
                    return problem;
                continue;
            }
            const std::vector<std::int32_t> chain = Chain(Start(e), miniFat);
            // A 150-byte stream must have a chain of 3 mini sectors, and a 0-byte stream an empty
            // chain.
            if (chain.size() != (size + 63) / 64)
                return "mini chain of the wrong length";
            for (std::int32_t s : chain)
            {
                if (static_cast<std::size_t>(s) >= miniSectors || miniOwner[static_cast<std::size_t>(s)])
                    return "mini sector owned twice or out of the mini stream";
                miniOwner[static_cast<std::size_t>(s)] = 1;
            }
        }
        // Only after every owner has claimed its sectors can an unclaimed sector be reported.
        for (std::size_t s = 0; s < sectors; ++s)
            if (!owner[s])
                return "sector " + std::to_string(s) + " belongs to nothing";
        // FAT entries past the file's last sector must be free (-1).
        for (std::size_t s = sectors; s < fat.size(); ++s)
            if (fat[s] != -1)
                return "FAT entry past the file is used";
        for (std::size_t s = 0; s < miniSectors; ++s)
            if (!miniOwner[s])
                return "mini sector " + std::to_string(s) + " belongs to nothing";
        for (std::size_t s = miniSectors; s < miniFat.size(); ++s)
            if (miniFat[s] != -1)
                return "mini FAT entry past the mini stream is used";
        // A whole spare table sector of 128 entries beyond what the sectors need counts as too
        // long; fewer spare entries are just padding in the last table sector.
        if (miniFat.size() >= miniSectors + 128)
            return "mini FAT longer than needed";
        if (fat.size() >= sectors + 128)
            return "FAT longer than needed";
        return "";
    }

    Bytes bytes;
    std::vector<std::int32_t> fatSectorList;
    std::vector<std::int32_t> difSectors;
    std::vector<std::int32_t> fat;
    std::vector<std::int32_t> miniFat;
    std::vector<std::size_t> entryOffsets;
};

inline std::string FileProblems(const std::string& path)
{
    return Layout(ReadFile(path)).Problems();
}

} // namespace cfbtest
