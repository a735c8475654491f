/*
 * Drives the plug-in instances from the message thread while audio threads process them, and
 * checks that each gives back the values last set on it. load() makes the instances and a spare,
 * reads what each program sets and notes the starting values, all of which run() needs. In the
 * loop a change of values is also written to mirror; a check saves a voice's state, restores it
 * into the spare and compares the spare's parameters with that record. Steps that depend on
 * earlier values having arrived wait in settle(), which needs the audio threads running.
 */
#include "Vst3SoakSession.h"

#include "../safety/AllocationProbe.h"
#include "ResidentMemory.h"
#include "Vst3EditorCycle.h"
#include "Vst3ProcessProbe.h"
#include "../support/X11Atoms.h"

#include <chrono>
#include <cmath>
#include <iterator>

namespace
{
using Clock = std::chrono::steady_clock;

// Normalised values survive the trip through the plain values a state holds
// to within float rounding of the skewed ranges.
constexpr float kValueTolerance = 1.0e-4f;

// Sample rates and block sizes a host switches between; 64 frames at 48 kHz
// most often.
constexpr double kRatesHz[] = { 44100.0, 48000.0, 48000.0, 96000.0 };
constexpr int kBlockSizes[] = { 16, 64, 64, 100, 256 };

// How often the message thread does each thing besides automating.
constexpr auto kProgramEvery = std::chrono::milliseconds (40);
constexpr auto kStateEvery = std::chrono::milliseconds (60);
constexpr auto kFormatEvery = std::chrono::milliseconds (100);
constexpr auto kCheckEvery = std::chrono::milliseconds (150);
constexpr int kChangesPerRound = 8;

// These two stay out of automation and of the compared values; programs are picked through
// setCurrentProgram and followed in currentProgram instead.
bool isWrapperParameter (const juce::String& name) { return name == "Bypass" || name == "Program"; }

// Each entry is equally likely, so repeating one gives it weight: 48000 fills two of four places
// and comes up half the time, a block size of 64 two of five, or 40 %.
template <typename Array>
auto pick (std::mt19937& random, const Array& table)
{
    return table[std::uniform_int_distribution<std::size_t> (0, std::size (table) - 1) (random)];
}
} // namespace

Vst3SoakSession::Vst3SoakSession (const SoakOptions& opts, SoakSummary& sink) : options (opts), summary (sink)
{
    formats.addFormat (new juce::VST3PluginFormat());
}

Vst3SoakSession::~Vst3SoakSession()
{
    // The threads work on plain pointers to the voices, so they must stop before the voices go.
    // They are null when load() failed early.
    if (threads != nullptr)
        threads->stop();
    voices.clear();
    checker.reset();
}

juce::Array<juce::AudioProcessorParameter*> Vst3SoakSession::productParameters (juce::AudioPluginInstance& instance)
{
    // Keeps the plug-in's own order, so index k means the same parameter in a voice, in the spare
    // and in every Values vector.
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (! isWrapperParameter (p->getName (64)))
            result.add (p);
    return result;
}

void Vst3SoakSession::pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool Vst3SoakSession::load (const juce::String& bundle, std::string& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle);
    if (found.size() != 1)
    {
        error = "no single plug-in class in " + bundle.toStdString();
        return false;
    }

    juce::String message;
    // Runs once more than the number of instances: with 64, numbers 0 to 63 become voices and
    // number 64 the spare.
    for (int i = 0; i <= options.instances; ++i)
    {
        auto instance = formats.createPluginInstance (*found.getFirst(), options.sampleRateHz, options.blockSize, message);
        if (instance == nullptr)
        {
            error = "instance " + std::to_string (i) + " failed: " + message.toStdString();
            return false;
        }
        if (i == options.instances)
            checker = std::move (instance);
        else
            voices.push_back (std::make_unique<Vst3SoakVoice> (std::move (instance), 0x9e3779b9u * (std::uint32_t) (i + 1)));
    }
    // Done before the audio threads are made, so no block can be running while the table entry is
    // swapped.
    if (! probeOnlyThePluginsProcess (voices.front()->plugin(), error))
        return false;
    for (auto& v : voices)
        v->prepare (options.sampleRateHz, options.blockSize);

    // What each program sets, through the same round trip a check makes.
    checker->prepareToPlay (options.sampleRateHz, options.blockSize);
    juce::AudioBuffer<float> silence (2, options.blockSize);
    juce::MidiBuffer midi;
    for (int p = 0; p < checker->getNumPrograms(); ++p)
    {
        checker->setCurrentProgram (p);
        for (int b = 0; b < 2; ++b)
        {
            silence.clear();
            checker->processBlock (silence, midi);
        }
        // Gives JUCE's hosting time to hand the program to the plug-in's controller; a state taken
        // too early could still hold the previous program's values.
        pump (20);
        juce::MemoryBlock state;
        checker->getStateInformation (state);
        programValues.push_back (readBack (state));
    }
    checker->releaseResources();
    growthPerInstance = measureGrowthPerInstance();
    if (programValues.size() < 2)
    {
        error = "the plug-in offers fewer than two programs";
        return false;
    }

    // The starting record comes from the instances themselves, read back through the spare like
    // any later check, so an instance that nothing has changed yet can be checked too.
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        juce::MemoryBlock state;
        voices[i]->plugin().getStateInformation (state);
        mirror.push_back (readBack (state));
        currentProgram.push_back (voices[i]->plugin().getCurrentProgram());
    }

    std::vector<SoakVoice*> plain;
    for (auto& v : voices)
        plain.push_back (v.get());
    // The period is the time one block lasts: 64 frames at 48 kHz give 1333333 ns, the fraction
    // cut off. The threads do not run until run() starts them.
    threads = std::make_unique<SoakAudioThreads> (plain, options.threads,
                                                  std::chrono::nanoseconds ((long long) (1.0e9 * options.blockSize / options.sampleRateHz)),
                                                  false);
    return true;
}

