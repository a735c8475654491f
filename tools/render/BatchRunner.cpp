/*
 * Renders the planned files on several threads while the calling thread keeps a progress line on
 * the terminal. Workers claim files through an atomic index, publish their partial progress in
 * atomics and report each result under one mutex, which also guards the totals and the terminal
 * output. The calling thread wakes on a report or a timeout, redraws, and joins the workers once
 * every file is accounted for. A file that fails is counted and the rest go on; the exit code then
 * becomes 1.
 */
#include "BatchRunner.h"

#include "BatchPlan.h"
#include "BatchProgress.h"
#include "InterruptCleanup.h"
#include "Renderer.h"

#include <sndfile.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <climits>
#include <iostream>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <sys/ioctl.h>
#include <unistd.h>

namespace spoolwane::render
{

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often the terminal line is redrawn: smooth to the eye, cheap for the terminal.
constexpr std::chrono::milliseconds kRedrawInterval { 200 };

// Reads only the header. A file that cannot be opened or has no known length counts as 0 seconds,
// which affects the progress figures but does not stop its job.
double secondsOf (const std::string& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open (path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return 0.0;
    sf_close (file);
    return info.samplerate > 0 && info.frames != SF_COUNT_MAX ? (double) info.frames / info.samplerate : 0.0;
}

// Asked again at each redraw, so a resized terminal is followed; 80 when the size is unknown.
int terminalColumns()
{
    winsize size {};
    return ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// One batch, run once. The job list and durations are complete before any thread starts and are
// only read afterwards, so workers use them without the mutex.
class Batch
{
public:
    Batch (const RenderOptions& batchOptions, std::vector<BatchJob> plannedJobs)
        : options (batchOptions), jobs (std::move (plannedJobs)), seconds (jobs.size()),
          lineOnTerminal (! options.quiet && isatty (STDERR_FILENO) == 1),
          // Per-file seeds are worth seeing even on a terminal: they render a file again.
          linePerFile (! options.quiet && (isatty (STDOUT_FILENO) != 1 || options.seedPerFile))
    {
        for (std::size_t i = 0; i < jobs.size(); ++i)
            totalSeconds += seconds[i] = secondsOf (jobs[i].input);
    }

    int run()
    {
        const int cores = (int) std::max (1u, std::thread::hardware_concurrency());
        // Never more threads than files or than kMaxJobs, the number of slots in `partial`: 3
        // files on 8 cores give 3 workers.
        const int workers = std::min ((int) jobs.size(), std::min (kMaxJobs, options.jobs > 0 ? options.jobs : cores));
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back ([this, w] { work (w); });

        {
            std::unique_lock lock (mutex);
            // The count is checked under the mutex, so a report made before the wait begins is not
            // missed, and an early wake-up only costs a redraw.
            while (finished < jobs.size())
            {
                changed.wait_for (lock, kRedrawInterval);
                drawLine();
            }
            clearLine();
        }
        // After the joins no worker is left to change the counters, so the summary reads them
        // without the mutex.
        for (auto& thread : threads)
            thread.join();

        const double wall = std::chrono::duration<double> (Clock::now() - start).count();
        if (! options.quiet)
            std::printf ("Batch: %d rendered, %d skipped, %d failed; %.1f s of audio in %.1f s on %d %s\n", rendered, skipped,
                         failed, doneSeconds, wall, workers, workers == 1 ? "job" : "jobs");
        std::fflush (stdout);
        return failed > 0 ? 1 : 0;
    }

private:
    void work (int worker)
    {
        useWorkerSlots (worker);
        // The atomic increment gives each index to exactly one worker; a worker stops when it
        // draws one past the end.
        for (std::size_t index; (index = next++) < jobs.size();)
        {
            const auto& job = jobs[index];
            if (options.skipExisting && fs::exists (job.output))
            {
                report (index, "Skipped " + job.output + " (exists)\n", {}, &skipped);
                continue;
            }
            std::error_code error;
            fs::create_directories (fs::path (job.output).parent_path(), error);

            // A copy reduced to one file. The planned output already has its final extension, so
            // the batch fields are cleared.
            auto single = options;
            single.inputPath = job.input;
            single.outputPath = job.output;
            single.outDir.clear();
            single.batchInputs.clear();
            single.formatExtension.clear();
            if (options.seedPerFile)
            {
                single.seedGiven = true;
                single.seed = job.seed;
            }
            // Progress is weighted by length: a 200 s file at fraction 0.25 adds 50 s to the line.
            const auto result = runRenderJob (single, [this, worker, index] (double fraction) {
                partial[(std::size_t) worker].store (fraction * seconds[index]);
            });
            // Cleared before the report adds the full length to doneSeconds; the other order could
            // count the file twice in a redraw.
            partial[(std::size_t) worker].store (0.0);

            if (! result.error.empty())
                report (index, {}, "spoolwane-render: " + job.input + ": " + result.error + "\n", &failed);
            else
            {
                std::string notes;
                if (! result.warning.empty())
                    notes += "spoolwane-render: warning: " + job.input + ": " + result.warning + "\n";
                report (index, result.summary, notes, &rendered);
            }
        }
    }

    // Every job must end here exactly once, whatever its outcome, or run would wait forever for
    // `finished`. The counter is passed by address and changed under the mutex.
    void report (std::size_t index, const std::string& line, const std::string& toStandardError, int* counter)
    {
        std::lock_guard lock (mutex);
        // Wipes the progress line first, so the messages do not land on top of it.
        clearLine();
        if (linePerFile && ! line.empty())
            std::fputs (line.c_str(), stdout), std::fflush (stdout);
        if (! toStandardError.empty())
            std::fputs (toStandardError.c_str(), stderr);
        ++*counter;
        ++finished;
        // Skipped files count as done audio, failed ones do not.
        if (counter != &failed)
            doneSeconds += seconds[index];
        changed.notify_all();
    }

    // Both under `mutex`.
    void drawLine()
    {
        if (! lineOnTerminal)
            return;
        BatchTally tally;
        tally.filesDone = (int) finished;
        tally.filesTotal = (int) jobs.size();
        tally.audioDoneSeconds = doneSeconds;
        for (const auto& p : partial)
            tally.audioDoneSeconds += p.load();
        // Keeps the estimate of time left from going negative if progress overshoots the probed
        // lengths.
        tally.audioTotalSeconds = std::max (totalSeconds, tally.audioDoneSeconds);
        tally.elapsedSeconds = std::chrono::duration<double> (Clock::now() - start).count();
        // Returns to the start of the row, then erases what a longer previous line left behind.
        std::fprintf (stderr, "\r%s\033[K", progressLine (tally, terminalColumns()).c_str());
        std::fflush (stderr);
        drawn = true;
    }

    void clearLine()
    {
        if (drawn)
            std::fputs ("\r\033[K", stderr);
        drawn = false;
    }

    // Held by reference, so the options must outlive the batch.
    const RenderOptions& options;
    const std::vector<BatchJob> jobs;
    // Declared after `jobs` because its initialiser takes its size from there.
    std::vector<double> seconds;
    double totalSeconds = 0.0;
    const bool lineOnTerminal, linePerFile;
    // Set before the constructor body runs, so the reported time includes probing the inputs.
    const Clock::time_point start = Clock::now();

    std::atomic<std::size_t> next { 0 };
    // One slot per worker, in seconds of audio for the file it is rendering.
    std::array<std::atomic<double>, kMaxJobs> partial {};

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t finished = 0;
    int rendered = 0, skipped = 0, failed = 0;
    double doneSeconds = 0.0;
    bool drawn = false;
};

} // namespace

// Returns the process exit code: 1 when planning or the output folder fails, or when at least one
// file did.
int runBatch (const RenderOptions& options)
{
    std::vector<BatchJob> jobs;
    if (auto error = planBatch (options, jobs); ! error.empty())
    {
        std::cerr << "spoolwane-render: " << error << "\n";
        return 1;
    }
    // Every file's processor allocates its tape buffers afresh. Kept in each
    // thread's heap rather than handed back to the system, the next file
    // reuses pages already mapped instead of faulting them in again, which
    // on several threads at once means waiting on one another in the kernel.
    mallopt (M_MMAP_THRESHOLD, 1 << 30);
    mallopt (M_TRIM_THRESHOLD, INT_MAX);
    // Grows a heap by an extra 64 MiB at a time. All three settings are made before the workers
    // start allocating.
    mallopt (M_TOP_PAD, 64 << 20);

    std::error_code error;
    fs::create_directories (options.outDir, error);
    if (error)
    {
        std::cerr << "spoolwane-render: cannot create --out-dir " << options.outDir << ": " << error.message() << "\n";
        return 1;
    }
    return Batch (options, std::move (jobs)).run();
}

} // namespace spoolwane::render
