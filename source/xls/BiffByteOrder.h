// Little-endian access to the bytes of BIFF8 records. Every integer of the
// "Workbook" stream is little-endian whatever the machine; these helpers never
// depend on the host's byte order or alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YExcel
{
inline uint8_t GetU8(const uint8_t* p)
{
    return p[0];
}
inline uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t GetU64(const uint8_t* p)
{
    return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}
inline double GetDouble(const uint8_t* p)
{
    const uint64_t bits = GetU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutU8(uint8_t* p, uint8_t v)
{
    p[0] = v;
}
inline void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v)
{
    PutU16(p, static_cast<uint16_t>(v));
    PutU16(p + 2, static_cast<uint16_t>(v >> 16));
}
inline void PutU64(uint8_t* p, uint64_t v)
{
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void PutDouble(uint8_t* p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU64(p, bits);
}

// UTF-16 code units, two bytes each, low byte first.
inline void GetUnits(const uint8_t* p, char16_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(GetU16(p + 2 * i));
}
inline void PutUnits(uint8_t* p, const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PutU16(p + 2 * i, static_cast<uint16_t>(units[i]));
}
} // namespace YExcel
