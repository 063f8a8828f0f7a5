#pragma once
// Little-endian encoding of the integers of the compound file and of BIFF8 records.
// Every form takes a buffer (a byte vector or a raw byte pointer), a byte offset and a
// byte count whose 0 means the natural width of the type.
// The raw-pointer forms trust the caller with the buffer's length; the vector forms never
// read or write outside the vector: reads past its end give zero bytes, writes grow it
// (a write that no vector could hold is dropped).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace LittleEndianDetail
{

template <typename T>
struct UnsignedOf
{
    typedef typename std::conditional<
        sizeof(T) == 1, std::uint8_t,
        typename std::conditional<
            sizeof(T) == 2, std::uint16_t,
            typename std::conditional<sizeof(T) == 4, std::uint32_t, std::uint64_t>::type>::type>::type type;
};

inline std::size_t Width(std::size_t natural, std::size_t bytes)
{
    return (bytes == 0 || bytes > natural) ? natural : bytes;
}

template <typename T>
T FromBits(typename UnsignedOf<T>::type bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

template <typename T>
typename UnsignedOf<T>::type ToBits(T value)
{
    typename UnsignedOf<T>::type bits;
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
}

} // namespace LittleEndianDetail

// Integers of 1, 2, 4 or 8 bytes (signed or unsigned), and double as its 64-bit pattern.
template <typename T, typename Byte>
T ReadLittleEndian(const Byte* buffer, std::size_t offset, std::size_t bytes = 0)
{
    static_assert(sizeof(Byte) == 1, "byte buffer expected");
    typedef typename LittleEndianDetail::UnsignedOf<T>::type U;
    const std::size_t width = LittleEndianDetail::Width(sizeof(T), bytes);
    U bits = 0;
    for (std::size_t i = 0; i < width; ++i)
        bits |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(buffer[offset + i])) << (8 * i));
    return LittleEndianDetail::FromBits<T>(bits);
}

template <typename T, typename Byte>
void WriteLittleEndian(Byte* buffer, T value, std::size_t offset, std::size_t bytes = 0)
{
    static_assert(sizeof(Byte) == 1, "byte buffer expected");
    typedef typename LittleEndianDetail::UnsignedOf<T>::type U;
    const std::size_t width = LittleEndianDetail::Width(sizeof(T), bytes);
    U bits = LittleEndianDetail::ToBits(value);
    for (std::size_t i = 0; i < width; ++i)
        buffer[offset + i] = static_cast<Byte>(static_cast<unsigned char>((bits >> (8 * i)) & 0xFF));
}

template <typename T, typename Byte>
T ReadLittleEndian(const std::vector<Byte>& buffer, std::size_t offset, std::size_t bytes = 0)
{
    const std::size_t width = LittleEndianDetail::Width(sizeof(T), bytes);
    unsigned char copy[sizeof(T)] = {};
    for (std::size_t i = 0; i < width; ++i)
        if (offset + i >= offset && offset + i < buffer.size())
            copy[i] = static_cast<unsigned char>(buffer[offset + i]);
    return ReadLittleEndian<T>(copy, 0, width);
}

template <typename T, typename Byte>
void WriteLittleEndian(std::vector<Byte>& buffer, T value, std::size_t offset, std::size_t bytes = 0)
{
    const std::size_t width = LittleEndianDetail::Width(sizeof(T), bytes);
    if (offset > buffer.max_size() - width)
        return;
    if (buffer.size() < offset + width)
        buffer.resize(offset + width);
    WriteLittleEndian<T>(buffer.data(), value, offset, width);
}

// A run of bytes, copied as it stands.
template <typename Byte>
void ReadLittleEndianBytes(const Byte* buffer, std::size_t offset, void* out, std::size_t count)
{
    static_assert(sizeof(Byte) == 1, "byte buffer expected");
    if (count)
        std::memcpy(out, buffer + offset, count);
}

template <typename Byte>
void WriteLittleEndianBytes(Byte* buffer, const void* data, std::size_t offset, std::size_t count)
{
    static_assert(sizeof(Byte) == 1, "byte buffer expected");
    if (count)
        std::memcpy(buffer + offset, data, count);
}

template <typename Byte>
void ReadLittleEndianBytes(const std::vector<Byte>& buffer, std::size_t offset, void* out, std::size_t count)
{
    unsigned char* target = static_cast<unsigned char*>(out);
    for (std::size_t i = 0; i < count; ++i)
        target[i] = (offset + i < buffer.size()) ? static_cast<unsigned char>(buffer[offset + i]) : 0;
}

template <typename Byte>
void WriteLittleEndianBytes(std::vector<Byte>& buffer, const void* data, std::size_t offset, std::size_t count)
{
    if (count > buffer.max_size() || offset > buffer.max_size() - count)
        return;
    if (buffer.size() < offset + count)
        buffer.resize(offset + count);
    WriteLittleEndianBytes(buffer.data(), data, offset, count);
}

// Arrays of 16-bit values or UTF-16 code units, two bytes per element.
template <typename Unit, typename Byte>
void ReadLittleEndianArray(const Byte* buffer, std::size_t offset, Unit* out, std::size_t count)
{
    static_assert(sizeof(Unit) == 2, "16-bit elements expected");
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<Unit>(ReadLittleEndian<std::uint16_t>(buffer, offset + 2 * i));
}

template <typename Unit, typename Byte>
void WriteLittleEndianArray(Byte* buffer, const Unit* data, std::size_t offset, std::size_t count)
{
    static_assert(sizeof(Unit) == 2, "16-bit elements expected");
    for (std::size_t i = 0; i < count; ++i)
        WriteLittleEndian<std::uint16_t>(buffer, static_cast<std::uint16_t>(data[i]), offset + 2 * i);
}

template <typename Unit, typename Byte>
void ReadLittleEndianArray(const std::vector<Byte>& buffer, std::size_t offset, Unit* out, std::size_t count)
{
    static_assert(sizeof(Unit) == 2, "16-bit elements expected");
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<Unit>(ReadLittleEndian<std::uint16_t>(buffer, offset + 2 * i));
}

template <typename Unit, typename Byte>
void WriteLittleEndianArray(std::vector<Byte>& buffer, const Unit* data, std::size_t offset, std::size_t count)
{
    static_assert(sizeof(Unit) == 2, "16-bit elements expected");
    if (count > buffer.max_size() / 2 || offset > buffer.max_size() - 2 * count)
        return;
    if (buffer.size() < offset + 2 * count)
        buffer.resize(offset + 2 * count);
    WriteLittleEndianArray(buffer.data(), data, offset, count);
}
