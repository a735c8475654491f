#include "MachineEq.h"

#include "OnePole.h"
#include "StereoBiquad.h"
#include "TapeVoicing.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

void MachineEq::prepare (double rate, float sampleRate, std::int32_t profile)
{
    for (std::size_t p = 0; p < kMachineProfiles.size(); ++p)
    {
        const auto& machine = kMachineProfiles[p];
        auto& set = preparedSets[p];
        set.sectionCount = std::clamp (machine.bandCount, 0, 6);
        for (int j = 0; j < 6; ++j)
            set.sections[(std::size_t) j] = j < set.sectionCount ? designBiquad (machine.bands[(std::size_t) j], rate)
                                                                 : BiquadCoeffs {};
        set.gain = std::pow (10.0f, machine.outputGainDb / 20.0f);
        hissCoefficients[p] = onePoleCoefficientForCorner (machine.hissCutoff, voicing::kMaxHissCornerShare, sampleRate);
    }

    // The chosen profile starts in slot 0 with no crossfade running.
    activeSlot = 0;
    currentProfile = clampProfileIndex (profile);
    slots[0].set = preparedSets[(std::size_t) currentProfile];
    for (auto& slot : slots)
        slot.memory = {};
    crossfading = false;
    crossfadePosition = 0.0f;
    crossfadeStep = 1.0f / (voicing::kProfileCrossfadeSeconds * sampleRate);
}

void MachineEq::request (std::int32_t profile) noexcept
{
    const std::int32_t requested = clampProfileIndex (profile);
    if (crossfading || requested == currentProfile)
        return;

    auto& active = slots[(std::size_t) activeSlot];
    auto& idle = slots[(std::size_t) (1 - activeSlot)];
    idle.set = preparedSets[(std::size_t) requested];
    idle.memory = active.memory;
    currentProfile = requested;
    crossfading = true;
    crossfadePosition = 0.0f;
}

namespace
{
// One slot's cascade over a chunk as a wavefront: at step t, section j works on
// frame t - j. The sections of one step are then independent of each other, so
// their recursions overlap instead of each frame waiting for the whole cascade.
// Every section still sees exactly its inputs in frame order.
template <int Sections>
void runCascade (const StereoBiquadCoeffs* coeffs, StereoBiquadMemory* memoryIn, const bool* runs,
                 StereoDouble (*stages)[kChunkFrames], int frames) noexcept
{
    StereoBiquadMemory memory[Sections > 0 ? Sections : 1];
    for (int j = 0; j < Sections; ++j)
        memory[j] = memoryIn[j];
    bool allRun = true;
    if (runs != nullptr)
        for (int i = 0; i < frames; ++i)
            allRun = allRun && runs[i];
    const auto step = [&] (int t, bool checked) {
        for (int j = 0; j < Sections; ++j)
        {
            const int i = t - j;
            if (checked && (i < 0 || i >= frames || (runs != nullptr && ! runs[i])))
                continue;
            // Each section's input is rounded to float.
            stages[j + 1][i] = roundToFloat (runStereoBiquad (coeffs[j], memory[j], stages[j][i]));
        }
    };
    // With every frame running (the usual case), the steps in which every
    // section has a frame need no checks.
    const int firstFull = allRun ? Sections - 1 : frames + Sections;
    const int endFull = allRun ? frames : 0;
    for (int t = 0; t < frames + Sections - 1; ++t)
    {
        if (t >= firstFull && t < endFull)
            step (t, false);
        else
            step (t, true);
    }
    for (int j = 0; j < Sections; ++j)
        memoryIn[j] = memory[j];
}

using CascadeRunner = void (*) (const StereoBiquadCoeffs*, StereoBiquadMemory*, const bool*,
                                StereoDouble (*)[kChunkFrames], int) noexcept;
constexpr CascadeRunner kCascadeRunners[] = { runCascade<0>, runCascade<1>, runCascade<2>, runCascade<3>,
                                              runCascade<4>, runCascade<5>, runCascade<6> };
} // namespace

// The usual case: one slot on every frame and no crossfade, its output the
// result. Otherwise a slot runs on the frames where it is active or fading
// in; while a crossfade runs both do, on the same input.
void MachineEq::process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    bool steady = true;
    for (int i = 0; i < frames; ++i)
        steady = steady && ! c.crossfading[i] && c.activeSlot[i] == c.activeSlot[0];
    if (steady)
    {
        runSlot (c.activeSlot[0], nullptr, v, v, frames);
        return;
    }

    float slotOut[2][2][kChunkFrames];
    for (int slotIndex = 0; slotIndex < 2; ++slotIndex)
    {
        bool runs[kChunkFrames];
        bool any = false;
        for (int i = 0; i < frames; ++i)
        {
            runs[i] = c.activeSlot[i] == slotIndex || c.crossfading[i];
            any = any || runs[i];
        }
        if (any)
            runSlot (slotIndex, runs, v, slotOut[slotIndex], frames);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < frames; ++i)
        {
            const int active = c.activeSlot[i];
            float w = slotOut[active][ch][i];
            if (c.crossfading[i])
                w = w + (slotOut[1 - active][ch][i] - w) * c.crossfadePosition[i];
            v[ch][i] = w;
        }
    }
}

void MachineEq::runSlot (int slotIndex, const bool* runs, const float in[2][kChunkFrames], float out[2][kChunkFrames],
                         int frames) noexcept
{
    auto& slot = slots[(std::size_t) slotIndex];
    const int sections = slot.set.sectionCount;
    StereoBiquadCoeffs coeffs[6] {}; // set up to `sections`; the rest only quiets MinGW's uninitialised warning
    StereoBiquadMemory memory[6];
    for (int j = 0; j < sections; ++j)
    {
        coeffs[j].set (slot.set.sections[(std::size_t) j]);
        memory[j].load (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);
    }

    // stages[0] is the input, stages[j + 1] the output of section j.
    StereoDouble stages[7][kChunkFrames];
    for (int i = 0; i < frames; ++i)
        stages[0][i] = makeStereo (in[0][i], in[1][i]);
    kCascadeRunners[sections] (coeffs, memory, runs, stages, frames);
    for (int j = 0; j < sections; ++j)
        memory[j].store (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);

    const float gain = slot.set.gain;
    for (int i = 0; i < frames; ++i)
    {
        if (runs != nullptr && ! runs[i])
            continue;
        out[0][i] = static_cast<float> (leftOf (stages[sections][i])) * gain;
        out[1][i] = static_cast<float> (rightOf (stages[sections][i])) * gain;
    }
}

} // namespace spoolwane
