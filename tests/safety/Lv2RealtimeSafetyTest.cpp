// The LV2 instance's run(): the host's port values and transport go in at
// every block, with the UI's publishing and the host's state saves running on
// other threads, and the audio thread still neither allocates nor locks.

#include "AllocationProbe.h"
#include "QuietAudioThread.h"
#include "SafetySupport.h"

#include "lv2/Lv2Plugin.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using spoolwane::kNumParameters;
using spoolwane::kParameterTable;
namespace lv2 = spoolwane::lv2;

// The host's URID map; only instantiation and the test's own forge call it.
struct UridMap
{
    std::vector<std::string> uris;
    // The handle is this object's own address, so the map has to stay where it was built for as
    // long as the plugin or the forge may use the feature.
    LV2_URID_Map feature { this, &UridMap::map };

    // An ID is the position in the list plus one: the first URI gets 1, the second 2, and a
    // repeated URI gets its earlier number again. Zero is never handed out, since LV2 keeps it for
    // a failed mapping.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }
};

// Reports success for every property and drops it, so a save can run with nowhere to put its data.
LV2_State_Status storeNothing (LV2_State_Handle, std::uint32_t, const void*, std::size_t, std::uint32_t, std::uint32_t)
{
    return LV2_STATE_SUCCESS;
}

TEST (RealtimeSafety, Lv2RunTakesPortsAndTransportWithoutAllocatingOrLocking)
{
    constexpr int kBlock = 256;
    UridMap urids;
    lv2::Lv2Plugin plugin (48000.0, kBlock, &urids.feature);

    // Each array holds both channels, left in the first kBlock samples and right in the second.
    std::array<float, 2 * kBlock> in {}, out {};
    std::array<float, kNumParameters> ports {};
    float latency = 0.0f;
    // LV2 atoms need 64-bit alignment, which a plain byte array does not promise.
    alignas (8) std::array<std::uint8_t, 1024> control {};
    plugin.connect (lv2::kAudioInLeft, in.data());
    plugin.connect (lv2::kAudioInRight, in.data() + kBlock);
    plugin.connect (lv2::kAudioOutLeft, out.data());
    plugin.connect (lv2::kAudioOutRight, out.data() + kBlock);
    plugin.connect (lv2::kLatencyOut, &latency);
    plugin.connect (lv2::kControlIn, control.data());
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        ports[i] = kParameterTable[i].defaultValue;
        plugin.connect (lv2::portOfParameter (i), &ports[i]);
    }
    plugin.activate();

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.feature);
    // The IDs are looked up before the audio thread starts, because a new URI grows the map's
    // vector and that can allocate.
    const LV2_URID position = UridMap::map (&urids, LV2_TIME__Position);
    const LV2_URID bpm = UridMap::map (&urids, LV2_TIME__beatsPerMinute);
    const LV2_URID speed = UridMap::map (&urids, LV2_TIME__speed);
    const LV2_URID beat = UridMap::map (&urids, LV2_TIME__beat);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    safety::resetProbe();

    // While this thread runs, it alone writes the ports, the input and the control buffer; the
    // main thread shares only the plugin and the two atomics.
    std::thread audio ([&] {
        safety::TestRandom random (11);
        const safety::ScopedAudioThread flag;
        for (int block = 0; ! stop.load(); ++block)
        {
            // The host moves every port, some each block, some far outside
            // their range, and reports a new transport now and then.
            for (std::size_t i = 0; i < kNumParameters; ++i)
            {
                const auto& spec = kParameterTable[i];
                // About one port in three moves per block. The factor runs from -0.25 to 1.25, so
                // a value can land up to a quarter of the range beyond either end.
                if (random.below (3) == 0)
                    ports[i] = spec.min + (spec.max - spec.min) * (1.5f * random.unit() - 0.25f);
            }
            // Starts again at the front of the buffer, so each block gets a fresh sequence, an
            // empty one when there is no transport to report.
            lv2_atom_forge_set_buffer (&forge, control.data(), control.size());
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            if (block % 7 == 0)
            {
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &object, 0, position);
                lv2_atom_forge_key (&forge, bpm);
                lv2_atom_forge_float (&forge, 60.0f + (float) (block % 120));
                lv2_atom_forge_key (&forge, speed);
                // Positions go out at blocks 0, 7, 14, 21 and so on; every third one, at 0, 21 and
                // 42, reports a stopped transport.
                lv2_atom_forge_float (&forge, block % 21 == 0 ? 0.0f : 1.0f);
                lv2_atom_forge_key (&forge, beat);
                lv2_atom_forge_double (&forge, block * 0.25);
                lv2_atom_forge_pop (&forge, &object);
            }
            // Frames close in reverse order, the object before the sequence around it.
            lv2_atom_forge_pop (&forge, &sequence);

            for (int i = 0; i < 2 * kBlock; ++i)
                in[(size_t) i] = 0.5f * random.unit() - 0.25f;
            // Lengths vary from 1 to kBlock frames, so a run never goes past the connected
            // buffers.
            plugin.run ((std::uint32_t) (1 + random.below (kBlock)));
            blocks.store (block + 1);
        }
    });

    // The UI's idle publishing the host's values, and the host saving.
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    // Both conditions must be met: a slow machine goes on past the 1.5 seconds until 2000 blocks
    // are done.
    while (std::chrono::steady_clock::now() < until || blocks.load() < 2000)
    {
        plugin.publishHostValues();
        plugin.save (storeNothing, nullptr);
        std::this_thread::sleep_for (2ms);
    }
    stop.store (true);
    // The join comes before the checks, as latency is a plain float that the plugin reaches
    // through its port.
    audio.join();

    safety::expectQuietAudioThread();
    EXPECT_EQ (latency, 384.0f);
}

} // namespace
