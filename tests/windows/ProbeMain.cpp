// spoolwane_vst3_probe: loads the VST3 bundle through the bare SDK host in
// Vst3Plugin and checks or records what a host sees. The same source runs
// natively on Linux and, cross-compiled, under Wine, so each platform's
// answers can be compared with the other's (see scripts/test-windows.sh).
//
//   describe BUNDLE OUT.txt          identity, parameters, programs, latencies
//   render BUNDLE PROGRAM OUT.f32 [REF.f32 TOLERANCE]
//   save-state BUNDLE OUT.state      state after a known set of changes
//   load-state BUNDLE IN.state       restores it, checks values and bytes
//   editor BUNDLE [OUT.bmp]          Windows only: opens and closes the editor

#include "EditorCheck.h"
#include "Vst3Plugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace Steinberg;

namespace
{

// Also the maximum block size given to start, so the buffers handed to process are never longer
// than the plug-in was told.
constexpr int kBlockSize = 512;
// The phasor constants in render are worked out for this rate; another value here would shift the
// tones.
constexpr double kRenderRateHz = 48000.0;
// 94 blocks of 512 make 48128 frames, or 385024 bytes of stereo floats. A different length makes
// older reference renders fail the length check.
constexpr int kRenderBlocks = 94; // about a second: wow has swung through a cycle
constexpr int kProductParameters = 13;
constexpr int kPrograms = 10;

// Shared by the commands in this namespace: a failed check adds to it and they return 0 only if it
// is still zero at the end, so one failure does not stop the checks after it.
int failures = 0;

void check (bool ok, const std::string& what)
{
    std::cout << (ok ? "ok   " : "FAIL ") << what << "\n";
    if (! ok)
        ++failures;
}

bool isWrapperParameter (const std::string& title) { return title == "Bypass" || title == "Program"; }

bool writeFile (const std::string& path, const std::vector<char>& bytes)
{
    // Binary mode keeps Windows from expanding line-feed bytes in states and renders. If the path
    // cannot be opened the stream is in a failed state and the result is false.
    std::ofstream out (path, std::ios::binary);
    out.write (bytes.data(), (std::streamsize) bytes.size());
    return out.good();
}

// A file that cannot be opened comes back empty, which the callers catch by checking for an empty
// state or a wrong length.
std::vector<char> readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// A class ID as its four 32-bit words: Windows keeps the bytes in COM's
// order, other platforms do not, but the words are the same everywhere.
std::string hex (const TUID id)
{
    const auto fuid = FUID::fromTUID (id);
    char text[40];
    std::snprintf (text, sizeof text, "%08X%08X%08X%08X", (unsigned) fuid.getLong1(), (unsigned) fuid.getLong2(),
                   (unsigned) fuid.getLong3(), (unsigned) fuid.getLong4());
    return text;
}

//==============================================================================
int describe (IPluginFactory2& factory, probe::Plugin& plugin, const std::string& outPath)
{
    // Collects the whole description first, so the console and the file get the same text and
    // check lines do not mix into it.
    std::ostringstream text;

    PFactoryInfo factoryInfo {};
    factory.getFactoryInfo (&factoryInfo);
    text << "vendor: " << factoryInfo.vendor << "\nurl: " << factoryInfo.url << "\nemail: " << factoryInfo.email << "\n";
    check (std::string (factoryInfo.vendor) == "Corvale Audio", "factory vendor is Corvale Audio");

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        // Cleared for each class, so a call that fails leaves empty strings instead of the
        // previous class's.
        PClassInfo2 info {};
        factory.getClassInfo2 (i, &info);
        text << "class: " << info.name << " | " << info.category << " | " << info.subCategories << " | "
             << info.vendor << " | " << info.version << " | " << info.sdkVersion << " | " << hex (info.cid) << "\n";
        if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            check (std::string (info.name) == "Corvale Umberine", "effect class is named Corvale Umberine");
            check (std::string (info.subCategories).find ("Fx") != std::string::npos, "effect class is in category Fx");
            check (std::string (info.version) == SPOOLWANE_PROJECT_VERSION,
                   std::string ("effect class version is ") + SPOOLWANE_PROJECT_VERSION);
        }
    }

    auto& controller = plugin.getController();
    int productCount = 0;
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (i, info);
        Vst::String128 defaultText {};
        controller.getParamStringByValue (info.id, info.defaultNormalizedValue, defaultText);
        char normalised[32];
        std::snprintf (normalised, sizeof normalised, "%.6f", info.defaultNormalizedValue);
        const auto title = probe::toUtf8 (info.title);
        text << "parameter " << i << ": " << title << " | " << probe::toUtf8 (info.units) << " | steps "
             << info.stepCount << " | default " << normalised << " \"" << probe::toUtf8 (defaultText) << "\"\n";
        if (! isWrapperParameter (title))
            ++productCount;
    }
    check (productCount == kProductParameters, "13 parameters besides bypass and program (found "
                                                   + std::to_string (productCount) + ")");

    Vst::IUnitInfo* units = nullptr;
    int programCount = 0;
    // Without the unit interface the count stays 0 and the program check below fails. Success
    // hands over a reference, hence the release after the loop.
    if (controller.queryInterface (Vst::IUnitInfo::iid, (void**) &units) == kResultOk && units != nullptr)
    {
        for (int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Vst::ProgramListInfo info {};
            units->getProgramListInfo (list, info);
            programCount += info.programCount;
            for (int32 p = 0; p < info.programCount; ++p)
            {
                Vst::String128 name {};
                units->getProgramName (info.id, p, name);
                text << "program " << p << ": " << probe::toUtf8 (name) << "\n";
            }
        }
        units->release();
    }
    check (programCount == kPrograms, "ten programs (found " + std::to_string (programCount) + ")");

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Latency is asked for between start and stop, since the rate only takes effect through
        // start. The expected figure is 8 ms rounded to whole samples: 352.8 becomes 353 at 44100
        // Hz, then 384 and 768.
        plugin.start (rate, kBlockSize);
        const auto latency = (long) plugin.getProcessor().getLatencySamples();
        plugin.stop();
        text << "latency at " << (long) rate << " Hz: " << latency << "\n";
        check (latency == std::lround (0.008 * rate), "latency at " + std::to_string ((long) rate) + " Hz is "
                                                          + std::to_string (latency) + " samples");
    }

    const auto s = text.str();
    std::cout << s;
    check (writeFile (outPath, { s.begin(), s.end() }), "description written to " + outPath);
    return failures == 0 ? 0 : 1;
}

