/*
 * Runs a program as a child process with a chosen environment, waits for it to end and returns its
 * exit code with the text it wrote. The runProcess overloads only fill in what the caller left
 * out, and runChild does the work. It prepares arguments, environment and output files, then
 * forks. The child redirects its streams and applies the requested restrictions before execve,
 * while the parent waits and may send one signal. The captured text is read back after the wait.
 */
#include "RunProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// The child's duplicated descriptor shares its file offset with this one, so the position is at
// the end of what was written until it is rewound.
std::string readAll (FILE* file)
{
    std::string text;
    std::rewind (file);
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread (chunk, 1, sizeof (chunk), file)) > 0)
        text.append (chunk, n);
    return text;
}

ProcessResult runChild (const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment, const Interruption& interruption,
                        const ChildSetup& setup);

} // namespace

ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment)
{
    // An empty condition means no signal is ever sent and the wait simply blocks.
    return runProcess (program, args, extraEnvironment, Interruption { 0, {} });
}

ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment, const Interruption& interruption)
{
    return runChild (program, args, extraEnvironment, interruption, {});
}

ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment, const ChildSetup& setup)
{
    return runChild (program, args, extraEnvironment, Interruption { 0, {} }, setup);
}

namespace
{
ProcessResult runChild (const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment, const Interruption& interruption,
                        const ChildSetup& setup)
{
    ProcessResult result;

    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    argv.push_back (const_cast<char*> (program.c_str()));
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // The equals sign is kept in the name, so an extra "HOME=/x" displaces the inherited
        // "HOME=" entry but not one starting "HOMEPAGE=".
        const auto name = entry.substr (0, entry.find ('=') + 1);
        bool replaced = false;
        for (const auto& extra : extraEnvironment)
            replaced = replaced || extra.rfind (name, 0) == 0;
        if (! replaced)
            envStrings.push_back (entry);
    }
    envStrings.insert (envStrings.end(), extraEnvironment.begin(), extraEnvironment.end());
    // Pointers are taken only once envStrings is complete, since a growing vector moves its
    // strings.
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // Unlinked temporary files: no pipe can fill up and block the child.
    FILE* outFile = std::tmpfile();
    FILE* errFile = std::tmpfile();
    if (outFile == nullptr || errFile == nullptr)
        return result;
    // A pipe with no reader: writing to it raises SIGPIPE or fails with EPIPE.
    int deadPipe[2] = { -1, -1 };
    if (setup.readersGone && pipe (deadPipe) != 0)
        return result;
    // Closed before the fork so that neither process holds a read end.
    if (setup.readersGone)
        close (deadPipe[0]);

    const pid_t pid = fork();
    if (pid == 0)
    {
        const int devNull = open ("/dev/null", O_RDONLY);
        dup2 (devNull, STDIN_FILENO);
        dup2 (setup.readersGone ? deadPipe[1] : fileno (outFile), STDOUT_FILENO);
        dup2 (setup.readersGone ? deadPipe[1] : fileno (errFile), STDERR_FILENO);
        // At its default action SIGXFSZ would kill the child at the limit. Ignored, it lets the
        // write fail with EFBIG, which the program can report. Zero means no limit.
        if (setup.fileSizeLimitBytes > 0)
        {
            // An ignored signal stays ignored across execve.
            signal (SIGXFSZ, SIG_IGN);
            const rlimit limit { (rlim_t) setup.fileSizeLimitBytes, (rlim_t) setup.fileSizeLimitBytes };
            if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
                _exit (126);
        }
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. A run that is not root to begin with stays as it is.
        if (setup.unprivileged && geteuid() == 0
            && (setgroups (0, nullptr) != 0 || setgid (kNobodyId) != 0 || setuid (kNobodyId) != 0))
            _exit (126);
        execve (program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the flushing of stdio buffers copied from
        // the parent.
        _exit (127);
    }
    if (setup.readersGone)
        close (deadPipe[1]);

    if (pid > 0)
    {
        int status = 0;
        pid_t waited = -1;
        bool signalled = false;
        for (;;)
        {
            // With a condition to watch, waitpid returns 0 while the child runs and the loop polls
            // about every 2 ms. Without one it blocks and does not return 0, so the empty
            // condition is not called.
            waited = waitpid (pid, &status, interruption.when ? WNOHANG : 0);
            if (waited == 0 && ! signalled && interruption.when (pid))
            {
                // The child has not been reaped at this point, so the pid still belongs to it even
                // if it has just exited.
                kill (pid, interruption.signalNumber);
                signalled = true;
            }
            if (waited == 0)
                usleep (2000);
            else if (! (waited < 0 && errno == EINTR))
                break;
        }
        // A child killed by a signal gives -1, while one that catches SIGINT and exits with 130
        // gives 130.
        result.exitCode = waited == pid && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    result.out = readAll (outFile);
    result.err = readAll (errFile);
    std::fclose (outFile);
    std::fclose (errFile);
    return result;
}
} // namespace
