/*
 * Turns the batch inputs into a list of jobs, each with an input, an output under the output
 * folder and a seed. Folders are walked and sorted, single files are taken as they are, and both
 * go through one helper that derives the output path and seed from the relative path. A last pass
 * over the finished list refuses outputs that collide. Nothing is written to disk here.
 */
#include "BatchPlan.h"

#include "OutputFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace spoolwane::render
{

namespace fs = std::filesystem;

namespace
{

// The largest seed --seed N takes, plus one.
constexpr std::uint32_t kSeedRange = 1000000000u;

std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

// Skips names starting with a dot. The extension is compared with its dot and in lower case, so
// ".WAV" matches an entry ".wav".
bool isAudioFile (const fs::path& path)
{
    const auto& known = audioExtensions();
    const auto name = path.filename().string();
    return ! name.empty() && name[0] != '.'
           && std::find (known.begin(), known.end(), lowerCase (path.extension().string())) != known.end();
}

// Compares whole path components, so "/out2" is not inside "/out", while a folder counts as inside
// itself. Both paths must be canonical for this to hold.
bool isInside (const fs::path& path, const fs::path& folder)
{
    const auto [mismatch, end] = std::mismatch (folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch == folder.end();
}

} // namespace

std::uint32_t seedForPath (const std::string& relative)
{
    // FNV-1a: small, fixed, the same everywhere.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : relative)
        hash = (hash ^ c) * 16777619u;
    // Leaves 0 to 999999999, the range --seed accepts.
    return hash % kSeedRange;
}

std::string planBatch (const RenderOptions& options, std::vector<BatchJob>& jobs)
{
    std::error_code error;
    // The weak form also resolves a folder that does not exist yet.
    const auto outDir = fs::weakly_canonical (fs::absolute (options.outDir, error), error);

    const auto add = [&] (const fs::path& file, const fs::path& relative) {
        auto output = outDir / relative;
        if (! options.formatExtension.empty())
            output.replace_extension (options.formatExtension);
        // Taken before any change of extension, so choosing another --format keeps the seed.
        // Forward slashes make the hashed text the same on every platform.
        const auto relativeText = relative.generic_string();
        jobs.push_back ({ file.string(), output.string(), relativeText, seedForPath (relativeText) });
    };

    for (const auto& input : options.batchInputs)
    {
        const fs::path path (input);
        if (fs::is_directory (path, error))
        {
            std::vector<fs::path> found;
            const auto base = fs::weakly_canonical (fs::absolute (path), error);
            fs::recursive_directory_iterator walk (path, fs::directory_options::skip_permission_denied, error), end;
            if (error)
                return "cannot read input folder " + input + ": " + error.message();
            for (; walk != end; walk.increment (error))
            {
                if (error)
                    return "cannot read input folder " + input + ": " + error.message();
                // Outputs written inside an input folder are not inputs again.
                if (walk->is_directory() && isInside (fs::weakly_canonical (walk->path(), error), outDir))
                    walk.disable_recursion_pending();
                else if (walk->is_regular_file() && isAudioFile (walk->path()))
                    found.push_back (walk->path());
            }
            // Directory iteration has no defined order; sorting makes the job list repeatable.
            std::sort (found.begin(), found.end());
            for (const auto& file : found)
                add (file, fs::relative (fs::weakly_canonical (fs::absolute (file), error), base, error));
        }
        else if (fs::is_regular_file (path, error))
            add (path, path.filename());
        else
            return "input file not found: " + input;
    }

    if (jobs.empty())
        return "no audio files (" + audioExtensionList() + ") in the inputs";

    // Catches "kick.wav" and "kick.flac" in one folder once --format gives both the same
    // extension, and single files of equal name from different folders.
    std::map<std::string, std::string> byOutput;
    for (const auto& job : jobs)
    {
        const auto [at, isNew] = byOutput.emplace (job.output, job.input);
        if (! isNew)
            return "two inputs would write the same output " + job.output + ": " + at->second + " and " + job.input;
    }
    return {};
}

} // namespace spoolwane::render
