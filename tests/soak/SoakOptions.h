#pragma once

#include <cstdint>
#include <string>

// What a soak run is asked for on its command line:
//   --seconds N   how long the instances process (default: SPOOLWANE_SOAK_SECONDS
//                 from the environment, else the bounded run CI makes)
//   --instances N how many instances (default 64)
//   --threads N   audio threads (default 2)
struct SoakOptions
{
    double seconds = 0.0;
    int instances = 64;
    int threads = 2;
    int blockSize = 64;
    double sampleRateHz = 48000.0;
    // Memory is measured from the end of the warm-up on: caches, fonts and
    // allocator arenas settle in the first moments of a run.
    double warmUpSeconds = 0.0;
    std::string error;
};

// Resident memory may grow beyond the heap's growth by this much: pages the
// allocator keeps from instances re-made at other rates and block sizes, in
// the arenas of three threads, are resident without being in use.
inline constexpr std::uint64_t kAllocatorSlackBytes = 64ull * 1024 * 1024;

SoakOptions parseSoakOptions (int argc, char** argv, double defaultSeconds);
