/*
 * Gives each modulated parameter a random offset that changes with musical time, and keeps the
 * value the product reads. On each block, step() lets advanceOffsets() find the current beat, draw
 * new targets when a step begins and glide towards them; modulate() then adds offset times amount
 * to each raw value. parameterChanged() does the same for one parameter between blocks, reusing
 * the last offset. Amounts and the rate arrive through atomics in the bank, and activeCount tells
 * step() whether there is anything to move. bind() must run first, since it lines up all the
 * per-index lists.
 */
#include "VaryModulator.h"

#include "ParameterKind.h"
#include "ProcessorConstants.h"

#include <cmath>

namespace halden
{

namespace
{
// At 48000 Hz the glide lasts 1440 samples, so blocks of 512 add about 0.36 to the fade each and
// the third one completes it.
constexpr double kGlideSeconds = 0.03;
constexpr double kDefaultBpm = 120.0;
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 999.0;
constexpr float kMaxVaryAmount = 0.5f;

// Mixed into the counter's low bits so that a counter read soon after boot
// (few bits set) still starts the generator from a well-spread state.
constexpr juce::uint32 kSeedMix = 0x5BD1E995u;

// Brings an amount from a knob or a saved state into 0 to 0.5: 0.7 becomes 0.5 and -0.2 becomes 0.
// A NaN or an infinity becomes 0, not the nearest limit.
float sanitisedAmount (double amount) noexcept
{
    return std::isfinite (amount) ? (float) juce::jlimit (0.0, (double) kMaxVaryAmount, amount) : 0.0f;
}
} // namespace

// The tick count gives each instance its own sequence; seed() replaces the generator when a
// repeatable one is wanted.
VaryModulator::VaryModulator() : random (static_cast<juce::uint32> (juce::Time::getHighResolutionTicks()) ^ kSeedMix)
{
}

void VaryModulator::bind (const std::vector<juce::RangedAudioParameter*>& ranged, juce::AudioProcessorValueTreeState& state)
{
    rangedParameters.clear();
    rawValues.clear();
    effectiveValues.clear();
    bank.parameters.assign (ranged.size(), nullptr);
    ranges.assign (ranged.size(), nullptr);
    bank.integerFlags.clear();

    // Each pass adds one entry to every list, null or not, so that index i means the same
    // parameter in all of them.
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        auto* parameter = ranged[i];
        std::atomic<float>* raw = parameter != nullptr ? state.getRawParameterValue (parameter->getParameterID()) : nullptr;
        rangedParameters.push_back (raw != nullptr ? parameter : nullptr);
        rawValues.push_back (raw);
        // Atomics cannot be moved, and getValuePointer() hands out their addresses, so each one
        // has its own allocation that stays put while the vector grows.
        effectiveValues.push_back (std::make_unique<std::atomic<float>> (raw != nullptr ? raw->load() : 0.0f));

        // Parameters turned away here still have an effective value; it simply follows the raw
        // one.
        if (parameter == nullptr || isDiscrete (*parameter) || i >= (size_t) kMaxVaryParameters)
            continue;

        bank.parameters[i] = parameter;
        // The range still belongs to the parameter, which must therefore outlive any call to
        // modulate().
        ranges[i] = &parameter->getNormalisableRange();
        if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr)
            bank.integerFlags.setBit ((int) i);
    }

    for (size_t i = 0; i < (size_t) kMaxVaryParameters; ++i)
    {
        bank.amounts[i].store (0.0f);
        bank.published[i].store (0.0f);
    }
    bank.activeCount.store (0);
}

// Searches by comparing ID strings, so it suits a lookup made once whose pointer is then kept.
// Another bind() would free the effective values and leave such pointers dangling.
const std::atomic<float>* VaryModulator::getValuePointer (const char* id) const
{
    for (size_t i = 0; i < rangedParameters.size(); ++i)
    {
        const auto* parameter = rangedParameters[i];
        if (parameter == nullptr || parameter->getParameterID() != id)
            continue;
        return isDiscrete (*parameter) ? rawValues[i] : effectiveValues[i].get();
    }
    return nullptr;
}

// Makes a change readable at once instead of at the next block. It applies the offset last stored
// by step(), so a moved knob does not drop its modulation in between.
void VaryModulator::parameterChanged (int index, float normalised) noexcept
{
    // May run on the audio thread under host automation: no casts, no locks.
    if (index < 0 || (size_t) index >= effectiveValues.size())
        return;

    auto* parameter = rangedParameters[(size_t) index];
    if (parameter == nullptr)
        return;

    float value = parameter->convertFrom0to1 (normalised);
    // Later indices have no slot in the fixed arrays, so they keep the plain value.
    if (index < kMaxVaryParameters)
        value = modulate (index, value, offsets[(size_t) index].load (std::memory_order_relaxed));

    effectiveValues[(size_t) index]->store (value, std::memory_order_relaxed);
}

