#pragma once

#include <string>
#include <vector>

namespace spoolwane::lv2ttl
{

// A factory program as a preset: its name and every parameter's plain value
// in table order.
struct ProgramValues
{
    std::string name;
    std::vector<float> values;
};

struct BundleFacts
{
    std::string binaryFileName; // "libCorvale Umberine.so"
    int majorVersion = 0, minorVersion = 0, microVersion = 0;
    std::vector<ProgramValues> programs;
};

// The bundle's four files, generated from the parameter table, the port
// layout and the factory programs.
std::string makeManifest (const BundleFacts& facts);
std::string makePluginDescription (const BundleFacts& facts);
std::string makeUiDescription();
std::string makePresets (const BundleFacts& facts);

} // namespace spoolwane::lv2ttl
