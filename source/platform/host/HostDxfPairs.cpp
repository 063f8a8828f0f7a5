// The groups of an object as the file had them, packed one after another:
// the code in two bytes, the length of the value in one (or 0xFF and four
// more), then the value's bytes.
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "HostDxf.h"

namespace host
{

namespace
{
// A length byte of 0xFF is a mark, not a length: the true length follows in four bytes. Values
// shorter than 255 bytes keep their length in the one byte.
const unsigned char kLongValue = 0xFF;

// The bytes one group takes when packed. For example, a 3-byte value takes 2 + 1 + 3 = 6 bytes,
// and a 300-byte value takes 2 + 5 + 300 = 307.
size_t PackedSize(std::string_view value)
{
    return 2 + (value.size() < kLongValue ? 1 : 5) + value.size();
}
} // namespace

// Sums the packed sizes first so that the block is allocated once. An empty list leaves data_ null
// with bytes_ 0, so begin() equals end().
PackedPairs::PackedPairs(const DxfPairs& pairs)
{
    size_t total = 0;
    for (const DxfPair& p : pairs)
        total += PackedSize(p.value);
    // Both totals live in 32-bit fields, so a list whose size would not fit is refused with an
    // exception rather than cut short.
    if (total != static_cast<uint32_t>(total) || pairs.size() != static_cast<uint32_t>(pairs.size()))
        throw std::length_error("an object's groups are too long to keep");
    if (total)
    {
        data_ = static_cast<char*>(std::malloc(total));
        if (!data_)
            throw std::bad_alloc();
    }
    char* at = data_;
    for (const DxfPair& p : pairs)
    {
        // The code is kept in 16 bits; the tokenizer refuses any code outside -32768..32767 before
        // it gets here.
        const int16_t code = static_cast<int16_t>(p.code);
        // memcpy writes the code and the long length unaligned, in the machine's byte order; the
        // iterator reads them back the same way.
        std::memcpy(at, &code, 2);
        at += 2;
        const size_t n = p.value.size();
        if (n < kLongValue)
        {
            *at++ = static_cast<char>(n);
        }
        else
        {
            *at++ = static_cast<char>(kLongValue);
            const uint32_t n32 = static_cast<uint32_t>(n);
            std::memcpy(at, &n32, 4);
            at += 4;
        }
        if (n)
            std::memcpy(at, p.value.data(), n);
        at += n;
    }
    bytes_ = static_cast<uint32_t>(total);
    count_ = static_cast<uint32_t>(pairs.size());
}

PackedPairs::PackedPairs(const PackedPairs& other) : bytes_(other.bytes_), count_(other.count_)
{
    if (bytes_)
    {
        data_ = static_cast<char*>(std::malloc(bytes_));
        if (!data_)
            throw std::bad_alloc();
        std::memcpy(data_, other.data_, bytes_);
    }
}

PackedPairs& PackedPairs::operator=(const PackedPairs& other)
{
    if (this != &other)
    {
        // Copies first, then moves the copy in, so a failed allocation leaves this object as it
        // was.
        PackedPairs copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PackedPairs& PackedPairs::operator=(PackedPairs&& other) noexcept
{
    if (this != &other)
    {
        std::free(data_);
        data_ = other.data_;
        bytes_ = other.bytes_;
        count_ = other.count_;
        other.data_ = nullptr;
        other.bytes_ = other.count_ = 0;
    }
    return *this;
}

PackedPairs::~PackedPairs()
{
    std::free(data_);
}

// The view points into the packed block. It stays valid only while this PackedPairs lives and is
// not assigned or moved from.
DxfPairView PackedPairs::Iterator::operator*() const
{
    int16_t code = 0;
    std::memcpy(&code, at_, 2);
    const unsigned char mark = static_cast<unsigned char>(at_[2]);
    if (mark < kLongValue)
        return DxfPairView{code, std::string_view(at_ + 3, mark)};
    uint32_t n = 0;
    std::memcpy(&n, at_ + 3, 4);
    return DxfPairView{code, std::string_view(at_ + 7, n)};
}

// Steps over the 3- or 7-byte header and the value. Since bytes_ is the sum of every group's
// packed size, the last step lands exactly on end().
PackedPairs::Iterator& PackedPairs::Iterator::operator++()
{
    const unsigned char mark = static_cast<unsigned char>(at_[2]);
    if (mark < kLongValue)
    {
        at_ += 3 + mark;
    }
    else
    {
        uint32_t n = 0;
        std::memcpy(&n, at_ + 3, 4);
        at_ += 7 + n;
    }
    return *this;
}

} // namespace host