float VaryModulator::modulate (int index, float plainValue, float offset) const noexcept
{
    const auto* range = ranges[(size_t) index];
    const float amount = bank.amounts[(size_t) index].load (std::memory_order_relaxed);
    if (range == nullptr || ! (amount > 0.0f) || offset == 0.0f)
        return plainValue;

    const float x = juce::jlimit (0.0f, 1.0f, range->convertTo0to1 (range->snapToLegalValue (plainValue)) + amount * offset);
    float w = range->snapToLegalValue (range->convertFrom0to1 (x));
    // Integer parameters must give a whole number even where the range's own snapping leaves a
    // fraction.
    if (bank.integerFlags[index])
        w = std::round (w);
    return w;
}

void VaryModulator::recountActive() noexcept
{
    const auto countActive = [this] {
        int count = 0;
        for (const auto& amount : bank.amounts)
            if (amount.load() > 0.0f)
                ++count;
        return count;
    };

    // A knob edit and a host restore can recount at the same time; whoever
    // stores last may have counted before the other's amount landed, so count
    // again until the stored number agrees with the amounts.
    for (int count = countActive();;)
    {
        bank.activeCount.exchange (count);
        const int again = countActive();
        if (again == count)
            break;
        count = again;
    }
}

void VaryModulator::step (int numSamples, double hostSampleRate, juce::AudioPlayHead* playHead) noexcept
{
    // Compares with the rate the host gave, not with clock.sampleRate: reset() swaps a rate of
    // zero for the fallback, and comparing with that would restart the clock on every block.
    if (hostSampleRate != lastHostSampleRate)
    {
        lastHostSampleRate = hostSampleRate;
        clock.reset (hostSampleRate);
    }

    if (bank.activeCount.load (std::memory_order_relaxed) <= 0)
    {
        // The offsets and the glide are cleared when the last amount goes to
        // zero, not on every block: with Vary off (most sessions) a block
        // then costs no more than copying the values.
        if (! resting)
        {
            for (auto& offset : offsets)
                offset.store (0.0f, std::memory_order_relaxed);
            clock.from.fill (0.0f);
            clock.to.fill (0.0f);
            clock.fade = 1.0f;
            resting = true;
        }
    }
    else
    {
        resting = false;
        advanceOffsets (numSamples, playHead);
    }

    // Runs at rest as well, because readers take the effective value of every parameter whether
    // Vary is on or off.
    for (size_t j = 0; j < rawValues.size(); ++j)
    {
        if (rawValues[j] == nullptr)
            continue;

        // At rest every offset is zero, and a zero offset leaves the value as it is.
        float v = rawValues[j]->load (std::memory_order_relaxed);
        if (! resting && j < (size_t) kMaxVaryParameters)
            v = modulate ((int) j, v, offsets[j].load (std::memory_order_relaxed));
        effectiveValues[j]->store (v, std::memory_order_relaxed);
    }
}

void VaryModulator::advanceOffsets (int numSamples, juce::AudioPlayHead* playHead) noexcept
{
    double bpm = kDefaultBpm;
    bool usePosition = false;
    double beat = 0.0;

    if (playHead != nullptr)
    {
        // A tempo that is not a number would pass the limits and stop the
        // steps; it counts as no tempo at all.
        if (const auto position = playHead->getPosition())
            if (const auto hostBpm = position->getBpm(); hostBpm && ! std::isnan (*hostBpm))
                bpm = juce::jlimit (kMinBpm, kMaxBpm, *hostBpm);

        if (const auto position = playHead->getPosition())
        {
            if (position->getIsPlaying())
            {
                beat = position->getPpqPosition().orFallback (0.0);
                usePosition = true;
            }
        }
    }

    const size_t count = juce::jmin (bank.parameters.size(), (size_t) kMaxVaryParameters);

    // With no playing host the beat comes from the samples counted so far: 48000 of them at 48000
    // Hz and 120 BPM make 2 quarter notes.
    if (! usePosition)
        beat = clock.samplesElapsed / clock.sampleRate * bpm / 60.0;
    // Added after the beat is taken, so the beat belongs to the start of the block. The count also
    // runs on while the host position is in use.
    clock.samplesElapsed += numSamples;

    const int rate = juce::jlimit (0, kNumVaryRates - 1, bank.rate.load (std::memory_order_relaxed));
    // A host position that is not a number, or absurdly far away, must not
    // make the conversion undefined; it just lands on a fixed step.
    constexpr double stepLimit = 1.0e15;
    // Rounds down, not towards zero, so with a step of one beat the positions -0.5 and 0.5 fall in
    // steps -1 and 0 instead of sharing one.
    const double stepValue = std::floor (beat / kVaryRates[rate].beats);
    const auto step = std::isfinite (stepValue) ? (std::int64_t) juce::jlimit (-stepLimit, stepLimit, stepValue) : 0;

    // Any other step number counts, so a loop or a jump backwards draws new targets too. The glide
    // starts from the present offsets, which avoids a jump when the previous one was cut short.
    if (step != clock.lastStep)
    {
        clock.lastStep = step;
        for (size_t j = 0; j < (size_t) kMaxVaryParameters; ++j)
            clock.from[j] = offsets[j].load (std::memory_order_relaxed);
        // A parameter whose amount is zero at this moment heads for zero until the next step, even
        // if its amount is raised meanwhile.
        for (size_t j = 0; j < count; ++j)
            clock.to[j] = bank.amounts[j].load (std::memory_order_relaxed) > 0.0f ? random.nextBipolar() : 0.0f;
        clock.fade = 0.0f;
    }

    if (clock.fade < 1.0f)
        clock.fade = juce::jmin (1.0f, clock.fade + (float) ((double) numSamples / (clock.sampleRate * kGlideSeconds)));

    for (size_t j = 0; j < count; ++j)
    {
        const float offset = clock.from[j] + (clock.to[j] - clock.from[j]) * clock.fade;
        offsets[j].store (offset, std::memory_order_relaxed);
        bank.published[j].store (offset, std::memory_order_relaxed);
    }
}

