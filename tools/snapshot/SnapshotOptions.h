#pragma once

// Command-line options of spoolwane-snapshot. Parsing is a pure function (no
// I/O, no exit), like the renderer's, so it is tested as a table; what needs
// the processor or the file system is checked by the job before anything is
// written.

#include "SettingText.h"

#include <optional>
#include <string>
#include <vector>

namespace spoolwane::snapshot
{

inline constexpr double kDefaultSeconds = 4.0;
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 4.0f;

struct SnapshotOptions
{
    std::string outputPath;   // a .png file
    bool profiles = false;    // the profile response plot instead of the editor
    float scale = 1.0f;       // physical pixels per natural pixel
    double seconds = kDefaultSeconds;     // demo audio played before the picture
    std::optional<double> stopAt;         // the motor is switched off here, in seconds
    std::vector<tools::ParameterSetting> settings; // in command-line order
    std::string presetName;
    std::string statePath;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult
{
    std::optional<SnapshotOptions> options; // set on success
    std::string error;                      // one line, set on failure
};

// `args` are the arguments after the program name.
ParseResult parseSnapshotOptions (const std::vector<std::string>& args);
ParseResult parseSnapshotOptions (int argc, const char* const* argv);

std::string snapshotUsage();

} // namespace spoolwane::snapshot
