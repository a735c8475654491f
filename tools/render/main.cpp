// spoolwane-render: runs audio files through the Corvale Umberine processor,
// exactly as a host would, and writes the result as an audio file.

#include "RenderOptions.h"
#include "BatchRunner.h"
#include "InterruptCleanup.h"
#include "Renderer.h"
#include "StandardStreams.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// Only worth drawing when a person is watching and the job is not instant.
class ProgressBar
{
public:
    ProgressBar() : enabled (isatty (STDERR_FILENO) == 1), start (std::chrono::steady_clock::now()) {}

    ~ProgressBar()
    {
        if (drawn)
            std::fprintf (stderr, "\r%*s\r", juce::jmin (kWidth + 10, terminalColumns() - 1), "");
    }

    void update (double fraction)
    {
        if (! enabled)
            return;
        // A bar wider than the terminal wraps and floods it with lines.
        const int width = juce::jlimit (0, kWidth, terminalColumns() - 8);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (! drawn && elapsed < kDelay)
            return;
        const int percent = (int) (fraction * 100.0);
        if (drawn && percent == lastPercent)
            return;
        const int filled = (int) (fraction * width);
        if (width >= 4)
            std::fprintf (stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled,
                          "", percent);
        else
            std::fprintf (stderr, "\r%3d%%", percent);
        std::fflush (stderr);
        drawn = true;
        lastPercent = percent;
    }

private:
    static int terminalColumns()
    {
        winsize size {};
        return ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    }

    static constexpr int kWidth = 40;
    static constexpr std::chrono::milliseconds kDelay { 400 };
    bool enabled;
    bool drawn = false;
    int lastPercent = -1;
    std::chrono::steady_clock::time_point start;
};

} // namespace

int main (int argc, char** argv)
{
    using namespace spoolwane::render;
    spoolwane::tools::protectStandardStreams();

    const auto parsed = parseRenderOptions (argc, argv);
    if (! parsed.options)
    {
        std::cerr << "spoolwane-render: " << parsed.error << " (see --help)\n";
        return 2;
    }
    if (parsed.options->showHelp)
    {
        std::cout << renderUsage();
        return 0;
    }
    if (parsed.options->showVersion)
    {
        std::cout << "spoolwane-render " << JucePlugin_VersionString << " (" << JucePlugin_Manufacturer << ", "
                  << JucePlugin_Name << ")\n";
        return 0;
    }

    installInterruptCleanup();

    // Processors post work to the message thread; give them one.
    juce::ScopedJuceInitialiser_GUI juce;

    if (parsed.options->isBatch())
        return runBatch (*parsed.options);

    RenderResult result;
    {
        ProgressBar bar;
        result = runRenderJob (*parsed.options, [&bar] (double fraction) { bar.update (fraction); });
    }

    if (! result.error.empty())
    {
        std::cerr << "spoolwane-render: " << result.error << "\n";
        return 1;
    }
    // Standard output carries the audio itself when the output is "-".
    if (parsed.options->quiet)
        ;
    else if (parsed.options->outputPath == "-")
        std::cerr << result.summary;
    else
        std::cout << result.summary;
    if (! result.warning.empty())
        std::cerr << "spoolwane-render: warning: " << result.warning << "\n";
    if (! result.hint.empty())
        std::cerr << "spoolwane-render: hint: " << result.hint << "\n";
    // The file is written; a reader that went away does not undo that.
    return 0;
}
