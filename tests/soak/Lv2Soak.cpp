// Sixty-four instances of the built LV2 bundle in one process through lilv,
// processing on two audio threads while this thread changes their ports,
// picks presets, saves and restores state through lilv's state API, changes
// block sizes and re-instantiates instances at other sample rates. Exit code
// 0 when nothing went wrong, 1 when something did, 2 when the run could not
// start; one summary line on stdout.

#include "../hosts/Lv2StateText.h"
#include "../safety/AllocationProbe.h"
#include "Lv2SoakVoice.h"
#include "Lv2SoakWorld.h"
#include "ResidentMemory.h"
#include "SoakAudioThreads.h"
#include "SoakOptions.h"
#include "SoakSummary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#ifndef SPOOLWANE_LV2_BUNDLE
#error "SPOOLWANE_LV2_BUNDLE must name the built .lv2 bundle"
#endif

namespace
{
using Clock = std::chrono::steady_clock;
using Values = std::vector<float>;

constexpr const char* kPluginUri = "https://corvale.audio/plugins/spoolwane";
constexpr double kDefaultSeconds = 60.0;
// The instances hold no undo history here (it records only on a message
// thread, which this host has none of); what may still grow after warm-up is
// the tape lines of instances re-made at higher rates than before, up to what
// one instance at the highest rate holds over one at the lowest, for each
// instance; beyond that, this much more.
constexpr std::uint64_t kHeapSlackBytes = 16ull * 1024 * 1024;
// Plain values (up to 100) survive the state's text to within this.
constexpr float kPlainTolerance = 1.0e-3f;

// Repeats act as weights for pick(): 48000 comes up in two draws of four here, and 64 in two of
// five below.
constexpr double kRatesHz[] = { 44100.0, 48000.0, 48000.0, 96000.0 };
constexpr int kBlockSizes[] = { 16, 64, 64, 100, 256 };
constexpr auto kPresetEvery = std::chrono::milliseconds (40);
constexpr auto kStateEvery = std::chrono::milliseconds (60);
constexpr auto kFormatEvery = std::chrono::milliseconds (100);
constexpr auto kCheckEvery = std::chrono::milliseconds (100);
constexpr int kChangesPerRound = 8;

struct StateDeleter
{
    void operator() (LilvState* s) const { lilv_state_free (s); }
};
using State = std::unique_ptr<LilvState, StateDeleter>;

template <typename Array>
auto pick (std::mt19937& random, const Array& table)
{
    // Both bounds are inclusive, hence size - 1; an empty table would wrap that to a huge index.
    // load() refuses a bundle with fewer than two presets before pickPreset() can draw from them.
    return table[std::uniform_int_distribution<std::size_t> (0, std::size (table) - 1) (random)];
}

// load() must succeed before run() is called. The thread that calls run() makes every change and
// records in mirror the port values it expects; the audio threads run the voices meanwhile.
// Restoring state into a running voice or making it again happens between pause() and resume(),
// while port writes and state saves happen beside the audio threads.
class Lv2Soak
{
public:
    Lv2Soak (const SoakOptions& opts, SoakSummary& sink, Lv2SoakWorld& shared) : options (opts), summary (sink), world (shared) {}