//==============================================================================
// Three sines, made by rotating phasors so both platforms feed identical
// samples (no maths library involved).
struct Phasor
{
    // c and s are the cosine and sine of the angle per sample; x and y are the point on the unit
    // circle being turned, starting at angle zero.
    double c, s, x = 1.0, y = 0.0;
    double next()
    {
        // The old x is needed once more for y, so the new one waits in nx. The first call returns
        // s, one step past zero.
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        return y;
    }
};

int render (probe::Plugin& plugin, int program, const std::string& outPath, const char* refPath, double tolerance)
{
    // A host picks a program through the controller's program-change parameter.
    const auto programId = plugin.findParameter ("Program");
    check (programId >= 0 && program >= 0 && program < kPrograms, "program " + std::to_string (program) + " can be chosen");
    // Programs spread evenly over 0 to 1: program 3 of ten is 3 / 9 = 0.333, and program 9 is
    // exactly 1.
    if (programId >= 0)
        plugin.getController().setParamNormalized ((Vst::ParamID) programId, program / (double) (kPrograms - 1));

    Phasor low { 0.9995853681937397, 0.02879395236826347 };   // 220 Hz at 48 kHz
    Phasor mid { 0.999067159027095, 0.04318346620559032 };    // 330 Hz
    Phasor high { 0.916187957117136, 0.40074883310314097 };   // 3150 Hz

    check (plugin.start (kRenderRateHz, kBlockSize), "processing set up at 48 kHz");
    std::vector<float> interleaved, input;
    std::vector<float> left (kBlockSize), right (kBlockSize);
    bool processed = true;
    for (int block = 0; block < kRenderBlocks; ++block)
    {
        for (int i = 0; i < kBlockSize; ++i)
        {
            // Taken once per frame because both channels share it, with opposite signs; a second
            // next would double its pitch. The first frame comes to 0.0545 left and -0.0228 right.
            const double h = high.next();
            left[(size_t) i] = (float) (0.5 * low.next() + 0.1 * h);
            right[(size_t) i] = (float) (0.4 * mid.next() - 0.1 * h);
            // Kept because process overwrites left and right with the output.
            input.push_back (left[(size_t) i]);
            input.push_back (right[(size_t) i]);
        }
        // process stands on the left of && so that it still runs after a block has failed; the
        // other way round, the remaining blocks would be skipped.
        processed = plugin.process (left.data(), right.data(), kBlockSize, nullptr) && processed;
        for (int i = 0; i < kBlockSize; ++i)
        {
            interleaved.push_back (left[(size_t) i]);
            interleaved.push_back (right[(size_t) i]);
        }
    }
    plugin.stop();
    check (processed, "every block processed");

    double peak = 0.0;
    bool finite = true;
    for (auto v : interleaved)
    {
        // The separate flag is needed because std::max keeps the old peak when v is not a number,
        // so the peak alone would hide it.
        finite = finite && std::isfinite (v);
        peak = std::max (peak, (double) std::abs (v));
    }
    check (finite && peak > 0.01, "output is finite and not silent (peak " + std::to_string (peak) + ")");
    // A host that leaves the buses switched off gets the input back untouched.
    double changed = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        changed = std::max (changed, (double) std::abs (interleaved[i] - input[i]));
    check (changed > 0.01, "the output is not the input passed through");

    const auto* bytes = reinterpret_cast<const char*> (interleaved.data());
    check (writeFile (outPath, { bytes, bytes + interleaved.size() * sizeof (float) }), "render written to " + outPath);

    if (refPath != nullptr)
    {
        const auto ref = readFile (refPath);
        // The comparison below indexes the reference by the render's length, so it runs only when
        // the sizes agree. A missing reference reads as empty and fails here.
        check (ref.size() == interleaved.size() * sizeof (float), std::string ("reference ") + refPath + " has the same length");
        if (ref.size() == interleaved.size() * sizeof (float))
        {
            const auto* r = reinterpret_cast<const float*> (ref.data());
            double largest = 0.0;
            size_t where = 0, beyondLastBits = 0;
            for (size_t i = 0; i < interleaved.size(); ++i)
            {
                const double d = std::abs ((double) interleaved[i] - (double) r[i]);
                beyondLastBits += d > 1.0e-6 ? 1 : 0;
                if (d > largest)
                {
                    largest = d;
                    where = i;
                }
            }
            char line[300];
            // Samples alternate left and right, so index 5 is frame 2, channel 1. A largest
            // difference of 0.001 prints as -60.0 dBFS; zero has no logarithm and prints as
            // -999.0.
            std::snprintf (line, sizeof line,
                           "largest difference from the reference %.3g (%.1f dBFS) at frame %zu, channel %zu; "
                           "%zu of %zu samples differ by more than 1e-6; tolerance %.3g",
                           largest, largest > 0.0 ? 20.0 * std::log10 (largest) : -999.0, where / 2, where % 2,
                           beyondLastBits, interleaved.size(), tolerance);
            check (largest <= tolerance, line);
        }
    }
    return failures == 0 ? 0 : 1;
}

