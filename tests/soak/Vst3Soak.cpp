// Sixty-four instances of the built VST3 bundle in one process, hosted by
// JUCE's VST3 hosting, processing on two audio threads while this thread (the
// message thread) opens and closes their editors, automates, picks programs,
// randomizes, undoes and redoes, saves and restores state and changes sample
// rate and block size. Exit code 0 when nothing went wrong, 1 when something
// did, 2 when the run could not start; one summary line on stdout.

#include "SoakOptions.h"
#include "SoakSummary.h"
#include "Vst3SoakSession.h"
#include "../support/X11Atoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif

namespace
{
// The bounded run CI makes.
constexpr double kDefaultSeconds = 100.0;

// Beyond what every instance may still grow by (measured at start: a full
// undo history and tape lines at 96 kHz), editors and JUCE's caches may add
// this much after warm-up. An editor that leaked 20 kB each time it closed
// would pass it within the thousands of cycles of an hour's run.
constexpr std::uint64_t kHeapSlackBytes = 16ull * 1024 * 1024;
} // namespace

int main (int argc, char** argv)
{
    const auto options = parseSoakOptions (argc, argv, kDefaultSeconds);
    if (! options.error.empty())
    {
        std::fprintf (stderr, "vst3 soak: %s\n", options.error.c_str());
        return 2;
    }
    const bool withEditors = std::getenv ("DISPLAY") != nullptr && test_support::keepWindowManagerAtoms();
    if (! withEditors)
        std::fprintf (stderr, "vst3 soak: no display, so no editors (run it under xvfb-run)\n");

    // User presets a randomize or program might touch land in a scratch home.
    std::string home = "/tmp/spoolwane-soak-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        return 2;
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DOCUMENTS_DIR");

    int result = 2;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        SoakSummary summary ("vst3");
        {
            Vst3SoakSession session (options, summary);
            std::string error;
            const char* bundle = std::getenv ("SPOOLWANE_VST3_UNDER_TEST");
            if (! session.load (bundle != nullptr && *bundle != 0 ? bundle : SPOOLWANE_VST3_BUNDLE, error))
                std::fprintf (stderr, "vst3 soak: %s\n", error.c_str());
            else
            {
                summary.heapGrowthBound = (std::uint64_t) options.instances * session.instanceGrowthBytes() + kHeapSlackBytes;
                summary.residentGrowthBound = summary.heapGrowthBound + kAllocatorSlackBytes;
                session.run (withEditors);
                result = -1;
            }
        }
        if (result == -1)
            result = summary.finish();
    }
    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
