/*
 * Adds random offsets, redrawn at musical steps, to the continuous parameters and hands the
 * results to the audio code. Registration fills tables indexed by parameter number and has to come
 * before the step routine. Each run of that routine finds the current beat, draws new targets when
 * the step changes, glides towards them and writes the modulated values. Amounts and rate are
 * atomics that setters and restores may change meanwhile, and a count of nonzero amounts lets the
 * routine skip the clock work when nothing varies.
 */
#include "BaseProcessor.h"
#include "ProcessorConstants.h"

#include <cmath>
#include <limits>

namespace halden
{

namespace
{
// Quarter notes per step, in menu order; the audio thread reads this table
// rather than the labelled list.
constexpr double kRateBeats[kNumVaryRates] = { 0.0625, 1.0 / 12.0, 0.125, 1.0 / 6.0, 0.25, 0.375, 1.0 / 3.0, 0.5, 0.75,
                                               2.0 / 3.0, 1.0,  1.5,         2.0,   4.0,        8.0,  16.0,  32.0 };

// The glide to a new target takes this long whatever the rate, so at fast tempos a step can end
// before its glide does.
constexpr double kGlideSeconds = 0.03;
constexpr double kDefaultBpm = 120.0;
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 999.0;
constexpr float kMaxVaryAmount = 0.5f;

// A zero xorshift state stays zero forever; this replaces it.
constexpr juce::uint32 kFallbackVarySeed = 0x9E3779B9u;

// Offsets lie between -1 and 1 and are scaled by this amount, so the cap of 0.5 limits a shift to
// half the normalised range either way. An amount of 0.8 becomes 0.5; NaN and infinity become 0.
float sanitisedAmount (double amount) noexcept
{
    return std::isfinite (amount) ? (float) juce::jlimit (0.0, (double) kMaxVaryAmount, amount) : 0.0f;
}
} // namespace

// Labels and beats are paired by position, so a new rate needs the same place in both tables.
// States save the position, not the label, so reordering would change what a saved rate means. A
// bar is taken as four quarter notes whatever the time signature.
const std::vector<RateDivision>& BaseProcessor::rateDivisions()
{
    static const std::vector<RateDivision> divisions = [] {
        const char* labels[kNumVaryRates] = { "1/64", "1/32 T", "1/32", "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D",
                                              "1/4 T", "1/4",    "1/4 D", "1/2",   "1/1",  "2 bar",  "4 bar", "8 bar" };
        std::vector<RateDivision> list;
        for (int i = 0; i < kNumVaryRates; ++i)
            list.push_back ({ labels[i], kRateBeats[i] });
        return list;
    }();
    return divisions;
}

// Must run once the parameters have been added, since the tables take their size from them. Slots
// keep the parameter's own number; switches, choices and parameters beyond the limit stay null,
// which the other methods read as "cannot vary".
void BaseProcessor::registerVaryParameters()
{
    const auto& all = getParameters();
    vary.parameters.assign ((size_t) all.size(), nullptr);
    varyRanges.assign ((size_t) all.size(), nullptr);
    vary.integerFlags.clear();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        const bool discrete = dynamic_cast<juce::AudioParameterBool*> (all[i]) != nullptr
                              || dynamic_cast<juce::AudioParameterChoice*> (all[i]) != nullptr;
        if (ranged == nullptr || discrete || i >= kMaxVaryParameters)
            continue;

        vary.parameters[(size_t) i] = ranged;
        // Points into the parameter itself, so the parameter has to outlive this table.
        varyRanges[(size_t) i] = &ranged->getNormalisableRange();
        if (dynamic_cast<juce::AudioParameterInt*> (all[i]) != nullptr)
            vary.integerFlags.setBit (i);
    }

    for (int i = 0; i < kMaxVaryParameters; ++i)
    {
        vary.amounts[(size_t) i].store (0.0f);
        vary.published[(size_t) i].store (0.0f);
    }
    vary.activeCount.store (0);
}

void BaseProcessor::seedVaryRandom (juce::uint32 seed) noexcept
{
    varyRandomState = seed != 0 ? seed : kFallbackVarySeed;
}

