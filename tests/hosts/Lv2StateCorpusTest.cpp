// Sessions the 1.0.0 LV2 build saved through lilv, restored into this build
// as an LV2 host reopens a session: every listed value comes back, on the
// host's ports and in the plug-in's own state.

#include "CorpusFiles.h"
#include "Lv2CorpusValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lv2test;

// lv2/<case>/state.ttl, each with lv2/<case>.txt beside its folder.
std::vector<std::filesystem::path> sessions()
{
    std::vector<std::filesystem::path> found;
    for (const auto& file : corpus::filesIn ("lv2", ".ttl"))
        if (file.filename() == "state.ttl")
            found.push_back (file);
    return found;
}

struct StateDeleter
{
    void operator() (LilvState* s) const { lilv_state_free (s); }
};

class Lv2StateCorpus : public ::testing::TestWithParam<std::filesystem::path>
{
};

TEST_P (Lv2StateCorpus, RestoresEveryValue)
{
    auto folder = GetParam().parent_path();
    const auto expected = corpus::readValues (folder.replace_extension (".txt"));

    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();
    std::unique_ptr<LilvState, StateDeleter> saved (
        lilv_state_new_from_file (host.getWorld(), host.getMap(), nullptr, GetParam().c_str()));
    ASSERT_NE (saved, nullptr);
    host.restoreState (saved.get());
    // A block run with the restored ports must keep what was restored.
    runThrough (host, makeTone (kMaxBlock, kSampleRateHz), kMaxBlock);

    corpus::expectRestored (expected, corpusValues (host));
}

INSTANTIATE_TEST_SUITE_P (Saved100, Lv2StateCorpus, ::testing::ValuesIn (sessions()), corpus::testName);

} // namespace
