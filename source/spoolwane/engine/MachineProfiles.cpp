/*
 * Holds the constant table of playback machines and turns a raw float parameter into an index for
 * it. A raw value goes through roundProfileIndex first and clampProfileIndex second, because
 * rounding alone can still give an index far outside the table. The table is read-only and neither
 * function keeps state, so calls from different threads cannot disturb each other.
 */
#include "MachineProfiles.h"

#include <cmath>

namespace spoolwane
{

namespace
{
// The gain defaults to 0 dB because the pass filters have no use for it; peaks and shelves give
// their own.
constexpr EqBand band (BandType type, float frequencyHz, float q, float gainDb = 0.0f)
{
    return { type, frequencyHz, q, gainDb };
}
} // namespace

// Each row's band count must match its leading filled bands; the EqBand {} entries after them keep
// type -1, a pass-through. The last row of numbers is output gain in dB, hiss level, hiss cutoff
// in Hz and buzz level. Microcassette stacks two second-order sections per edge: with Q 0.54 and
// 1.31 their gains at the corner multiply to about 0.71, or -3 dB, giving a fourth-order
// Butterworth slope.
const std::array<MachineProfile, kNumMachineProfiles> kMachineProfiles { {
    { "Cassette I", "TYPE I  C-60", "Ferric, normal bias, 120 us: soft top above 11 kHz, gentle head bump", 5,
      { band (HighPass, 35.0f, 0.71f), band (Peak, 90.0f, 1.0f, 1.5f), band (Peak, 3500.0f, 0.9f, -0.8f),
        band (HighShelf, 6500.0f, 0.71f, -2.0f), band (LowPass, 12500.0f, 0.65f), EqBand {} },
      0.0f, 1.0f, 9000.0f, 0.0f },
    { "Cassette II", "CHROME  C-90", "Chrome, high bias, 70 us: extended top with a little sheen, less hiss", 4,
      { band (HighPass, 30.0f, 0.71f), band (Peak, 75.0f, 1.1f, 1.2f), band (Peak, 10000.0f, 1.2f, 1.0f),
        band (LowPass, 15500.0f, 0.7f), EqBand {}, EqBand {} },
      0.0f, 0.6f, 12000.0f, 0.0f },
    { "4-Track", "4 TRACK  9.5", "Multitrack cassette at double speed: punchy bump at 140 Hz, forward mids", 4,
      { band (HighPass, 40.0f, 0.8f), band (Peak, 140.0f, 1.2f, 2.5f), band (Peak, 2500.0f, 0.8f, 1.5f),
        band (LowPass, 14000.0f, 0.7f), EqBand {}, EqBand {} },
      -1.2f, 0.8f, 10000.0f, 0.0f },
    { "VHS Hi-Fi", "HI-FI  SP", "Helical FM audio track: nearly flat, slightly shy top, faint head buzz", 4,
      { band (HighPass, 20.0f, 0.71f), band (LowShelf, 120.0f, 0.71f, 0.8f), band (HighShelf, 12000.0f, 0.71f, -1.5f),
        band (LowPass, 18000.0f, 0.71f), EqBand {}, EqBand {} },
      0.0f, 0.35f, 14000.0f, 1.0f },
    { "VHS Linear", "LINEAR  LP", "Linear edge track at 2.3 cm/s: 90 Hz - 8 kHz, boxy and noisy", 4,
      { band (HighPass, 90.0f, 0.71f), band (Peak, 1500.0f, 0.7f, 1.5f), band (LowPass, 8000.0f, 0.8f),
        band (LowPass1, 10000.0f, 0.71f), EqBand {}, EqBand {} },
      0.5f, 1.6f, 6000.0f, 0.0f },
    { "Reel 15 ips", "REEL  15 IPS", "Studio reel at 38 cm/s: low head bump with ripple, open air on top", 5,
      { band (HighPass, 22.0f, 0.9f), band (Peak, 60.0f, 1.4f, 2.2f), band (Peak, 120.0f, 1.2f, -0.8f),
        band (HighShelf, 9000.0f, 0.71f, 0.8f), band (LowPass, 21000.0f, 0.71f), EqBand {} },
      -0.6f, 0.45f, 16000.0f, 0.0f },
    { "Microcassette", "MICRO  MC-60", "Handheld dictation: narrow 300 Hz - 4.5 kHz band, nasal mids", 5,
      { band (HighPass, 300.0f, 0.54f), band (HighPass, 300.0f, 1.31f), band (Peak, 1800.0f, 0.9f, 3.0f),
        band (LowPass, 4500.0f, 0.54f), band (LowPass, 4500.0f, 1.31f), EqBand {} },
      3.0f, 2.0f, 4000.0f, 0.0f },
    { "Boombox", "BOOMBOX  86", "80s portable: big bass boost, bright presence, dull top end", 4,
      { band (HighPass, 60.0f, 0.9f), band (Peak, 110.0f, 0.9f, 5.0f), band (Peak, 3500.0f, 1.0f, 2.0f),
        band (LowPass, 10000.0f, 0.71f), EqBand {}, EqBand {} },
      -2.5f, 1.2f, 8000.0f, 0.0f },
} };

std::int32_t roundProfileIndex (float rawValue) noexcept
{
    // Without this test a NaN would come out of fmin as 1000 and end up clamped to the last
    // machine instead of the first.
    if (! std::isfinite (rawValue))
        return 0;
    // Keep far-out values inside int range before converting.
    const float limited = std::fmax (-1000.0f, std::fmin (1000.0f, rawValue));
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t> (std::nearbyint (limited));
}

// With eight machines, -3 becomes 0 and 12 becomes 7.
std::int32_t clampProfileIndex (std::int32_t index) noexcept
{
    return index < 0 ? 0 : (index > kNumMachineProfiles - 1 ? kNumMachineProfiles - 1 : index);
}

} // namespace spoolwane
