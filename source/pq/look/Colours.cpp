/*
 * Picks a column's arc colour from a table of six, wrapping at both ends.
 */
#include "pq/look/Colours.h"

#include <array>

namespace pq
{
juce::Colour columnColour (int index) noexcept
{
    static const std::array<juce::Colour, 6> table { colours::arcLavender, colours::arcSteel, colours::arcSage,
                                                     colours::arcAmber,    colours::arcSalmon, colours::arcSand };
    const auto size = static_cast<int> (table.size());
    // % keeps the sign: -1 % 6 is -1, plus 6 is 5. The second % handles positives: 1 + 6 = 7
    // becomes 1.
    return table[static_cast<size_t> (((index % size) + size) % size)];
}
} // namespace pq
