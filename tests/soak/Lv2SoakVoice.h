#pragma once

#include "Lv2SoakWorld.h"
#include "SoakSignal.h"
#include "SoakVoice.h"

#include <lv2/options/options.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One LV2 instance through lilv with the buffers a host gives it. The
// message thread asks for control values (wanted), the audio thread writes
// them into the ports before each run, as hosts do; saving state runs beside
// the audio thread, everything else only while it has the instance paused.
class Lv2SoakVoice : public SoakVoice
{
public:
    static constexpr int kMaxBlock = 512;

    Lv2SoakVoice (Lv2SoakWorld& world, double sampleRateHz, std::uint32_t seed);
    ~Lv2SoakVoice() override;

    bool isLoaded() const noexcept { return instance != nullptr; }
    void processBlock() noexcept override;

    // Any thread: the value the port gets before the next run.
    void setWanted (std::size_t port, float value) noexcept { wanted[port].store (value); }
    float getWanted (std::size_t port) const noexcept { return wanted[port].load(); }

    LilvState* saveState(); // free with lilv_state_free
    void restoreState (const LilvState* state);
    // A new instance at another rate with this one's state, as a host does.
    bool reinstantiate (double sampleRateHz);
    void setBlockSize (int frames) noexcept { blockLength = frames; }
    double sampleRate() const noexcept { return rateHz; }
    // The plug-in's own stored state text (its XML), empty when none.
    std::string storedXml();

    std::uint64_t nonFiniteBlocks() const noexcept { return badBlocks.load(); }

private:
    bool instantiate();
    void release();
    static const void* portValue (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type);
    static void setPortValue (const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type);
    int portIndex (const char* symbol) const;

    Lv2SoakWorld& world;
    LilvInstance* instance = nullptr;
    double rateHz;
    float rateOption;
    std::int32_t minBlockOption = 1, maxBlockOption = kMaxBlock;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;

    std::vector<float> controls; // the ports, written by the audio thread
    std::vector<float> hostView; // what a state save reads, written by the saving thread
    std::unique_ptr<std::atomic<float>[]> wanted;
    std::vector<std::vector<std::uint64_t>> atoms; // per port, 8-byte aligned as atoms require
    std::vector<float> audio[4];                   // inputs then outputs
    std::vector<std::uint32_t> audioPorts;
    int blockLength = 64;
    SoakSignal signal;
    LV2_URID sequenceType = 0, chunkType = 0, floatType = 0, doubleType = 0, intType = 0;
    std::atomic<std::uint64_t> badBlocks { 0 };
};
