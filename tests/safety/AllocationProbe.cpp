/*
 * Counts heap and lock calls made by threads marked through setAudioThread(), and keeps the call
 * stacks of the first few. Each replaced entry point calls note() and then hands the work to
 * glibc, so a caller gets the usual result. Two thread-local flags steer note(): audioThread
 * chooses which threads count, and insideProbe keeps the probe's own calls out. Totals and stacks
 * are shared by all threads, while threadCounts belongs to one. The shared totals run on until
 * resetProbe(), so reset before the code being measured and read afterwards.
 */
#include "AllocationProbe.h"

// glibc-specific: the executable defines the allocation and lock entry points
// itself, so every call from JUCE, libstdc++ and our code lands here first.
// Allocation forwards to glibc's own __libc_* functions (no dlsym needed, so
// nothing recurses while the dynamic linker is still starting); locks forward
// to the next definition found by dlsym(RTLD_NEXT).

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

// glibc exports these but does not declare them in its public headers, so the signatures here must
// match glibc's own.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);
}

namespace safety
{
namespace
{
// The order matters: printOffenders() uses the value as an index into its table of names.
enum class Kind
{
    allocation,
    release,
    lock
};

// Static TLS in the executable: reading it never allocates.
thread_local bool audioThread = false;
// Set while note() is working, so that a call which backtrace() makes back into the replaced
// functions is neither counted nor followed into endless recursion.
thread_local bool insideProbe = false;
// Grows only while this thread is marked as audio; resetProbe() leaves it alone, so compare two
// readings to measure a stretch of code.
thread_local ProbeCounts threadCounts;

// Constant-initialised, so calls that arrive before the static constructors have run find valid
// counters.
std::atomic<std::uint64_t> allocationCount { 0 };
std::atomic<std::uint64_t> releaseCount { 0 };
std::atomic<std::uint64_t> lockCount { 0 };

// The first few offending calls keep their call stacks for the report.
constexpr int kMaxStacks = 8;
// Deeper stacks are cut to the 32 innermost frames. The storage is static, so recording a stack
// needs no heap.
constexpr int kMaxFrames = 32;
void* stacks[kMaxStacks][kMaxFrames];
int stackDepths[kMaxStacks];
Kind stackKinds[kMaxStacks];
// Counts claims, not stored stacks, so it can pass kMaxStacks; readers have to clamp it.
std::atomic<int> stacksUsed { 0 };

// Called by every hook. It returns at once on threads not marked as audio, so their calls cost two
// flag tests.
void note (Kind kind) noexcept
{
    if (! audioThread || insideProbe)
        return;

    insideProbe = true;

    switch (kind)
    {
        case Kind::allocation: allocationCount.fetch_add (1), ++threadCounts.allocations; break;
        case Kind::release: releaseCount.fetch_add (1), ++threadCounts.releases; break;
        case Kind::lock: lockCount.fetch_add (1), ++threadCounts.locks; break;
    }

    // fetch_add gives each caller its own slot, so two audio threads cannot write the same one.
    // The ninth claim gets slot 8 and is counted without a stack.
    const int slot = stacksUsed.fetch_add (1);
    if (slot < kMaxStacks)
    {
        stackKinds[slot] = kind;
        stackDepths[slot] = backtrace (stacks[slot], kMaxFrames);
    }

    insideProbe = false;
}

// backtrace() loads its unwinder on first use, which allocates; do that once
// at start-up instead of inside the first report.
[[maybe_unused]] const bool unwinderLoaded = []
{
    void* frames[2];
    return backtrace (frames, 2) >= 0;
}();

// The real lock functions, looked up once at start-up (dlsym may allocate,
// which must not happen later on the audio thread) and lazily for any call
// that comes before that.
enum LockFunction
{
    mutexLock,
    mutexTryLock,
    mutexTimedLock,
    rwlockRead,
    rwlockWrite,
    semaphoreWait,
    lockFunctionCount
};

// Indexed by LockFunction, so both lists must keep the same order.
constexpr const char* lockFunctionNames[lockFunctionCount] = { "pthread_mutex_lock",    "pthread_mutex_trylock",
                                                               "pthread_mutex_timedlock", "pthread_rwlock_rdlock",
                                                               "pthread_rwlock_wrlock", "sem_wait" };
// Static storage starts as null, which nextDefinition() takes to mean "not looked up yet".
std::atomic<void*> lockFunctions[lockFunctionCount];

// Two threads may both find null and look the name up; they store the same address, so no lock is
// needed here.
template <typename Fn>
Fn nextDefinition (LockFunction which) noexcept
{
    void* fn = lockFunctions[which].load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        fn = dlsym (RTLD_NEXT, lockFunctionNames[which]);
        lockFunctions[which].store (fn, std::memory_order_release);
    }
    return reinterpret_cast<Fn> (fn);
}

// Fills the whole table before main() and aborts if a name is missing, rather than letting a hook
// call a null pointer later.
[[maybe_unused]] const bool lockFunctionsResolved = []
{
    for (int i = 0; i < lockFunctionCount; ++i)
        if (nextDefinition<void*> (static_cast<LockFunction> (i)) == nullptr)
            std::abort();
    return true;
}();

// Backs the throwing operator new. A zero size becomes one byte because operator new must return a
// non-null pointer even then.
void* allocateOrThrow (std::size_t size)
{
    note (Kind::allocation);
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// operator new passes size before alignment, whereas __libc_memalign takes the alignment first.
void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    note (Kind::allocation);
    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateNoThrow (std::size_t size) noexcept
{
    note (Kind::allocation);
    return __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAlignedNoThrow (std::size_t size, std::align_val_t alignment) noexcept
{
    note (Kind::allocation);
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

// Shared by free() and every operator delete. Null is a no-op for both, so it is not counted as a
// release.
void release (void* p) noexcept
{
    if (p == nullptr)
        return;
    note (Kind::release);
    __libc_free (p);
}
} // namespace

void setAudioThread (bool isAudio) noexcept { audioThread = isAudio; }
bool isAudioThread() noexcept { return audioThread; }

// Three separate loads, so the figures belong together only when no audio thread is running
// meanwhile.
ProbeCounts probeCounts() noexcept
{
    return { allocationCount.load(), releaseCount.load(), lockCount.load() };
}

ProbeCounts threadProbeCounts() noexcept { return threadCounts; }

int offenderStackCount() noexcept { return stacksUsed.load() < kMaxStacks ? stacksUsed.load() : kMaxStacks; }

// Moves the next free slot back, leaving the counts as they are. With five stacks kept and `first`
// 2, stacks 0 and 1 stay and the next offender overwrites slot 2.
void discardOffenderStacksFrom (int first) noexcept
{
    if (first >= 0 && first < stacksUsed.load())
        stacksUsed = first;
}

// Clears the shared totals and stacks, but neither the per-thread counts nor the audio mark.
void resetProbe() noexcept
{
    allocationCount = 0;
    releaseCount = 0;
    lockCount = 0;
    stacksUsed = 0;
}

void printOffenders()
{
    const int used = stacksUsed.load() < kMaxStacks ? stacksUsed.load() : kMaxStacks;
    for (int i = 0; i < used; ++i)
    {
        static const char* const names[] = { "allocation", "release", "lock" };
        std::fprintf (stderr, "--- audio-thread %s #%d ---\n", names[static_cast<int> (stackKinds[i])], i + 1);
        // The next call writes straight to the file descriptor, so the buffered heading must go
        // out first to stay above its stack.
        std::fflush (stderr);
        backtrace_symbols_fd (stacks[i], stackDepths[i], STDERR_FILENO);
    }
}

} // namespace safety

using safety::Kind;
using safety::note;

//==============================================================================
// C allocation functions.
extern "C"
{
// Unlike the operators, this passes a zero size on unchanged and reports failure by returning
// null.
void* malloc (size_t size) __THROW
{
    note (Kind::allocation);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) __THROW
{
    note (Kind::allocation);
    return __libc_calloc (count, size);
}

// Counts as one allocation whether the block grows, shrinks or moves; no release is noted for the
// old block.
void* realloc (void* p, size_t size) __THROW
{
    note (Kind::allocation);
    return __libc_realloc (p, size);
}

void free (void* p) __THROW
{
    safety::release (p);
}

void* memalign (size_t alignment, size_t size) __THROW
{
    note (Kind::allocation);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) __THROW
{
    note (Kind::allocation);
    return __libc_memalign (alignment, size);
}

// Reports errors through the return value and leaves *out untouched on failure. The call is
// counted even when its arguments are rejected.
int posix_memalign (void** out, size_t alignment, size_t size) __THROW
{
    note (Kind::allocation);
    // With 8-byte pointers, 4 fails the first test; 24 passes it but fails the second, as 24 & 23
    // is 16.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

//==============================================================================
// Locks.
int pthread_mutex_lock (pthread_mutex_t* mutex) __THROWNL
{
    const auto next = safety::nextDefinition<int (*) (pthread_mutex_t*)> (safety::mutexLock);
    note (Kind::lock);
    return next (mutex);
}

// Counted before the outcome is known, so an attempt that finds the mutex busy counts too.
int pthread_mutex_trylock (pthread_mutex_t* mutex) __THROWNL
{
    const auto next = safety::nextDefinition<int (*) (pthread_mutex_t*)> (safety::mutexTryLock);
    note (Kind::lock);
    return next (mutex);
}

int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* until) __THROWNL
{
    const auto next = safety::nextDefinition<int (*) (pthread_mutex_t*, const struct timespec*)> (safety::mutexTimedLock);
    note (Kind::lock);
    return next (mutex, until);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) __THROWNL
{
    const auto next = safety::nextDefinition<int (*) (pthread_rwlock_t*)> (safety::rwlockRead);
    note (Kind::lock);
    return next (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) __THROWNL
{
    const auto next = safety::nextDefinition<int (*) (pthread_rwlock_t*)> (safety::rwlockWrite);
    note (Kind::lock);
    return next (lock);
}

// Counts each wait, whether or not it has to block.
int sem_wait (sem_t* semaphore)
{
    const auto next = safety::nextDefinition<int (*) (sem_t*)> (safety::semaphoreWait);
    note (Kind::lock);
    return next (semaphore);
}
} // extern "C"

//==============================================================================
// Every replaceable operator new and delete.
void* operator new (std::size_t size) { return safety::allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return safety::allocateOrThrow (size); }
// The operators call the __libc_ functions through their helpers rather than malloc(), so one
// `new` is counted once.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return safety::allocateNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return safety::allocateNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return safety::allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return safety::allocateAlignedOrThrow (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return safety::allocateAlignedNoThrow (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return safety::allocateAlignedNoThrow (size, a);
}

// The size and alignment that some forms receive are dropped: __libc_free needs just the pointer,
// also for blocks from __libc_memalign.
void operator delete (void* p) noexcept { safety::release (p); }
void operator delete[] (void* p) noexcept { safety::release (p); }
void operator delete (void* p, std::size_t) noexcept { safety::release (p); }
void operator delete[] (void* p, std::size_t) noexcept { safety::release (p); }
void operator delete (void* p, std::align_val_t) noexcept { safety::release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { safety::release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { safety::release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { safety::release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { safety::release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { safety::release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { safety::release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { safety::release (p); }
