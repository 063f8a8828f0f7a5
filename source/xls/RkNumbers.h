// RK numbers: BIFF8's 32-bit form of a number, either a 30-bit integer or the
// high 30 bits of a double, optionally to be divided by 100.
#pragma once

#include <cstdint>

namespace YExcel
{
enum : int32_t
{
    kRkIntegerMin = -(1 << 29),
    kRkIntegerMax = (1 << 29) - 1,
};

// n must lie in kRkIntegerMin..kRkIntegerMax (see IntFitsRk).
uint32_t IntToRk(int32_t n);
bool IntFitsRk(int32_t n);
uint32_t DoubleToRk(double x);
// True only when the RK form gives x back exactly: at most two decimals,
// and no significant bit lost to the 30-bit form.
bool CanStoreAsRk(double x);
double RkToDouble(uint32_t rk);
int32_t RkToInt(uint32_t rk);
bool RkIsInteger(uint32_t rk);
bool RkIsDouble(uint32_t rk);
} // namespace YExcel