//==============================================================================
int VaryModulator::findIndex (const juce::String& parameterId) const
{
    for (size_t i = 0; i < bank.parameters.size(); ++i)
        if (bank.parameters[i] != nullptr && bank.parameters[i]->getParameterID() == parameterId)
            return (int) i;
    return -1;
}

// The unsigned cast turns a negative index into a huge one, so one comparison checks both ends.
float VaryModulator::getAmount (int index) const
{
    return (unsigned int) index < (unsigned int) kMaxVaryParameters ? bank.amounts[(size_t) index].load() : 0.0f;
}

void VaryModulator::setAmount (int index, float amount)
{
    if ((size_t) (unsigned int) index >= bank.parameters.size() || bank.parameters[(size_t) index] == nullptr)
        return;

    const float clamped = sanitisedAmount (amount);
    const float previous = bank.amounts[(size_t) index].exchange (clamped);
    // Only crossing zero alters the count; going from 0.2 to 0.3 does not.
    if ((previous > 0.0f) != (clamped > 0.0f))
        recountActive();
}

float VaryModulator::getModulation (int index) const
{
    return (unsigned int) index < (unsigned int) kMaxVaryParameters ? bank.published[(size_t) index].load() : 0.0f;
}

int VaryModulator::getRate() const
{
    return bank.rate.load();
}

void VaryModulator::setRate (int index)
{
    bank.rate.exchange (juce::jlimit (0, kNumVaryRates - 1, index));
}

void VaryModulator::write (juce::ValueTree& tree) const
{
    tree.removeChild (tree.getChildWithName (state_ids::vary), nullptr);

    juce::ValueTree varyTree (state_ids::vary);
    const size_t count = juce::jmin (bank.parameters.size(), (size_t) kMaxVaryParameters);
    for (size_t i = 0; i < count; ++i)
    {
        const float amount = bank.amounts[i].load();
        // Zero amounts are left out, since restore() reads a missing ID as zero.
        if (amount > 0.0f && bank.parameters[i] != nullptr)
            varyTree.setProperty (bank.parameters[i]->getParameterID(), (double) amount, nullptr);
    }

    const int rate = bank.rate.load();
    if (rate != kDefaultVaryRate)
        varyTree.setProperty (state_ids::varyRate, rate, nullptr);

    tree.appendChild (varyTree, nullptr);
}

// Replaces the whole setting and does not merge: a parameter the tree does not mention goes back
// to zero. The recount comes last, once every amount is in place.
void VaryModulator::restore (const juce::ValueTree& varyTree)
{
    const bool valid = varyTree.isValid();
    for (size_t i = 0; i < bank.parameters.size() && i < (size_t) kMaxVaryParameters; ++i)
    {
        float amount = 0.0f;
        if (valid && bank.parameters[i] != nullptr)
            amount = sanitisedAmount ((double) varyTree.getProperty (bank.parameters[i]->getParameterID(), 0.0));
        bank.amounts[i].exchange (amount);
    }

    const int rate = valid ? (int) varyTree.getProperty (state_ids::varyRate, kDefaultVaryRate) : kDefaultVaryRate;
    bank.rate.exchange (juce::jlimit (0, kNumVaryRates - 1, rate));
    recountActive();
}

} // namespace halden
