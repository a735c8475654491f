/*
 * Takes two readings of the process's memory, the resident pages from Linux and the allocated
 * bytes from glibc.
 */
#include "ResidentMemory.h"

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

std::uint64_t residentBytes()
{
    std::FILE* file = std::fopen ("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    unsigned long long sizePages = 0, residentPages = 0;
    const int read = std::fscanf (file, "%llu %llu", &sizePages, &residentPages);
    std::fclose (file);
    // The kernel counts pages: 256 of them at 4096 bytes make 1 MiB.
    return read == 2 ? residentPages * (std::uint64_t) sysconf (_SC_PAGESIZE) : 0;
}

std::uint64_t heapInUseBytes()
{
    const auto info = mallinfo2();
    return (std::uint64_t) info.uordblks + (std::uint64_t) info.hblkhd;
}
