#include "StandardStreams.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace spoolwane::tools
{
void protectStandardStreams()
{
    std::signal (SIGPIPE, SIG_IGN);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl (fd, F_GETFD) < 0)
        {
            // open() returns the lowest free number, which is this one.
            const int placeholder = open ("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (placeholder >= 0 && placeholder != fd)
                close (placeholder);
        }
}
} // namespace spoolwane::tools