// Each call advances the shared state, so the order of the draws decides which parameter gets
// which number. The shifts never turn a nonzero state into zero, which is why guarding the seed is
// enough.
float BaseProcessor::nextVaryRandom() noexcept
{
    auto s = varyRandomState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    varyRandomState = s;
    // 24 bits into [-1, 1): exact in single precision.
    return (float) (s >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float BaseProcessor::modulate (int index, float plainValue, float offset) const noexcept
{
    const auto* range = varyRanges[(size_t) index];
    const float amount = vary.amounts[(size_t) index].load (std::memory_order_relaxed);
    // The value passes through untouched here, without even being snapped to a legal one.
    if (range == nullptr || ! (amount > 0.0f) || offset == 0.0f)
        return plainValue;

    // The shift happens on the normalised scale, so a skewed range moves by equal knob travel
    // rather than equal units. In a linear range of 0 to 100, a value of 40 with amount 0.25 and
    // offset 0.4 gives 0.4 + 0.1 = 0.5, which is 50.
    const float x = juce::jlimit (0.0f, 1.0f, range->convertTo0to1 (range->snapToLegalValue (plainValue)) + amount * offset);
    float w = range->snapToLegalValue (range->convertFrom0to1 (x));
    if (vary.integerFlags[index])
        w = std::round (w);
    return w;
}

void BaseProcessor::recountActiveVary() noexcept
{
    const auto countActive = [this] {
        int count = 0;
        for (const auto& amount : vary.amounts)
            if (amount.load() > 0.0f)
                ++count;
        return count;
    };

    // A knob edit and a host restore can recount at the same time; whoever
    // stores last may have counted before the other's amount landed, so count
    // again until the stored number agrees with the amounts.
    for (int count = countActive();;)
    {
        // The store has to come before the second count. If one thread counts 1, another then
        // stores 2, and the first overwrites it with 1, the first thread's second count finds 2
        // and corrects the number.
        vary.activeCount.exchange (count);
        const int again = countActive();
        if (again == count)
            break;
        count = again;
    }
}

void BaseProcessor::runVaryStep (int numSamples) noexcept
{
    const double hostRate = getSampleRate();
    if (hostRate != lastHostSampleRate)
    {
        lastHostSampleRate = hostRate;
        // The glide and the free-running beat are both measured in samples, so they start afresh
        // at a new sample rate.
        clock.reset (hostRate);
    }

    const int active = vary.activeCount.load (std::memory_order_relaxed);
    double bpm = kDefaultBpm;
    bool usePosition = false;
    double beat = 0.0;

    if (active > 0)
    {
        if (auto* host = getPlayHead())
        {
            // A tempo that is not a number would pass the limits and stop
            // the steps; it counts as no tempo at all.
            if (const auto position = host->getPosition())
                if (const auto hostBpm = position->getBpm(); hostBpm && ! std::isnan (*hostBpm))
                    bpm = juce::jlimit (kMinBpm, kMaxBpm, *hostBpm);

            if (const auto position = host->getPosition())
            {
                // With the transport stopped the beat comes from the sample counter instead, so
                // the steps go on at the host's tempo.
                if (position->getIsPlaying())
                {
                    beat = position->getPpqPosition().orFallback (0.0);
                    usePosition = true;
                }
            }
        }
    }

    const size_t count = juce::jmin (vary.parameters.size(), (size_t) kMaxVaryParameters);

    if (active <= 0)
    {
        // With everything back at zero, the next active run glides from no offset instead of
        // jumping to an old one.
        for (auto& offset : varyOffsets)
            offset.store (0.0f, std::memory_order_relaxed);
        clock.from.fill (0.0f);
        clock.to.fill (0.0f);
        clock.fade = 1.0f;
    }
    else
    {
        // Taken before this run's samples are added, so it is the beat at the start of the run. At
        // 48 kHz and 120 BPM, 48000 samples are 2 beats, which is step 8 at the 1/16 rate.
        if (! usePosition)
            beat = clock.samplesElapsed / clock.sampleRate * bpm / 60.0;
        clock.samplesElapsed += numSamples;

        const int rate = juce::jlimit (0, kNumVaryRates - 1, vary.rate.load (std::memory_order_relaxed));
        // A host position that is not a number, or absurdly far away, must not
        // make the conversion undefined; it just lands on a fixed step.
        constexpr double stepLimit = 1.0e15;
        // Rounding down rather than towards zero keeps steps equally long before the song start:
        // at 1/16, beat -0.1 is in step -1, not step 0.
        const double stepValue = std::floor (beat / kRateBeats[rate]);
        const auto step = std::isfinite (stepValue) ? (std::int64_t) juce::jlimit (-stepLimit, stepLimit, stepValue) : 0;

        // Tests for any change, not just an increase, so a loop jumping back also draws new
        // targets. Skipping several steps at once still makes one draw.
        if (step != clock.lastStep)
        {
            clock.lastStep = step;
            // Starts from where the offsets are now, not from the old targets. At 999 BPM a 1/64
            // step lasts under 4 ms, so a glide is often cut short, and starting at its target
            // would jump.
            for (size_t j = 0; j < (size_t) kMaxVaryParameters; ++j)
                clock.from[j] = varyOffsets[j].load (std::memory_order_relaxed);
            for (size_t j = 0; j < count; ++j)
                clock.to[j] = vary.amounts[j].load (std::memory_order_relaxed) > 0.0f ? nextVaryRandom() : 0.0f;
            clock.fade = 0.0f;
        }

        // A run of 480 samples at 48 kHz moves the fade by a third, so the glide is over after
        // about three runs. The run that starts a step already takes its first part.
        if (clock.fade < 1.0f)
            clock.fade = juce::jmin (1.0f, clock.fade + (float) ((double) numSamples / (clock.sampleRate * kGlideSeconds)));

        for (size_t j = 0; j < count; ++j)
        {
            const float offset = clock.from[j] + (clock.to[j] - clock.from[j]) * clock.fade;
            varyOffsets[j].store (offset, std::memory_order_relaxed);
            vary.published[j].store (offset, std::memory_order_relaxed);
        }
    }

    // Runs whether or not anything varies, so readers of the effective values need no second path.
    // Parameters beyond the Vary limit are copied unchanged.
    for (size_t j = 0; j < rawValues.size(); ++j)
    {
        if (rawValues[j] == nullptr)
            continue;

        float v = rawValues[j]->load (std::memory_order_relaxed);
        if (j < (size_t) kMaxVaryParameters)
            v = modulate ((int) j, v, varyOffsets[j].load (std::memory_order_relaxed));
        effectiveValues[j]->store (v, std::memory_order_relaxed);
    }
}

//==============================================================================
int BaseProcessor::findVaryIndex (const juce::String& parameterId) const
{
    // Null slots are skipped, so the id of a switch or choice gives -1 just as an unknown id does.
    for (size_t i = 0; i < vary.parameters.size(); ++i)
        if (vary.parameters[i] != nullptr && vary.parameters[i]->getParameterID() == parameterId)
            return (int) i;
    return -1;
}

float BaseProcessor::getVaryAmount (int index) const
{
    // As an unsigned number -1 becomes huge, so one comparison rejects both negative and too large
    // indices.
    return (unsigned int) index < (unsigned int) kMaxVaryParameters ? vary.amounts[(size_t) index].load() : 0.0f;
}

void BaseProcessor::setVaryAmount (int index, float amount)
{
    if ((size_t) (unsigned int) index >= vary.parameters.size() || vary.parameters[(size_t) index] == nullptr)
        return;

    const float clamped = sanitisedAmount (amount);
    const float previous = vary.amounts[(size_t) index].exchange (clamped);
    // Only crossing zero alters the count: going from 0 to 0.2 recounts, going from 0.2 to 0.3
    // does not.
    if ((previous > 0.0f) != (clamped > 0.0f))
        recountActiveVary();
}

float BaseProcessor::getVaryModulation (int index) const
{
    return (unsigned int) index < (unsigned int) kMaxVaryParameters ? vary.published[(size_t) index].load() : 0.0f;
}

int BaseProcessor::getVaryRate() const
{
    return vary.rate.load();
}

void BaseProcessor::setVaryRate (int index)
{
    vary.rate.exchange (juce::jlimit (0, kNumVaryRates - 1, index));
}

void BaseProcessor::writeVaryTree (juce::ValueTree& tree) const
{
    tree.removeChild (tree.getChildWithName (state_ids::vary), nullptr);

    juce::ValueTree varyTree (state_ids::vary);
    const size_t count = juce::jmin (vary.parameters.size(), (size_t) kMaxVaryParameters);
    for (size_t i = 0; i < count; ++i)
    {
        const float amount = vary.amounts[i].load();
        // Zero amounts and the default rate are left out, and restoreVary() reads their absence as
        // just those values. With nothing set the child is still added, but empty.
        if (amount > 0.0f && vary.parameters[i] != nullptr)
            varyTree.setProperty (vary.parameters[i]->getParameterID(), (double) amount, nullptr);
    }

    const int rate = vary.rate.load();
    if (rate != kDefaultVaryRate)
        varyTree.setProperty (state_ids::varyRate, rate, nullptr);

    tree.appendChild (varyTree, nullptr);
}

void BaseProcessor::restoreVary (const juce::ValueTree& varyTree)
{
    const bool valid = varyTree.isValid();
    for (size_t i = 0; i < vary.parameters.size() && i < (size_t) kMaxVaryParameters; ++i)
    {
        // Each slot is written even when the tree is invalid or lacks the id, so no amount from
        // before the restore survives.
        float amount = 0.0f;
        if (valid && vary.parameters[i] != nullptr)
            amount = sanitisedAmount ((double) varyTree.getProperty (vary.parameters[i]->getParameterID(), 0.0));
        vary.amounts[i].exchange (amount);
    }

    const int rate = valid ? (int) varyTree.getProperty (state_ids::varyRate, kDefaultVaryRate) : kDefaultVaryRate;
    vary.rate.exchange (juce::jlimit (0, kNumVaryRates - 1, rate));
    // Comes after all the amounts are in place, as the count is taken from them.
    recountActiveVary();
}

} // namespace halden
