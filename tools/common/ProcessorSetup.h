#pragma once

// Puts a freshly created processor into the sound the command line asks
// for: saved state, then preset, then individual parameters. Every check
// happens here, before any file is written.

#include "SettingText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace spoolwane::tools
{

// Reads and checks a saved state block: the processor ignores a bad block
// without a word, so a typo in --state would otherwise render the defaults.
// Returns an empty string when `file` holds a usable state, else the reason.
std::string loadStateBlock (const juce::File& file, juce::MemoryBlock& block);

// The sound a command line asks for; paths are relative to the working folder.
struct SoundSettings
{
    std::string statePath;                  // --state, may be empty
    std::string presetName;                 // --preset, may be empty
    std::vector<ParameterSetting> settings; // every --set, in command-line order
};

// Applies --state, --preset and every --set in that order. Returns an empty
// string on success, else a one-line reason.
std::string configureProcessor (juce::AudioProcessor& processor, const SoundSettings& sound);

// Sets one parameter from its plain-unit text. Returns an empty string on
// success, else a one-line reason naming the valid IDs or range.
std::string applySetting (juce::AudioProcessor& processor, const ParameterSetting& setting);

// Whether a factory program has `name` (in any letter case): --preset picks
// it before any user preset of that name.
bool isFactoryPresetName (juce::AudioProcessor& processor, const std::string& name);

// Factory programs and user presets, one per line, for --list-presets: a user
// preset that cannot be read or that shares a factory name says so.
std::string describePresets (juce::AudioProcessor& processor);

} // namespace spoolwane::tools