//==============================================================================
// Parameter changes a saved state carries, by title, as normalised values.
struct StateChange
{
    const char* title;
    double normalised;
};

// Both saveState and loadState walk this table, so editing a value here makes state files saved
// earlier fail the value checks.
constexpr StateChange kStateChanges[] {
    { "Wow", 0.5 },
    { "Drive", 0.8 },
    { "Profile", 3.0 / 7.0 },
    { "Start/Stop", 0.0 },
    { "Crush", 0.25 },
    { "Mix", 0.6 },
};

int saveState (probe::Plugin& plugin, const std::string& outPath)
{
    probe::ParameterChanges changes;
    for (const auto& c : kStateChanges)
    {
        const auto id = plugin.findParameter (c.title);
        check (id >= 0, std::string ("parameter ") + c.title + " found");
        if (id >= 0)
            changes.add ((Vst::ParamID) id, c.normalised);
    }

    std::vector<float> left (kBlockSize, 0.0f), right (kBlockSize, 0.0f);
    // The changes travel to the plug-in as part of a processed block, so one silent block is run
    // before the state is taken.
    plugin.start (kRenderRateHz, kBlockSize);
    check (plugin.process (left.data(), right.data(), kBlockSize, &changes), "changes processed");
    plugin.stop();

    const auto state = plugin.saveState();
    check (! state.empty(), "state saved (" + std::to_string (state.size()) + " bytes)");
    check (writeFile (outPath, state), "state written to " + outPath);
    return failures == 0 ? 0 : 1;
}