    bool load (std::string& error)
    {
        // The pointer difference is the port's index in world.ports(). mirror and portValues() go
        // by the position in controlPorts instead: if controlPorts[0] is 3, mirror[i][0] belongs
        // to port 3.
        for (const auto& port : world.ports())
            if (port.kind == Lv2SoakWorld::PortKind::control && port.isInput)
                controlPorts.push_back ((std::size_t) (&port - world.ports().data()));
        // Makes one more than asked for: with 64 instances, 0 to 63 go to voices and number 64
        // becomes checker, which no audio thread gets, so checkState() can restore into it without
        // a pause.
        for (int i = 0; i <= options.instances; ++i)
        {
            auto voice = std::make_unique<Lv2SoakVoice> (world, options.sampleRateHz, 0x9e3779b9u * (std::uint32_t) (i + 1));
            if (! voice->isLoaded())
            {
                error = "lilv could not instantiate instance " + std::to_string (i);
                return false;
            }
            voice->setBlockSize (options.blockSize);
            (i == options.instances ? checker : voices.emplace_back()) = std::move (voice);
        }
        if (world.presets().size() < 2)
        {
            error = "the bundle offers fewer than two presets";
            return false;
        }
        for (auto& v : voices)
            mirror.push_back (portValues (*v));
        // Measured before the audio threads exist, so that nothing they do shifts the heap
        // readings.
        rateGrowth = measureRateGrowth();

        std::vector<SoakVoice*> plain;
        for (auto& v : voices)
            plain.push_back (v.get());
        // The last argument is the length of one block in nanoseconds: 256 frames at 48000 Hz give
        // 5333333.
        threads = std::make_unique<SoakAudioThreads> (plain, options.threads,
                                                      std::chrono::nanoseconds ((long long) (1.0e9 * options.blockSize / options.sampleRateHz)));
        return true;
    }

    void run()
    {
        summary.instances = (int) voices.size();
        summary.residentStart = residentBytes();
        safety::resetProbe();
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.seconds));
        const auto warmEnd = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.warmUpSeconds));
        bool warm = false;
        auto nextPreset = start, nextState = start, nextFormat = start, nextCheck = start;
        std::size_t checked = 0;

        threads->start();
        // now is taken before the sleep and the work, and each due time is counted from it, so a
        // slow step puts off the next turns instead of causing a burst of late ones.
        for (auto now = Clock::now(); now < end; now = Clock::now())
        {
            // Caps the loop at 500 rounds a second, and so at 4000 port changes with
            // kChangesPerRound at 8.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            changePorts();
            if (now >= nextPreset)
                pickPreset(), nextPreset = now + kPresetEvery;
            if (now >= nextState)
                copyState(), nextState = now + kStateEvery;
            if (now >= nextFormat)
                changeFormat(), nextFormat = now + kFormatEvery;
            // Takes the instances in turn; with 64 of them a full pass lasts more than 6 s.
            if (now >= nextCheck)
                checkState (checked++ % voices.size()), nextCheck = now + kCheckEvery;
            summary.progress (std::chrono::duration<double> (now - start).count(), threads->totalBlocks());
            // The baseline for memory growth is read once, in the first round that begins after
            // the warm-up.
            if (! warm && now >= warmEnd)
            {
                warm = true;
                summary.residentWarm = residentBytes();
                summary.heapWarm = heapInUseBytes();
            }
        }
        // Must come before stop(): settle() waits for each instance to run further blocks and
        // would time out on stopped threads.
        for (std::size_t i = 0; i < voices.size(); ++i)
            checkState (i);
        threads->stop();
        summary.residentEnd = residentBytes();
        summary.heapEnd = heapInUseBytes();
        // A run that ended before its warm-up did has no baseline; taking the end readings makes
        // its growth zero.
        if (! warm)
            summary.residentWarm = summary.residentEnd, summary.heapWarm = summary.heapEnd;

        const auto probe = safety::probeCounts();
        summary.probeHits = probe.total();
        if (probe.total() != 0)
        {
            safety::printOffenders();
            summary.fail ("the audio threads allocated " + std::to_string (probe.allocations) + ", freed "
                          + std::to_string (probe.releases) + " and locked " + std::to_string (probe.locks) + " times");
        }
        std::uint64_t badBlocks = 0;
        for (auto& v : voices)
            badBlocks += v->nonFiniteBlocks();
        if (badBlocks != 0)
            summary.fail (std::to_string (badBlocks) + " blocks had non-finite output");
        summary.seconds = std::chrono::duration<double> (Clock::now() - start).count();
        summary.blocks = threads->totalBlocks();
        summary.overruns = threads->overruns();
        summary.times = threads->mergedTimes();
    }

    // What one instance at the highest rate holds over one at the lowest:
    // the most an instance re-made at another rate may add to the heap.
    std::uint64_t rateGrowthBytes() const { return rateGrowth; }

