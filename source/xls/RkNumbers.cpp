/*
 * Converts numbers to and from the RK form. Bit 1 marks a 30-bit integer; without it, the upper 30
 * bits are the top of a double. Bit 0 in either form means the value is a hundred times too large.
 * Writers test IntFitsRk or CanStoreAsRk before encoding, and readers choose RkToInt or RkToDouble
 * by RkIsInteger.
 */
#include "RkNumbers.h"

#include <cmath>
#include <cstring>

namespace YExcel
{
namespace
{
// Truncation to a 32-bit integer; false where the value has no such form.
bool Truncate32(double x, int64_t& out)
{
    // The negated test also refuses NaN, and bounds one past the int32 range let values such as
    // -2147483648.7 through, since they truncate toward zero into range.
    if (!(x > -2147483649.0 && x < 2147483648.0))
        return false;
    out = static_cast<int64_t>(static_cast<int32_t>(x));
    return true;
}

uint64_t Bits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
} // namespace

uint32_t IntToRk(int32_t n)
{
    // Unsigned multiplication keeps negatives from overflowing: -1 gives 0xFFFFFFFC plus 2, that
    // is 0xFFFFFFFE.
    return static_cast<uint32_t>(n) * 4u + 2u;
}

bool IntFitsRk(int32_t n)
{
    return n >= kRkIntegerMin && n <= kRkIntegerMax;
}

uint32_t DoubleToRk(double x)
{
    int64_t whole = 0, hundredths = 0;
    bool divided = false;
    // A value with digits after the point is stored times 100: for 95.96, 95 * 100 differs from
    // 9596, so 9596.0 is encoded with bit 0 set, while 3.0 gives 300 either way and is encoded as
    // it is.
    if (Truncate32(x, whole) && Truncate32(x * 100.0, hundredths))
        divided = whole * 100 != hundredths;
    const double encoded = divided ? x * 100.0 : x;
    const uint32_t high = static_cast<uint32_t>(Bits(encoded) >> 32);
    return (high & ~3u) | (divided ? 1u : 0u);
}

bool CanStoreAsRk(double x)
{
    int64_t hundredths = 0, tenThousandths = 0;
    if (!Truncate32(x * 100.0, hundredths) || !Truncate32(x * 10000.0, tenThousandths))
        return false;
    // These agree only when truncating x*100 and x*10000 gives the same digits, so x has at most
    // two decimals.
    if (hundredths * 100 != tenThousandths)
        return false;
    const uint32_t rk = DoubleToRk(x);
    const double encoded = FromBits(static_cast<uint64_t>(rk & ~3u) << 32);
    if (rk & 1u)
        return encoded / 100.0 == x && RkToDouble(rk) == x;
    return encoded == x;
}

double RkToDouble(uint32_t rk)
{
    const double value = FromBits(static_cast<uint64_t>(rk & ~3u) << 32);
    // Divided, not multiplied by 0.01: 9596 / 100 is exactly the double nearest 95.96.
    return (rk & 1u) ? value / 100.0 : value;
}

int32_t RkToInt(uint32_t rk)
{
    // Arithmetic shift, written so that it does not depend on the compiler.
    const int32_t value = static_cast<int32_t>(rk & ~3u) / 4;
    // The divided form is scaled back and truncated toward zero: 950 with bit 0 set gives 9.
    if (rk & 1u)
        return static_cast<int32_t>(value / 100.0);
    return value;
}

bool RkIsInteger(uint32_t rk)
{
    return (rk & 2u) != 0;
}

bool RkIsDouble(uint32_t rk)
{
    return !RkIsInteger(rk);
}
} // namespace YExcel
