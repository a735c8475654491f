#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a program to completion with no shell in between, capturing what it
// printed on each stream. `extraEnvironment` entries ("NAME=value") are added
// to (or replace in) the current environment.
struct ProcessResult
{
    int exitCode = -1; // -1 when the program could not be started or was killed
    std::string out, err;
};

ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment = {});

// As above, and sends `signalNumber` to the program once `when` (given the
// program's process ID) first returns true, polled every few milliseconds
// while the program runs, as a user pressing Ctrl-C would.
struct Interruption
{
    int signalNumber;
    std::function<bool (int pid)> when;
};
ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment, const Interruption& interruption);

// What the program meets as a user would, set up in the child before it starts.
struct ChildSetup
{
    // A file-size limit (RLIMIT_FSIZE) with SIGXFSZ ignored, so a write past
    // it fails with "File too large" as a write to a full disk fails; 0: none.
    long long fileSizeLimitBytes = 0;
    // Run as the unprivileged user "nobody" when the tests run as root (CI
    // does); an unprivileged test user is kept as it is.
    bool unprivileged = false;
    // Standard output and error are pipes whose reader has already gone, as
    // in `program | true` once `true` has exited.
    bool readersGone = false;
};
ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment, const ChildSetup& setup);

// The user ID "nobody" has, which unprivileged children run as under root.
constexpr int kNobodyId = 65534;
