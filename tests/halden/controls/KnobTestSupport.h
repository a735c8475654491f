#pragma once

#include "halden/BaseProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace halden_test
{
/** The product's own processor, as a host would get it. */
inline std::unique_ptr<halden::BaseProcessor> makeSpoolwane()
{
    return std::unique_ptr<halden::BaseProcessor> (dynamic_cast<halden::BaseProcessor*> (createPluginFilter()));
}
} // namespace halden_test
