#pragma once

#include <cstdint>

// The process's resident set, in bytes, from /proc/self/statm; 0 when unreadable.
std::uint64_t residentBytes();

// What the program holds allocated from the heap right now (every malloc
// arena and mapped chunk), as opposed to pages the allocator keeps.
std::uint64_t heapInUseBytes();

inline double toMebibytes (std::uint64_t bytes) { return (double) bytes / (1024.0 * 1024.0); }
