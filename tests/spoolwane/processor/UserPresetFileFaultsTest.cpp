// A user preset saved over an earlier one on a full disk, over a preset the
// user may not write, or over a private one: the earlier file stays whole or
// keeps who may read it, as every file the product writes does.

#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace halden_test;

namespace
{

constexpr int kNobodyId = 65534;

// Runs `body` in a forked child (a file-size limit with SIGXFSZ ignored, as
// on a full disk, and/or as the unprivileged user nobody when the tests run
// as root) and gives back its exit code; -1 when it did not exit.
int inChild (long long fileSizeLimitBytes, bool unprivileged, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (fileSizeLimitBytes > 0)
        {
            signal (SIGXFSZ, SIG_IGN);
            const rlimit limit { (rlim_t) fileSizeLimitBytes, (rlim_t) fileSizeLimitBytes };
            if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
                _exit (126);
        }
        if (unprivileged && geteuid() == 0
            && (setgroups (0, nullptr) != 0 || setgid (kNobodyId) != 0 || setuid (kNobodyId) != 0))
            _exit (126);
        _exit (body());
    }
    int status = 0;
    if (pid < 0 || waitpid (pid, &status, 0) != pid || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

class UserPresetFileFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("halden-preset-faults-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        folder = sandbox.getChildFile ("Presets");
        ASSERT_TRUE (folder.createDirectory());
        halden::BaseProcessor::setPresetFolderForTesting (folder);
        setPlain (processor, "wow", 10.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Same", "User"));
        preset = folder.getChildFile ("Same.pqpreset");
        ASSERT_TRUE (preset.loadFileAsData (earlier));
        // A different sound, so a replacement would show.
        setPlain (processor, "wow", 70.0f);
    }

    void TearDown() override
    {
        halden::BaseProcessor::setPresetFolderForTesting ({});
        sandbox.deleteRecursively();
    }

    bool presetUnchanged() const
    {
        juce::MemoryBlock now;
        return preset.loadFileAsData (now) && now == earlier;
    }

    juce::File sandbox, folder, preset;
    juce::MemoryBlock earlier;
    spoolwane::Spoolwane processor;
};

TEST_F (UserPresetFileFaults, AFullDiskKeepsTheEarlierPresetAndSaysWhy)
{
    // 0: failed for the right reason; 2: claimed success; 3: another reason.
    const int result = inChild (64, false, [this] {
        const auto saved = processor.saveUserPreset ("Same", "User");
        return saved.wasOk() ? 2 : saved.getErrorMessage().contains ("File too large") ? 0 : 3;
    });
    EXPECT_EQ (result, 0) << (result == 2 ? "claimed to have saved" : "failed without the system's reason");
    EXPECT_TRUE (presetUnchanged()) << "the earlier preset was damaged";
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "a temporary file was left";
}

TEST_F (UserPresetFileFaults, APresetTheUserMayNotWriteIsNotReplaced)
{
    ASSERT_EQ (chmod (sandbox.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    if (geteuid() == 0)
    {
        ASSERT_EQ (chown (preset.getFullPathName().toRawUTF8(), kNobodyId, kNobodyId), 0);
    }
    ASSERT_EQ (chmod (preset.getFullPathName().toRawUTF8(), 0444), 0);

    EXPECT_EQ (inChild (0, true, [this] { return processor.saveUserPreset ("Same", "User") ? 2 : 0; }), 0);
    EXPECT_TRUE (presetUnchanged()) << "a read-only preset was replaced";
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (UserPresetFileFaults, ReplacingAPrivatePresetKeepsItPrivate)
{
    const auto presetPath = preset.getFullPathName();
    const char* path = presetPath.toRawUTF8();
    ASSERT_EQ (chmod (path, 0600), 0);
    const bool asRoot = geteuid() == 0;
    if (asRoot)
    {
        ASSERT_EQ (chown (path, kNobodyId, kNobodyId), 0);
    }

    ASSERT_TRUE (processor.saveUserPreset ("Same", "User"));
    EXPECT_FALSE (presetUnchanged()) << "the preset was not saved";
    struct stat info {};
    ASSERT_EQ (stat (path, &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u) << "a private preset became readable by others";
    if (asRoot)
    {
        EXPECT_EQ (info.st_uid, (uid_t) kNobodyId) << "the preset changed hands";
    }
}

} // namespace
