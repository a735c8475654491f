#include "ReadableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spoolwane::tools
{
std::string whyUnreadable (const std::string& path, const char* what)
{
    // Opening is the only true test: permission bits, access lists and
    // read-only mounts all have their say, and root is judged as root.
    int error = 0;
    const int fd = open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        error = errno;
    else
    {
        struct stat info {};
        if (fstat (fd, &info) != 0)
            error = errno;
        else if (S_ISDIR (info.st_mode))
            error = EISDIR;
        close (fd);
    }
    if (error == 0)
        return {};
    const std::string noun (what);
    if (error == ENOENT)
        return noun + (noun.size() >= 5 && noun.compare (noun.size() - 5, 5, " file") == 0 ? "" : " file")
               + " not found: " + path;
    return "cannot open " + noun + " " + path + ": " + std::strerror (error);
}
} // namespace spoolwane::tools