std::uint64_t Vst3SoakSession::measureGrowthPerInstance()
{
    // An instance grows after it is made: its undo history fills up to its
    // hundred snapshots with every program the host picks, and its tape
    // lines grow with the sample rate. The spare instance does both at once
    // and the heap says how much that is.
    const auto before = heapInUseBytes();
    // The highest rate and the largest block size changeFormat() can pick, so the measurement
    // covers the largest format an instance meets in the run.
    checker->prepareToPlay (96000.0, 256);
    juce::AudioBuffer<float> silence (2, 256);
    juce::MidiBuffer midi;
    for (int pick = 0; pick < 60; ++pick)
    {
        checker->setCurrentProgram (1 + pick % (checker->getNumPrograms() - 1));
        silence.clear();
        checker->processBlock (silence, midi);
        pump (20);
    }
    const auto after = heapInUseBytes();
    checker->releaseResources();
    // The counts are unsigned, so a heap that shrank must give 0 here instead of wrapping round to
    // a huge bound.
    return after > before ? after - before : 0;
}

Vst3SoakSession::Values Vst3SoakSession::readBack (const juce::MemoryBlock& state)
{
    // Overwrites whatever the spare held, so the values are copied out before the next state goes
    // in. They are normalised values, the same kind automate() records.
    checker->setStateInformation (state.getData(), (int) state.getSize());
    Values values;
    for (auto* p : productParameters (*checker))
        values.push_back (p->getValue());
    return values;
}

void Vst3SoakSession::settle (std::size_t i)
{
    // Two blocks carry every value set so far to the processor.
    const auto before = threads->blocksOf (i);
    // One block is not enough: with a count of 100 at entry, the block that makes it 101 may have
    // begun before the last value was set. A paused instance gets no blocks, so the wait ends at
    // once and is not a failure. Pumping keeps the message loop going meanwhile.
    const auto deadline = Clock::now() + std::chrono::seconds (5);
    while (threads->blocksOf (i) < before + 2 && ! threads->isPaused (i) && Clock::now() < deadline)
        pump (1);
    if (threads->blocksOf (i) < before + 2 && ! threads->isPaused (i))
        summary.fail ("instance " + std::to_string (i) + " processed no block for 5 s");
}

Vst3SoakSession::Values Vst3SoakSession::savedValues (std::size_t i)
{
    settle (i);
    juce::MemoryBlock state;
    voices[i]->plugin().getStateInformation (state);
    return readBack (state);
}

std::string Vst3SoakSession::difference (const Values& saved, const Values& wanted) const
{
    if (saved.size() != wanted.size())
        return "the state holds " + std::to_string (saved.size()) + " values, not " + std::to_string (wanted.size());
    // Written as "not within tolerance" so that a NaN, for which every comparison is false, counts
    // as a difference.
    for (std::size_t k = 0; k < saved.size(); ++k)
        if (! (std::abs (saved[k] - wanted[k]) <= kValueTolerance))
            return "parameter " + std::to_string (k) + " is " + std::to_string (saved[k]) + ", not " + std::to_string (wanted[k]);
    return {};
}

std::vector<std::size_t> Vst3SoakSession::randomizeExcluded() const
{
    std::vector<std::size_t> indices;
    const auto params = productParameters (*checker);
    // The positions are those in productParameters(), so the editor cycle can use them directly on
    // saved values.
    for (int k = 0; k < params.size(); ++k)
    {
        const auto name = params[k]->getName (64);
        if (name == "Mix" || name == "Output" || name == "Start/Stop")
            indices.push_back ((std::size_t) k);
    }
    return indices;
}

