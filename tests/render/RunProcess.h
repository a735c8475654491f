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

// As above, and sends `signalNumber` to the program once `when` first returns
// true (polled every few milliseconds while the program runs), as a user
// pressing Ctrl-C would.
struct Interruption
{
    int signalNumber;
    std::function<bool()> when;
};
ProcessResult runProcess (const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnvironment, const Interruption& interruption);
