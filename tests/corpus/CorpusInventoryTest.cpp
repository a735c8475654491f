// The corpus is only a guard while it is whole: a saved file deleted or its
// list of values lost would quietly drop cases from the tests that load it.

#include "CorpusFiles.h"

#include <gtest/gtest.h>

namespace
{

struct Folder
{
    const char* name;
    const char* extension;
    std::size_t files;
};

// What version 1.0.0's corpus holds (tests/corpus/state-1.0.0/README.md).
constexpr Folder kFolders[] = {
    { "host", ".state", 18 },   { "vst3", ".vst3state", 3 }, { "renderer", ".state", 2 },
    { "presets", ".pqpreset", 4 }, { "lv2", ".ttl", 6 },      { "renders", ".f32", 10 },
};

TEST (CorpusInventory, EveryFileIsThereWithItsValues)
{
    for (const auto& folder : kFolders)
    {
        SCOPED_TRACE (folder.name);
        const auto files = corpus::filesIn (folder.name, folder.extension);
        EXPECT_EQ (files.size(), folder.files);
        for (const auto& file : files)
        {
            // Renders are compared as they are; an LV2 session's list sits
            // beside its folder.
            if (file.extension() == ".f32" || file.filename() == "manifest.ttl")
                continue;
            auto list = file.filename() == "state.ttl" ? file.parent_path() : file;
            EXPECT_FALSE (corpus::readValues (list.replace_extension (".txt")).empty()) << file;
        }
    }
}

} // namespace
