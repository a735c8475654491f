// The standalone app as a user starts it: under the test's display it opens
// its window, and a close request (the window manager's close button) ends it
// cleanly. Needs a display: CTest runs this under xvfb-run.

#include "../support/X11Atoms.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef SPOOLWANE_STANDALONE_APP
#error "SPOOLWANE_STANDALONE_APP must name the built standalone program"
#endif
#ifndef XWININFO_PROGRAM
#error "XWININFO_PROGRAM must name xwininfo (package x11-utils), or be empty"
#endif

extern char** environ;

namespace
{
constexpr const char* kWindowTitle = "Corvale Umberine";

struct FoundWindow
{
    unsigned long id = 0;
    int width = 0, height = 0;
};

// xwininfo's tree lists a window as `0x1a00007 "Title": ("class" "Class")  592x440+0+0  +0+0`;
// the first one titled `title`, or an id of 0.
FoundWindow findWindow (const char* title)
{
    const auto command = juce::String (XWININFO_PROGRAM) + " -root -tree 2>/dev/null";
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.toRawUTF8(), "r"), pclose);
    if (pipe == nullptr)
        return {};
    juce::String output;
    char chunk[4096];
    for (size_t n; (n = fread (chunk, 1, sizeof (chunk), pipe.get())) > 0;)
        output += juce::String::fromUTF8 (chunk, (int) n);

    const auto quoted = juce::String ("\"") + title + "\"";
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto trimmed = line.trim();
        if (! trimmed.startsWith ("0x") || ! trimmed.fromFirstOccurrenceOf (" ", false, false).startsWith (quoted))
            continue;
        FoundWindow found;
        found.id = (unsigned long) trimmed.upToFirstOccurrenceOf (" ", false, false).getHexValue64();
        for (const auto& token : juce::StringArray::fromTokens (trimmed.fromLastOccurrenceOf (")", false, false), true))
        {
            if (token.containsChar ('x') && token.containsChar ('+'))
            {
                found.width = token.upToFirstOccurrenceOf ("x", false, false).getIntValue();
                found.height = token.fromFirstOccurrenceOf ("x", false, false).upToFirstOccurrenceOf ("+", false, false).getIntValue();
                break;
            }
        }
        return found;
    }
    return {};
}

template <typename Condition>
bool waitFor (Condition condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && ! condition(); waited += 50)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    return condition();
}

class StandaloneApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! test_support::keepWindowManagerAtoms())
            GTEST_SKIP() << "the app needs a display; CTest runs this under xvfb-run";
        if (juce::String (XWININFO_PROGRAM).isEmpty())
            GTEST_SKIP() << "xwininfo is missing: install x11-utils to find the app's window";
        ASSERT_TRUE (juce::File (SPOOLWANE_STANDALONE_APP).existsAsFile()) << SPOOLWANE_STANDALONE_APP;
    }

    void TearDown() override
    {
        if (pid > 0 && ! exited)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        home.deleteRecursively();
    }

    /** Starts the app with a home of its own, so its settings file lands in a scratch folder. */
    void start()
    {
        ASSERT_TRUE (home.createDirectory());
        const auto homeEntry = ("HOME=" + home.getFullPathName()).toStdString();
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (juce::String (*e).startsWith ("HOME=") == false)
                env.push_back (*e);
        env.push_back (const_cast<char*> (homeEntry.c_str()));
        env.push_back (nullptr);

        // Its output (JACK's complaints about a missing server, say) goes to a
        // log that a failing test prints.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        const auto logPath = appLog.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen (&files, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&files, STDOUT_FILENO, STDERR_FILENO);
        char* argv[] = { const_cast<char*> (SPOOLWANE_STANDALONE_APP), nullptr };
        const int spawned = posix_spawn (&pid, SPOOLWANE_STANDALONE_APP, &files, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy (&files);
        ASSERT_EQ (spawned, 0);
    }

    juce::String output() const { return "\n--- the app's output ---\n" + appLog.loadFileAsString(); }

    /** Whether the app has ended; its wait status in `status`. */
    bool hasExited()
    {
        if (! exited && waitpid (pid, &status, WNOHANG) == pid)
            exited = true;
        return exited;
    }

    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("spoolwane-standalone-home", {}, false);
    juce::File appLog = home.getChildFile ("app.log");
    pid_t pid = 0;
    int status = 0;
    bool exited = false;
};

TEST_F (StandaloneApp, ShowsItsWindowAndQuitsCleanlyWhenClosed)
{
    start();
    FoundWindow window;
    ASSERT_TRUE (waitFor ([&] { return hasExited() || (window = findWindow (kWindowTitle)).id != 0; }, 20000))
        << "no window titled " << kWindowTitle << output();
    ASSERT_FALSE (exited) << "the app ended by itself, status " << status << output();

    // The window appears before JUCE gives it the editor's size (128 x 128 for
    // a moment, long enough to be seen on a busy machine), so the size is
    // judged once it has grown or the deadline has passed. The tape editor fits
    // inside, under the app's own options strip.
    const auto editorFits = [] (const FoundWindow& found) { return found.width >= 592 && found.height >= 408; };
    waitFor ([&] {
        if (const auto again = findWindow (kWindowTitle); again.id == window.id)
            window = again;
        return hasExited() || editorFits (window);
    }, 20000);
    ASSERT_FALSE (hasExited()) << "status " << status << output();
    EXPECT_GE (window.width, 592);
    EXPECT_GE (window.height, 408);

    // Give it a moment to paint before asking it to close.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    ASSERT_FALSE (hasExited()) << "status " << status << output();
    ASSERT_TRUE (test_support::requestClose (window.id));

    ASSERT_TRUE (waitFor ([&] { return hasExited(); }, 10000)) << "still running ten seconds after the close request" << output();
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0) << output();
    EXPECT_EQ (WEXITSTATUS (status), 0) << output();
    EXPECT_EQ (findWindow (kWindowTitle).id, 0ul) << "its window outlived it";
}
} // namespace
