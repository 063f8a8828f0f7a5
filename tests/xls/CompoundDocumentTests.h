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

namespace cfbtest {

typedef std::vector<unsigned char> Bytes;

inline std::string TempPath(const std::string& tag)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("cfbtest_") + (info ? info->test_suite_name() : "x") + "_"
        + (info ? info->name() : "y") + "_" + tag + ".bin";
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Removes its file (and a left-over temporary of the erasure) when the test ends.
struct TempFile
{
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

inline std::int32_t I32(const Bytes& b, std::size_t offset) { return ReadLittleEndian<std::int32_t>(b, offset); }
inline std::uint16_t U16(const Bytes& b, std::size_t offset) { return ReadLittleEndian<std::uint16_t>(b, offset); }

// Reads a file's layout straight from its bytes, trusting the layout version 3 files have.
struct Layout
{
    explicit Layout(const Bytes& file) : bytes(file)
    {
        const std::int32_t fatSectors = I32(bytes, 44);
        for (std::int32_t i = 0; i < fatSectors && i < 109; ++i) {
            const std::int32_t sector = I32(bytes, 76 + 4 * static_cast<std::size_t>(i));
            for (int k = 0; k < 128; ++k)
                fat.push_back(I32(bytes, Offset(sector) + 4 * static_cast<std::size_t>(k)));
        }
        for (std::int32_t s : Chain(I32(bytes, 60), fat))
            for (int k = 0; k < 128; ++k)
                miniFat.push_back(I32(bytes, Offset(s) + 4 * static_cast<std::size_t>(k)));
        const std::vector<std::int32_t> dir = Chain(I32(bytes, 48), fat);
        for (std::int32_t s : dir)
            for (int e = 0; e < 4; ++e)
                entryOffsets.push_back(Offset(s) + 128 * static_cast<std::size_t>(e));
    }
    static std::size_t Offset(std::int32_t sector) { return 512 * (static_cast<std::size_t>(sector) + 1); }
    static std::vector<std::int32_t> Chain(std::int32_t start, const std::vector<std::int32_t>& table)
    {
        std::vector<std::int32_t> chain;
        while (start >= 0 && static_cast<std::size_t>(start) < table.size() && chain.size() <= table.size()) {
            chain.push_back(start);
            start = table[static_cast<std::size_t>(start)];
        }
        return chain;
    }
    std::u16string Name(std::size_t entry) const
    {
        std::u16string name;
        for (std::size_t i = 0; i < 32; ++i) {
            const char16_t c = static_cast<char16_t>(U16(bytes, entryOffsets[entry] + 2 * i));
            if (!c)
                break;
            name.push_back(c);
        }
        return name;
    }
    std::int32_t Field(std::size_t entry, std::size_t offset) const { return I32(bytes, entryOffsets[entry] + offset); }
    int Type(std::size_t entry) const { return bytes[entryOffsets[entry] + 66]; }
    std::int32_t Left(std::size_t entry) const { return Field(entry, 68); }
    std::int32_t Right(std::size_t entry) const { return Field(entry, 72); }
    std::int32_t Child(std::size_t entry) const { return Field(entry, 76); }
    std::int32_t Start(std::size_t entry) const { return Field(entry, 116); }
    std::int32_t Size(std::size_t entry) const { return Field(entry, 120); }

    Bytes bytes;
    std::vector<std::int32_t> fat;
    std::vector<std::int32_t> miniFat;
    std::vector<std::size_t> entryOffsets;
};

} // namespace cfbtest