std::size_t Vst3SoakSession::pickInstance (int lockedByEditor)
{
    std::uniform_int_distribution<std::size_t> any (0, voices.size() - 1);
    auto i = any (random);
    // Moves on to the next instance, wrapping at the end: with 64 instances and number 63 locked,
    // 0 is taken. A lock of -1 matches nothing.
    if ((int) i == lockedByEditor)
        i = (i + 1) % voices.size();
    return i;
}

void Vst3SoakSession::automate (int lockedByEditor)
{
    for (int c = 0; c < kChangesPerRound; ++c)
    {
        const auto i = pickInstance (lockedByEditor);
        const auto params = productParameters (voices[i]->plugin());
        const auto k = std::uniform_int_distribution<int> (0, params.size() - 1) (random);
        auto* p = params[k];
        // With 5 steps, 0.6 becomes 2.4, rounds to 2 and is sent as 2 / 4 = 0.5. Needing more than
        // one step avoids a division by zero, and parameters reporting 1000 steps or more are
        // treated as continuous.
        float value = std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        // Stepped parameters take only their steps, as a host's automation lane does.
        if (const int steps = p->getNumSteps(); steps > 1 && steps < 1000)
            value = std::round (value * (float) (steps - 1)) / (float) (steps - 1);
        p->setValueNotifyingHost (value);
        // Records the value after rounding, exactly as sent, because that is what the saved state
        // must give back.
        mirror[i][(std::size_t) k] = value;
        ++summary.automationChanges;
    }
}

void Vst3SoakSession::pickProgram (int lockedByEditor)
{
    const auto i = pickInstance (lockedByEditor);
    // JUCE's VST3 client ignores a pick of the program already current, so
    // the pick is always another one.
    const auto others = std::uniform_int_distribution<int> (1, (int) programValues.size() - 1) (random);
    // The offset runs from 1 to one less than the number of programs, so it never comes back to
    // the current one: with 8 programs, program 3 and an offset of 6 give 9 % 8 = 1.
    const int program = (currentProgram[i] + others) % (int) programValues.size();
    // Automation already sent must reach the processor before the program
    // does, or a late value would land on top of the program.
    settle (i);
    voices[i]->plugin().setCurrentProgram (program);
    // JUCE's hosting hands the program to the plug-in's controller from its
    // parameter dispatcher, a little later; until then a value automated
    // now would be overwritten by it.
    const auto& wanted = programValues[(std::size_t) program];
    // The saved state is polled until it matches, so a slow hand-over costs time but is not a
    // failure until 5 s have passed. Returning earlier would let the next round automate this
    // instance while the program is still on its way.
    const auto deadline = Clock::now() + std::chrono::seconds (5);
    auto problem = difference (savedValues (i), wanted);
    while (! problem.empty() && Clock::now() < deadline)
    {
        pump (5);
        problem = difference (savedValues (i), wanted);
    }
    if (! problem.empty())
        summary.fail ("program " + std::to_string (program) + " on instance " + std::to_string (i) + " did not take within 5 s: " + problem);
    mirror[i] = wanted;
    currentProgram[i] = program;
    ++summary.programChanges;
}

void Vst3SoakSession::copyState (int lockedByEditor)
{
    // Both picks are independent and may name the same instance, which then gets its own state
    // back.
    const auto from = pickInstance (lockedByEditor);
    const auto to = pickInstance (lockedByEditor);
    settle (from);
    settle (to); // nothing set earlier may arrive after the restore
    juce::MemoryBlock state;
    voices[from]->plugin().getStateInformation (state);
    voices[to]->plugin().setStateInformation (state.getData(), (int) state.getSize());
    // The record is copied rather than the state just read, so a value lost in saving or restoring
    // still shows up when the target is checked.
    mirror[to] = mirror[from];
    currentProgram[to] = currentProgram[from];
    ++summary.stateRestores;
}

void Vst3SoakSession::changeFormat (int lockedByEditor)
{
    const auto i = pickInstance (lockedByEditor);
    // The audio thread must have let go of the instance before release() and prepare(), which
    // would otherwise run alongside a block. If it does not in time, the format is left as it was.
    if (! threads->pause (i, std::chrono::seconds (5)))
    {
        summary.fail ("the audio thread did not let go of instance " + std::to_string (i) + " within 5 s");
        return;
    }
    voices[i]->release();
    voices[i]->prepare (pick (random, kRatesHz), pick (random, kBlockSizes));
    threads->resume (i);
    ++summary.formatChanges;
}

