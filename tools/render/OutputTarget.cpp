/*
 * Decides whether a path may be replaced by renaming a finished file over it, and gives paths one
 * spelling for comparison. resolveOutputTarget follows a link first, then examines the file it
 * found, then that file's folder. It only looks and creates nothing, so its answer describes the
 * moment of the call.
 */
#include "OutputTarget.h"

#include "pq/files/ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace spoolwane::render
{

std::string canonicalPath (const juce::File& file)
{
    // realpath with a null buffer allocates its result, which has to be released with free. It
    // fails for a file that does not exist, hence the second attempt through the folder; if that
    // fails too, the path comes back unresolved.
    if (char* real = realpath (file.getFullPathName().toRawUTF8(), nullptr))
    {
        std::string result (real);
        std::free (real);
        return result;
    }
    if (char* realParent = realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), nullptr))
    {
        std::string result = std::string (realParent) + "/" + file.getFileName().toStdString();
        std::free (realParent);
        return result;
    }
    return file.getFullPathName().toStdString();
}

std::string resolveOutputTarget (const juce::File& requested, const char* what, OutputTarget& target)
{
    const auto path = requested.getFullPathName().toStdString();
    target.requested = requested;
    target.real = requested;

    struct stat linkInfo {};
    // lstat looks at the link itself, where stat would follow it and hide that it is one.
    if (lstat (path.c_str(), &linkInfo) == 0 && S_ISLNK (linkInfo.st_mode))
    {
        char* resolved = realpath (path.c_str(), nullptr);
        if (resolved == nullptr)
            return std::string (what) + " is a symbolic link to nowhere: " + path;
        target.real = juce::File (juce::String (resolved));
        std::free (resolved);
    }

    const auto realPath = target.real.getFullPathName().toStdString();
    struct stat info {};
    if (stat (realPath.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return std::string (what) + " is a folder: " + path;
        // A rename would replace a device, FIFO or socket with a plain file.
        if (! S_ISREG (info.st_mode))
            return std::string (what) + " is not a regular file (a device, FIFO or socket); refusing to replace it: " + path;
        // A rename in a writable folder would replace it anyway; cp and sox refuse.
        if (pq::ReplacementFile::isReadOnly (target.real))
            return std::string (what) + " is read-only: " + path;
    }
    else if (errno != ENOENT)
        return std::string (what) + " cannot be examined: " + path + ": " + std::strerror (errno);

    // The folder of the real file, not of the link, since the temporary file is made and renamed
    // there. Adding an entry to a folder takes both write and search permission.
    const auto folder = target.real.getParentDirectory().getFullPathName().toStdString();
    if (! target.real.getParentDirectory().isDirectory())
        return std::string (what) + " folder does not exist: " + folder;
    // Found now, before a state or anything else is written, not at the end.
    if (access (folder.c_str(), W_OK | X_OK) != 0)
        return std::string (what) + " folder is not writable: " + folder + ": " + std::strerror (errno);
    return {};
}

} // namespace spoolwane::render
