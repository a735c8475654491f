#pragma once

// Remembers the last result of a pure function of one float. Smoothed
// controls sit still most of the time, so their costly derived values (powers,
// hyperbolic tangents) are only recomputed while a control moves. The key is
// compared bit for bit, so a hit returns exactly what a call would.

#include <cstdint>
#include <cstring>

namespace spoolwane
{

template <typename Result>
class Memo
{
public:
    template <typename Function>
    Result get (float key, Function&& compute) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &key, sizeof bits);
        if (! valid || bits != keyBits)
        {
            keyBits = bits;
            value = compute (key);
            valid = true;
        }
        return value;
    }

private:
    std::uint32_t keyBits = 0;
    bool valid = false;
    Result value {};
};

} // namespace spoolwane