int loadState (probe::Plugin& plugin, const std::string& inPath)
{
    const auto state = readFile (inPath);
    check (! state.empty(), "state read from " + inPath);
    check (plugin.restoreState (state), "state restored");

    for (const auto& c : kStateChanges)
    {
        const auto id = plugin.findParameter (c.title);
        // The -1 for a missing parameter cannot match, since the saved values lie between 0 and 1;
        // even for a saved 0.0 the difference is 1.
        const double value = id >= 0 ? plugin.getController().getParamNormalized ((Vst::ParamID) id) : -1.0;
        check (std::abs (value - c.normalised) < 1.0e-4,
               std::string (c.title) + " restored as " + std::to_string (value) + " (saved " + std::to_string (c.normalised) + ")");
    }

    // Comparing bytes catches what the value checks miss: anything in the state outside the six
    // listed parameters.
    check (plugin.saveState() == state, "saving again gives the same bytes");
    return failures == 0 ? 0 : 1;
}

int usage()
{
    std::cerr << "usage: spoolwane_vst3_probe describe|render|save-state|load-state|editor BUNDLE [ARGS]\n";
    return 2;
}

} // namespace

// Exit codes: 0 when the checks pass, 1 when one fails or the plug-in does not load, 2 for wrong
// arguments. The bundle is loaded before the command name is looked at, so a bad bundle is
// reported ahead of a misspelt command.
int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string command = argv[1];

    probe::Module module (argv[2]);
    if (module.factory() == nullptr)
    {
        std::cerr << "FAIL " << module.error() << "\n";
        return 1;
    }

    int result = 2;
    {
        // Declared after module, and in its own scope, so the plugin is gone before the library
        // holding its code is unloaded.
        probe::Plugin plugin (*module.factory());
        if (! plugin.isValid())
        {
            std::cerr << "FAIL " << plugin.error() << "\n";
            return 1;
        }

        // Each command accepts exact argument counts; render takes a reference and its tolerance
        // together or neither.
        if (command == "describe" && argc == 4)
            result = describe (*module.factory(), plugin, argv[3]);
        else if (command == "render" && (argc == 5 || argc == 7))
            result = render (plugin, std::atoi (argv[3]), argv[4], argc == 7 ? argv[5] : nullptr, argc == 7 ? std::atof (argv[6]) : 0.0);
        else if (command == "save-state" && argc == 4)
            result = saveState (plugin, argv[3]);
        else if (command == "load-state" && argc == 4)
            result = loadState (plugin, argv[3]);
        else if (command == "editor" && (argc == 3 || argc == 4))
            result = probe::checkEditor (plugin.getController(), argc == 4 ? argv[3] : nullptr);
        else
            return usage();
    }
    return result;
}
