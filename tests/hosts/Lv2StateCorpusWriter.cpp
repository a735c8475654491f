// How the LV2 part of the 1.0.0 state corpus was made; never run it to make a
// failing test pass (tests/corpus/make-corpus.sh runs it once).
//
//   lv2-state-corpus-writer DIR
//
// Each case is an instance of the built bundle driven as an LV2 host drives
// it, saved through lilv's state API into DIR/<case>/ (state.ttl and
// manifest.ttl), with DIR/<case>.txt listing the values it restores to.

#include "Lv2CorpusValues.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace
{

using namespace lv2test;

struct Case
{
    const char* name;
    const char* heading;
    std::function<bool (Lv2Host&)> setUp;
};

bool restorePreset (Lv2Host& host, const char* label)
{
    LilvState* preset = host.loadPreset (label);
    host.restoreState (preset);
    lilv_state_free (preset);
    return preset != nullptr;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> list {
        { "default", "a fresh instance, saved as it came", [] (Lv2Host&) { return true; } },
        { "preset-pocket-memo", "the factory preset \"Pocket Memo\" picked from the host's list",
          [] (Lv2Host& host) { return restorePreset (host, "Pocket Memo"); } },
        { "edited-ports", "\"Chewed Tape\", then every kind of port set by the host",
          [] (Lv2Host& host) {
              return restorePreset (host, "Chewed Tape") && host.setControl ("wow", 12.5f) && host.setControl ("profile", 5.0f)
                     && host.setControl ("running", 0.0f) && host.setControl ("time", 4.25f) && host.setControl ("mix", 64.0f)
                     && host.setControl ("output", -3.5f);
          } },
    };
    return list;
}

// Five decimals: what a person reads, far finer than the tests' 1e-4.
std::string rounded (const std::string& text, bool isText)
{
    if (isText)
        return text;
    char out[40];
    std::snprintf (out, sizeof out, "%.9g", std::round (std::stod (text) * 1.0e5) / 1.0e5 + 0.0);
    return out;
}

bool writeCase (const Case& c, const std::string& dir)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    if (! host.isLoaded() || ! c.setUp (host))
        return false;
    // A block, as a playing host runs before it saves.
    runThrough (host, makeTone (kMaxBlock, kSampleRateHz), kMaxBlock);

    LilvState* state = host.saveState();
    if (state == nullptr)
        return false;
    lilv_state_set_label (state, c.heading);
    const std::string caseDir = dir + "/" + c.name;
    const int saved = lilv_state_save (host.getWorld(), host.getMap(), host.getUnmap(), state, nullptr, caseDir.c_str(), "state.ttl");
    lilv_state_free (state);

    std::ofstream text (dir + "/" + c.name + ".txt");
    text << "# " << c.heading << "\n";
    for (const auto& [key, value] : corpusValues (host))
        text << key << "=" << rounded (value, key == "presetName") << "\n";
    return saved == 0 && text.good();
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: lv2-state-corpus-writer DIR\n";
        return 2;
    }
    bool ok = true;
    for (const auto& c : cases())
        if (! writeCase (c, argv[1]))
        {
            std::cerr << "could not write " << c.name << "\n";
            ok = false;
        }
    return ok ? 0 : 1;
}
