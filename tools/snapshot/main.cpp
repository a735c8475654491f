// spoolwane-snapshot: draws the Corvale Umberine editor, after real audio has
// run through the processor, or the machine profiles' responses, into a PNG.

#include "SnapshotJob.h"
#include "SnapshotOptions.h"
#include "StandardStreams.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    using namespace spoolwane::snapshot;
    spoolwane::tools::protectStandardStreams();

    const auto parsed = parseSnapshotOptions (argc, argv);
    if (! parsed.options)
    {
        std::cerr << "spoolwane-snapshot: " << parsed.error << " (see --help)\n";
        return 2;
    }
    if (parsed.options->showHelp)
    {
        std::cout << snapshotUsage();
        return 0;
    }
    if (parsed.options->showVersion)
    {
        std::cout << "spoolwane-snapshot " << JucePlugin_VersionString << " (" << JucePlugin_Manufacturer << ", "
                  << JucePlugin_Name << ")\n";
        return 0;
    }

    // Processors and editors post work to the message thread; give them one.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto result = runSnapshotJob (*parsed.options);
    if (! result.error.empty())
    {
        std::cerr << "spoolwane-snapshot: " << result.error << "\n";
        return 1;
    }
    std::cout << result.summary;
    return 0;
}