void Vst3SoakSession::checkState (std::size_t i)
{
    const auto problem = difference (savedValues (i), mirror[i]);
    if (! problem.empty())
    {
        // The failure is reported either way; the second look tells a value that came late from
        // one that was lost.
        pump (300);
        const auto later = difference (savedValues (i), mirror[i]);
        summary.fail ("instance " + std::to_string (i) + "'s saved state: " + problem + "; 300 ms later: " + (later.empty() ? "as set" : later));
    }
    ++summary.stateChecks;
}

void Vst3SoakSession::run (bool withEditors)
{
    summary.instances = (int) voices.size();
    summary.residentStart = residentBytes();
    safety::resetProbe();
    resetProcessProbe();

    Vst3EditorCycle editors (*this);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.seconds));
    const auto warmEnd = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.warmUpSeconds));
    bool warm = false;
    // All are due at once, so the first turn already does each kind of change.
    auto nextProgram = start, nextState = start, nextFormat = start, nextCheck = start;
    std::size_t checked = 0;

    // Started after the first memory reading and the probe resets, so blocks of this run cannot
    // count in either.
    threads->start();
    for (auto now = Clock::now(); now < end; now = Clock::now())
    {
        pump (2);
        // Read once per turn, and editors.step() comes last, so an editor cannot start or end its
        // clicks between the changes that rely on this value.
        const int locked = withEditors ? editors.lockedInstance() : -1;
        automate (locked);
        // The next time is counted from the start of this turn, not from the last due time, so a
        // slow turn puts work off instead of building up a backlog to catch up on. The intervals
        // are therefore minimums.
        if (now >= nextProgram)
            pickProgram (locked), nextProgram = now + kProgramEvery;
        if (now >= nextState)
            copyState (locked), nextState = now + kStateEvery;
        if (now >= nextFormat)
            changeFormat (locked), nextFormat = now + kFormatEvery;
        // Checks go round the instances in order. If the next one is being clicked, its state is
        // expected to differ from the record, so neither the counter nor the due time moves and
        // the same instance is tried again next turn.
        if (now >= nextCheck && (int) (checked % voices.size()) != locked)
            checkState (checked++ % voices.size()), nextCheck = now + kCheckEvery;
        if (withEditors)
            editors.step();
        summary.progress (std::chrono::duration<double> (now - start).count(), threads->totalBlocks());
        // Happens once: the memory readings taken here are the baseline for later growth, and the
        // process probe starts again from zero, so what the first blocks allocated does not count.
        if (! warm && now >= warmEnd)
        {
            warm = true;
            summary.residentWarm = residentBytes();
            summary.heapWarm = heapInUseBytes();
            resetProcessProbe();
        }
    }
    // Must come before the final checks: a click sequence under way ends with its values recorded,
    // or with a failure reported.
    editors.finish();
    if (withEditors && editors.windowsAfterFirstCycle() >= 0)
    {
        // Leaves time for the last editor's window to go. With 5 windows after the first cycle and
        // 7 now, 2 stayed behind; fewer than at first is no failure.
        pump (200);
        const int windowsLeft = test_support::countWindows() - editors.windowsAfterFirstCycle();
        if (windowsLeft > 0)
            summary.fail (std::to_string (windowsLeft) + " windows stayed behind after the editors closed");
    }

    // Every instance, after the last change.
    for (std::size_t i = 0; i < voices.size(); ++i)
        checkState (i);
    // Stopped only after the final checks, since settle() waits for new blocks and would time out
    // on every instance. The counts and times below are read once the threads have stopped.
    threads->stop();
    summary.residentEnd = residentBytes();
    summary.heapEnd = heapInUseBytes();
    // A run that ended before its warm-up has no baseline, so the end readings serve as both and
    // show no growth.
    if (! warm)
        summary.residentWarm = summary.residentEnd, summary.heapWarm = summary.heapEnd;

    const auto probe = processProbeCounts();
    summary.probeHits = probe.withoutEditor.total() + probe.withEditor.total();
    summary.probeNotes = "after warm-up, inside " + std::to_string (probe.calls) + " process calls, beyond the JUCE client's own: "
                         + std::to_string (probe.withoutEditor.allocations + probe.withoutEditor.releases)
                         + " allocations/releases and " + std::to_string (probe.withoutEditor.locks)
                         + " locks without an editor, " + std::to_string (probe.withEditor.allocations + probe.withEditor.releases)
                         + " allocations/releases and " + std::to_string (probe.withEditor.locks) + " locks with one";
    if (summary.probeHits != 0)
    {
        safety::printOffenders();
        summary.fail ("the plug-in allocated, freed or locked on the audio thread: " + summary.probeNotes);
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
