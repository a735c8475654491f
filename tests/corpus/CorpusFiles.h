#pragma once

// The frozen 1.0.0 corpus as the tests read it: each saved file has a text
// beside it with the same name and the extension ".txt", one "id=value" per
// line ('#' starts a comment). Keys: a parameter ID (its plain value),
// "vary.<id>" (a Vary amount), "vary.rate" (the rate index), "preset",
// "presetName", "randomAmount", "editorScale", for user presets "name" and
// "category", for VST3 component states "bypass". Plain C++ and GoogleTest,
// so every host's test reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifndef SPOOLWANE_STATE_CORPUS
#error "SPOOLWANE_STATE_CORPUS must name tests/corpus/state-1.0.0"
#endif

namespace corpus
{

using Values = std::vector<std::pair<std::string, std::string>>;

inline std::filesystem::path root()
{
    return SPOOLWANE_STATE_CORPUS;
}

// Every file below `folder` ending in `extension`, sorted, so the cases and
// their names are the same on every run.
inline std::vector<std::filesystem::path> filesIn (const std::string& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it (root() / folder, error), end; ! error && it != end; it.increment (error))
        if (it->is_regular_file() && it->path().extension() == extension)
            found.push_back (it->path());
    std::sort (found.begin(), found.end());
    return found;
}

inline std::filesystem::path expectationsFor (const std::filesystem::path& file)
{
    auto text = file;
    return text.replace_extension (".txt");
}

// Empty when the file is missing or holds no value: the caller asserts on that.
inline Values readValues (const std::filesystem::path& text)
{
    Values values;
    std::ifstream in (text);
    for (std::string line; std::getline (in, line);)
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find ('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        values.emplace_back (line.substr (0, equals), line.substr (equals + 1));
    }
    return values;
}

// A test name from a file's path below the corpus: letters and digits only.
inline std::string caseName (const std::filesystem::path& file)
{
    std::string name;
    for (const char c : std::filesystem::relative (file, root()).replace_extension().string())
        name += std::isalnum ((unsigned char) c) != 0 ? c : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P.
inline std::string testName (const ::testing::TestParamInfo<std::filesystem::path>& info)
{
    return caseName (info.param);
}

inline bool isTextKey (const std::string& key)
{
    return key == "presetName" || key == "name" || key == "category";
}

// Checks every listed value against what the interface under test reported;
// a listed key it did not report fails. Numbers agree within 1e-4 (what the
// parameters' float normalisation keeps of a 0..100 range); texts exactly.
inline void expectRestored (const Values& expected, const std::map<std::string, std::string>& observed)
{
    ASSERT_FALSE (expected.empty()) << "no values listed";
    for (const auto& [key, value] : expected)
    {
        SCOPED_TRACE (key + "=" + value);
        const auto found = observed.find (key);
        ASSERT_NE (found, observed.end()) << key << " was not reported";
        if (isTextKey (key))
        {
            EXPECT_EQ (found->second, value);
            continue;
        }
        char* end = nullptr;
        const double actual = std::strtod (found->second.c_str(), &end);
        ASSERT_TRUE (end != found->second.c_str()) << "not a number: " << found->second;
        EXPECT_NEAR (actual, std::strtod (value.c_str(), nullptr), 1.0e-4);
    }
}

} // namespace corpus