private:
    std::uint64_t measureRateGrowth()
    {
        // The voice runs one block so that memory taken on the first run counts too, and is
        // destroyed on return, so the two measurements do not overlap. A heap that shrank counts
        // as 0.
        const auto heldAt = [this] (double rateHz)
        {
            const auto before = heapInUseBytes();
            Lv2SoakVoice voice (world, rateHz, 1u);
            voice.setBlockSize (256);
            voice.processBlock();
            const auto after = heapInUseBytes();
            return after > before ? after - before : 0;
        };
        const auto [lowest, highest] = std::minmax_element (std::begin (kRatesHz), std::end (kRatesHz));
        const auto high = heldAt (*highest), low = heldAt (*lowest);
        return high > low ? high - low : 0;
    }

    Values portValues (const Lv2SoakVoice& v) const
    {
        Values values;
        for (auto p : controlPorts)
            values.push_back (v.getWanted (p));
        return values;
    }

    std::size_t anyInstance() { return std::uniform_int_distribution<std::size_t> (0, voices.size() - 1) (random); }

    // Two runs take every port value set so far into the plug-in.
    void settle (std::size_t i)
    {
        // A block already under way may have read its ports before the last change, so one more on
        // the count proves nothing; the second one began after it.
        const auto before = threads->blocksOf (i);
        const auto deadline = Clock::now() + std::chrono::seconds (5);
        while (threads->blocksOf (i) < before + 2 && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        if (threads->blocksOf (i) < before + 2)
            summary.fail ("instance " + std::to_string (i) + " ran no block for 5 s");
    }

    // After true the caller owes a resume(i); after false it must leave the instance alone.
    bool pause (std::size_t i)
    {
        if (threads->pause (i, std::chrono::seconds (5)))
            return true;
        summary.fail ("the audio thread did not let go of instance " + std::to_string (i) + " within 5 s");
        return false;
    }

    void changePorts()
    {
        for (int c = 0; c < kChangesPerRound; ++c)
        {
            const auto i = anyInstance();
            const auto k = std::uniform_int_distribution<std::size_t> (0, controlPorts.size() - 1) (random);
            const auto& port = world.ports()[controlPorts[k]];
            float value = std::uniform_real_distribution<float> (port.minimum, port.maximum) (random);
            // A draw of 2.6 is sent as 3.
            if (port.stepped)
                value = std::round (value);
            voices[i]->setWanted (controlPorts[k], value);
            mirror[i][k] = value;
            ++summary.automationChanges;
        }
    }

    void pickPreset()
    {
        const auto i = anyInstance();
        const auto& preset = pick (random, world.presets());
        if (! pause (i))
            return;
        // The restore writes the preset's values into the voice's wanted ports, so mirror can be
        // read back from them below even with the audio thread running again.
        voices[i]->restoreState (preset.state);
        threads->resume (i);
        mirror[i] = portValues (*voices[i]);
        ++summary.programChanges;
    }

    void copyState()
    {
        const auto from = anyInstance(), to = anyInstance();
        // The plug-in's own part of the state knows only the port values that a block has
        // delivered. Without the wait it could lag behind mirror[from], which becomes mirror[to]
        // below.
        settle (from);
        State state (voices[from]->saveState()); // beside the running audio thread, as the state API allows
        if (state == nullptr)
            return summary.fail ("lilv saved no state for instance " + std::to_string (from));
        if (! pause (to))
            return;
        voices[to]->restoreState (state.get());
        threads->resume (to);
        mirror[to] = mirror[from];
        ++summary.stateRestores;
    }

    void changeFormat()
    {
        const auto i = anyInstance();
        // A host's instance runs all the time, so the ports it last set have
        // reached the plug-in before it saves the state it re-makes it from.
        settle (i);
        if (! pause (i))
            return;
        const double rate = pick (random, kRatesHz);
        // Drawing the current rate skips the re-make, so that round changes just the block size.
        // mirror stays as it is, since the voice carries its state and wanted values over.
        if (rate != voices[i]->sampleRate() && ! voices[i]->reinstantiate (rate))
            summary.fail ("instance " + std::to_string (i) + " could not be made again at " + std::to_string (rate) + " Hz");
        voices[i]->setBlockSize (pick (random, kBlockSizes));
        threads->resume (i);
        ++summary.formatChanges;
    }

    void checkState (std::size_t i)
    {
        ++summary.stateChecks;
        settle (i);
        State state (voices[i]->saveState());
        if (state == nullptr)
            return summary.fail ("lilv saved no state for instance " + std::to_string (i));
        // The state carries the ports' values, and the plug-in's own part
        // restores them into another instance.
        checker->restoreState (state.get());
        const auto xml = lv2state::decodeStateXml (checker->storedXml());
        // The checker's ports took their values during restoreState(), so no block has to run
        // before they are compared.
        const auto ports = portValues (*checker);
        for (std::size_t k = 0; k < controlPorts.size(); ++k)
        {
            const auto& symbol = world.ports()[controlPorts[k]].symbol;
            const auto inside = lv2state::number (xml, "PARAM", "value", symbol);
            // Written as a negated <= so that a NaN fails as well. Only the first mismatch of an
            // instance is reported.
            if (! (std::abs (ports[k] - mirror[i][k]) <= kPlainTolerance) || ! inside.has_value()
                || ! (std::abs ((float) *inside - mirror[i][k]) <= kPlainTolerance))
                return summary.fail ("instance " + std::to_string (i) + "'s saved " + symbol + " is " + std::to_string (ports[k])
                                     + " in the ports and " + (inside ? std::to_string (*inside) : std::string ("missing"))
                                     + " in the plug-in's state, not " + std::to_string (mirror[i][k]));
        }
    }

    const SoakOptions& options;
    SoakSummary& summary;
    Lv2SoakWorld& world;
    std::vector<std::size_t> controlPorts;
    std::vector<std::unique_ptr<Lv2SoakVoice>> voices;
    std::unique_ptr<Lv2SoakVoice> checker;
    std::vector<Values> mirror;
    std::uint64_t rateGrowth = 0;
    // Declared after voices and so destroyed before them, while the voices it was given pointers
    // to still exist.
    std::unique_ptr<SoakAudioThreads> threads;
    // The fixed seed gives the same sequence of random numbers in each run; which operation gets
    // which number still depends on timing.
    std::mt19937 random { 20261214u };
};
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseSoakOptions (argc, argv, kDefaultSeconds);
    if (! options.error.empty())
    {
        std::fprintf (stderr, "lv2 soak: %s\n", options.error.c_str());
        return 2;
    }
    std::string bundle = SPOOLWANE_LV2_BUNDLE;
    // A bundle named here replaces the built-in path; an empty variable counts as unset.
    if (const char* installed = std::getenv ("SPOOLWANE_LV2_UNDER_TEST"); installed != nullptr && *installed != 0)
        bundle = installed;
    // With a trailing slash the cut below would yield the bundle itself: "/a/x.lv2/" has to become
    // "/a/x.lv2" for the world to be given "/a".
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();

    Lv2SoakWorld world (bundle.substr (0, bundle.find_last_of ('/')), kPluginUri);
    if (! world.error().empty())
    {
        std::fprintf (stderr, "lv2 soak: %s\n", world.error().c_str());
        return 2;
    }
    SoakSummary summary ("lv2");
    {
        // This scope ends before finish(), so the voices and threads are gone by then, while
        // summary and world outlive soak, which refers to both.
        Lv2Soak soak (options, summary, world);
        std::string error;
        if (! soak.load (error))
        {
            std::fprintf (stderr, "lv2 soak: %s\n", error.c_str());
            return 2;
        }
        // Known only after load(), which measures the growth. With 64 instances growing by 1 MiB
        // each, the bound is 64 + 16 = 80 MiB.
        summary.heapGrowthBound = (std::uint64_t) options.instances * soak.rateGrowthBytes() + kHeapSlackBytes;
        summary.residentGrowthBound = summary.heapGrowthBound + kAllocatorSlackBytes;
        soak.run();
    }
    return summary.finish();
}
