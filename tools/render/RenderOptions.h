#pragma once

// Command-line options of spoolwane-render. Parsing is a pure function (no
// I/O, no exit) so it can be tested and fuzzed on its own; everything that
// needs the processor or the file system is checked later by the renderer.

#include "SettingText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spoolwane::render
{

// Hosts rarely go above a few thousand samples per block; 65536 leaves room
// for offline hosts while keeping the buffer at a sane size.
constexpr int kDefaultBlockSize = 512;
constexpr int kMaxBlockSize = 65536;
// Ten minutes of --tail outlasts any glide (at most 5 s) by far; more is a typo.
constexpr double kMaxTailSeconds = 600.0;
// Lossy quality on oggenc's scale: 0 smallest, 10 best.
constexpr double kMaxQuality = 10.0;

using tools::ParameterSetting;

// A setting applied at a time into the input, as a host's automation would:
// at the exact sample round (seconds x sample rate).
struct TimedSetting
{
    double seconds = 0.0;
    std::string timeText; // as written, for messages
    ParameterSetting setting;
};

// Many files at once: the workers never exceed this, whatever --jobs says.
constexpr int kMaxJobs = 64;

struct RenderOptions
{
    std::string inputPath;  // empty with --demo
    std::string outputPath; // empty when nothing is rendered

    // Batch mode (--out-dir): every input file or folder, rendered into outDir.
    std::vector<std::string> batchInputs;
    std::string outDir;
    std::string formatExtension; // --format: ".flac"; empty keeps each input's own (or names a pipe's)
    int jobs = 0;                // --jobs; 0: one per core
    bool skipExisting = false;
    bool quiet = false;

    // --seed: the engine's random sequence starts here instead of its fixed point.
    bool seedGiven = false;
    std::uint32_t seed = 0;
    bool seedPerFile = false; // --seed per-file: from each file's path relative to its input folder
    bool demo = false;
    bool floatOutput = false;
    std::string bits;            // --bits: "16", "24", "32" or "float"; empty for the format's default
    bool noDither = false;       // --no-dither: plain rounding when reducing to 16 bits
    double quality = -1.0;       // --quality 0..10 for lossy outputs; below 0 for the default
    bool stripMetadata = false;  // --strip-metadata: the input's bext, texts and cues stay behind
    bool keepLatency = false;
    bool allowTruncated = false; // render what a cut-short input holds instead of refusing it
    bool listPresets = false;
    bool showHelp = false;
    bool showVersion = false;
    int blockSize = kDefaultBlockSize;
    double tailSeconds = 0.0; // --tail: silence rendered past the input, trimmed back while it stays silent
    std::vector<ParameterSetting> settings; // in command-line order
    std::vector<TimedSetting> automation;   // --at, in command-line order
    std::string presetName;
    std::string statePath;
    std::string saveStatePath;
    std::string savePresetName; // --save-preset: a user preset the plug-in lists
    std::string presetCategory; // --category: its sub-folder; empty for the preset folder itself

    bool rendersAudio() const noexcept { return ! outputPath.empty(); }
    bool isBatch() const noexcept { return ! outDir.empty(); }
};

struct ParseResult
{
    std::optional<RenderOptions> options; // set on success
    std::string error;                    // one line, set on failure
};

// `args` are the arguments after the program name.
ParseResult parseRenderOptions (const std::vector<std::string>& args);
ParseResult parseRenderOptions (int argc, const char* const* argv);

std::string renderUsage();

} // namespace spoolwane::render
