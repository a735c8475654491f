/*
 * Saves, lists and loads user presets through a real processor, then checks the return values, the
 * processor's state and what lies on disk. The preset folder is set by a static call and so is
 * shared by the whole process: the fixture points it into a scratch sandbox before each test body
 * and resets it afterwards. Two parameterised suites build on that fixture. One saves under
 * awkward names and categories and walks the sandbox for the result; the other loads unusable
 * content and compares the observed state before and after.
 */
#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

// Every test gets its own scratch preset folder, nested a few levels deep in a
// sandbox so that anything written outside the preset folder is still found.
class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random name: test processes run side by side and must not share it.
        sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("halden-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        // Only the path is set here, the folder is not created. MissingFolderListsNothing depends
        // on that, and tests that write a file by hand create the folder first.
        folder = sandbox.getChildFile ("docs/Pellam Quennet/Presets/Spoolwane");
        halden::BaseProcessor::setPresetFolderForTesting (folder);
    }

    void TearDown() override
    {
        // An empty File lifts the override, so a later test in this process does not inherit a
        // folder that is about to be deleted.
        halden::BaseProcessor::setPresetFolderForTesting ({});
        sandbox.deleteRecursively();
    }

    // Folders are returned as well as files, because a stray folder outside the preset folder is
    // also a failure. Links are not followed, which keeps the walk inside the sandbox.
    juce::Array<juce::File> allFilesInSandbox() const
    {
        return sandbox.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
    }

    juce::File sandbox, folder;
    spoolwane::Spoolwane processor;
};

// Lifts the override that SetUp made and asks for the path only. Nothing may be saved in this
// test, since a save would land in the real documents folder.
TEST_F (UserPresets, RealFolderIsUnderTheDocuments)
{
    halden::BaseProcessor::setPresetFolderForTesting ({});
    EXPECT_EQ (halden::BaseProcessor::getPresetFolder(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                   .getChildFile ("Pellam Quennet")
                   .getChildFile ("Presets")
                   .getChildFile ("Spoolwane"));
}

TEST_F (UserPresets, SavesIntoCategoryFolderAsSnapshotXml)
{
    // A random amount is set on purpose: with 0.8 in the processor, its absence from the file
    // below shows that saving leaves it out.
    processor.setRandomAmount (0.8f);
    // The outer spaces are there to be trimmed: "  My Tape " must become "My Tape" in the file
    // name, the current preset name and the list.
    processor.saveUserPreset ("  My Tape ", "Lo-Fi");

    const auto file = folder.getChildFile ("Lo-Fi/My Tape.pqpreset");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    // Neither value belongs in a preset file. The name is read back from the file name, and the
    // random amount has to survive a load, as LoadIsUndoableAndKeepsRandomAmountAndProgram checks.
    EXPECT_FALSE (xml->hasAttribute ("randomAmount"));
    EXPECT_FALSE (xml->hasAttribute ("presetName"));
    EXPECT_NE (xml->getChildByName ("EXTRA"), nullptr);
    EXPECT_NE (xml->getChildByName ("VARY"), nullptr);
    EXPECT_EQ (processor.getCurrentPresetName(), "My Tape");

    const auto list = processor.listUserPresets();
    // An assertion, not an expectation, because the lines below index the first entry.
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "My Tape");
    EXPECT_EQ (list[0].category, "Lo-Fi");
    EXPECT_EQ (list[0].file, file);
}

// "User", blanks and an empty string all mean no sub-folder when saving, and such presets are
// listed under "User". The second half builds folders by hand to check how the list derives names
// and categories from paths.
TEST_F (UserPresets, UserAndBlankCategoriesMeanTheFolderItself)
{
    processor.saveUserPreset ("A", "User");
    processor.saveUserPreset ("B", "   ");
    processor.saveUserPreset ("C", "");
    EXPECT_TRUE (folder.getChildFile ("A.pqpreset").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("B.pqpreset").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("C.pqpreset").existsAsFile());

    // A sub-folder that happens to be called "User" joins the same category,
    // and a preset at any depth takes its own folder's name.
    processor.saveUserPreset ("D", "Keep");
    ASSERT_TRUE (folder.getChildFile ("User").createDirectory().wasOk());
    // Moving the file leaves "Keep" behind as an empty folder, which must not add an entry to the
    // list.
    ASSERT_TRUE (folder.getChildFile ("Keep/D.pqpreset").moveFileTo (folder.getChildFile ("User/D.pqpreset")));
    folder.getChildFile ("Deep/Er/Dust").createDirectory();
    // A copy of A's contents under another file name. It must be listed as "E", so the name comes
    // from the file and not from what was saved inside it, and its category is "Dust", the
    // innermost folder, not "Deep".
    folder.getChildFile ("A.pqpreset").copyFileTo (folder.getChildFile ("Deep/Er/Dust/E.pqpreset"));
    folder.getChildFile ("notes.txt").replaceWithText ("not a preset");

    const auto list = processor.listUserPresets();
    // Five entries: A, B, C, D and E. The text file is skipped because it is not a preset.
    ASSERT_EQ (list.size(), 5u);
    EXPECT_EQ (list[0].name + "/" + list[0].category, "E/Dust");
    for (size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ (list[i].category, "User");
        // "Dust" sorts before "User", so E takes index 0 and the rest follow by name: index 1
        // gives 'A' + 0 = "A", index 4 gives 'A' + 3 = "D".
        EXPECT_EQ (list[i].name, juce::String::charToString ((juce::juce_wchar) ('A' + i - 1)));
    }
}

// Numbers inside names compare by value and letter case is ignored. Plain character order would
// put "Bank 10" before "Bank 9", "Take 10" before "Take 2", and "take 2" after every name with a
// capital T.
TEST_F (UserPresets, NaturalOrderWithinAndAcrossCategories)
{
    for (auto* name : { "Take 10", "take 2", "Take 1" })
        processor.saveUserPreset (name, "Reels");
    processor.saveUserPreset ("Zed", "Bank 10");
    processor.saveUserPreset ("Alpha", "Bank 9");

    juce::StringArray order;
    for (const auto& entry : processor.listUserPresets())
        order.add (entry.category + ":" + entry.name);
    EXPECT_EQ (order.joinIntoString ("|"), "Bank 9:Alpha|Bank 10:Zed|Reels:Take 1|Reels:take 2|Reels:Take 10");
}

// A name with nothing usable left in it is refused: empty, spaces, tabs and line ends, or only
// slashes. The earlier save gives the list and the current name a known value, so a refused save
// that still changed either one would show.
TEST_F (UserPresets, NameOfSpacesSavesNothing)
{
    processor.saveUserPreset ("Before", "");
    for (auto* name : { "", "    ", "\t \r\n", "///" })
        processor.saveUserPreset (name, "Lo-Fi");

    EXPECT_EQ (processor.listUserPresets().size(), 1u);
    // The refusal must come before the category folder is made, or an empty "Lo-Fi" would be left
    // behind.
    EXPECT_FALSE (folder.getChildFile ("Lo-Fi").exists());
    EXPECT_EQ (processor.getCurrentPresetName(), "Before");
}

TEST_F (UserPresets, SaveSaysWhetherItWrote)
{
    EXPECT_TRUE (processor.saveUserPreset ("Kept", "Lo-Fi"));
    EXPECT_FALSE (processor.saveUserPreset ("   ", "Lo-Fi"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Kept");
}

// Permissions do not stop root, so the folder is made unwritable by putting a
// plain file where one of its parents should be.
TEST_F (UserPresets, SaveThatCannotWriteChangesNothing)
{
    const auto blocker = sandbox.getChildFile ("blocker");
    ASSERT_TRUE (sandbox.createDirectory().wasOk());
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // The preset folder now sits below a plain file, so it cannot be created. The folder chosen in
    // SetUp is never made in this test.
    halden::BaseProcessor::setPresetFolderForTesting (blocker.getChildFile ("Presets"));

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    } listener;
    processor.addChangeListener (&listener);
    processor.dispatchPendingMessages();

    // Both routes are tried: straight into the preset folder, and through a category sub-folder.
    for (auto* category : { "User", "Lo-Fi" })
    {
        SCOPED_TRACE (category);
        EXPECT_FALSE (processor.saveUserPreset ("Lost", category));
    }
    // Change messages wait until they are dispatched. Without this call a notification sent by a
    // failed save would still be pending and the count of 0 would prove nothing.
    processor.dispatchPendingMessages();
    processor.removeChangeListener (&listener);

    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    // The single entry is the blocking file itself, so no folder or temporary file was added
    // anywhere in the sandbox.
    EXPECT_EQ (allFilesInSandbox().size(), 1);
}

TEST_F (UserPresets, SavingAgainReplacesThePresetAndLeavesNothingElse)
{
    setPlain (processor, "wow", 10.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same", "User"));
    setPlain (processor, "wow", 70.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same", "User"));

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    // Another program is selected before loading, so the value checked below is read after a load.
    // The second save wrote 70; a 10 would mean the first one was still in the file.
    processor.setCurrentProgram (0);
    ASSERT_TRUE (processor.loadUserPreset (folder.getChildFile ("Same.pqpreset")));
    EXPECT_NEAR (plain (processor, "wow"), 70.0f, 1e-3f);
}

// A preset that cannot be replaced (here a folder has its name) stays as it
// was, and no temporary file is left beside it.
TEST_F (UserPresets, FailedOverwriteLeavesNoTemporaryFile)
{
    const auto inTheWay = folder.getChildFile ("Taken.pqpreset");
    // The file inside makes the folder non-empty, so a plain delete cannot clear it out of the way
    // as it could an empty folder. It also serves as the witness that the folder was left alone.
    ASSERT_TRUE (inTheWay.getChildFile ("inside").create().wasOk());

    EXPECT_FALSE (processor.saveUserPreset ("Taken", "User"));
    EXPECT_TRUE (inTheWay.getChildFile ("inside").existsAsFile());
    // Counts files only, directly in the preset folder. "Taken.pqpreset" is a folder, so the
    // expected number is 0 and a leftover temporary file would make it 1.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 0);
}

TEST_F (UserPresets, MissingFolderListsNothing)
{
    EXPECT_TRUE (processor.listUserPresets().empty());
}

//==============================================================================
struct UnsafeSave
{
    const char* name;
    const char* category;
};

class UnsafePresetPath : public UserPresets, public ::testing::WithParamInterface<UnsafeSave>
{
};

// Each case must still save exactly one preset, in the preset folder or one level below it. Names
// and categories are therefore made harmless rather than refused, unlike the blank names in
// NameOfSpacesSavesNothing.
TEST_P (UnsafePresetPath, NeverWritesOutsideThePresetFolder)
{
    processor.saveUserPreset (GetParam().name, GetParam().category);

    const auto files = allFilesInSandbox();
    int presets = 0;
    for (const auto& file : files)
    {
        if (file.isDirectory())
        {
            // A folder passes if it is the preset folder, lies inside it, or is one of the parents
            // leading to it, such as "docs". Any other folder means that part of the name or
            // category was followed as a path.
            EXPECT_TRUE (file == folder || file.isAChildOf (folder) || folder.isAChildOf (file)) << file.getFullPathName();
            continue;
        }
        ++presets;
        EXPECT_TRUE (file.isAChildOf (folder)) << file.getFullPathName();
        // Allows "x.pqpreset" in the preset folder or in one category folder, but not
        // "a/b/x.pqpreset": a slash in a category must not produce nested folders.
        EXPECT_TRUE (file.getParentDirectory() == folder || file.getParentDirectory().getParentDirectory() == folder)
            << file.getFullPathName();
    }
    // This count also covers what the walk cannot see: a preset written outside the sandbox, as
    // "/tmp/absolute" would ask for, leaves it at 0.
    EXPECT_EQ (presets, 1) << "the preset is still saved somewhere safe";
    EXPECT_EQ (processor.listUserPresets().size(), 1u);
}

// Parent steps, runs of dots, both kinds of slash, absolute paths and home shortcuts, placed in
// the category, in the name or in both.
INSTANTIATE_TEST_SUITE_P (UserPresets, UnsafePresetPath,
                          ::testing::Values (UnsafeSave { "x", ".." }, UnsafeSave { "x", "." }, UnsafeSave { "x", "../x" },
                                             UnsafeSave { "x", "a/../../b" }, UnsafeSave { "x", "/tmp/absolute" },
                                             UnsafeSave { "x", "...." }, UnsafeSave { "x", "..\\..\\x" },
                                             UnsafeSave { "x", "~" }, UnsafeSave { "x", " .. " },
                                             UnsafeSave { "../../escape", "" }, UnsafeSave { "..", "Lo-Fi" },
                                             UnsafeSave { "/etc/passwd", "User" }, UnsafeSave { "a/../../../b", "../.." },
                                             UnsafeSave { "~", "" }, UnsafeSave { "~root", "User" }, UnsafeSave { "x", "~/x" }));

//==============================================================================
TEST_F (UserPresets, LoadIsUndoableAndKeepsRandomAmountAndProgram)
{
    setPlain (processor, "wow", 64.0f);
    processor.setVaryAmount (processor.findVaryIndex ("drive"), 0.35f);
    processor.setVaryRate (4);
    processor.saveUserPreset ("Wobble", "Lo-Fi");
    const auto saved = observe (processor);

    // Program and random amount are changed after saving, so the load has something to overwrite
    // and something it must leave alone.
    processor.setCurrentProgram (2);
    processor.setRandomAmount (0.9f);
    const auto beforeLoad = observe (processor);

    ASSERT_TRUE (processor.loadUserPreset (folder.getChildFile ("Lo-Fi/Wobble.pqpreset")));
    const auto loaded = observe (processor);
    EXPECT_TRUE (sameValues (loaded.normalised, saved.normalised));
    EXPECT_EQ (loaded.varyAmounts, saved.varyAmounts);
    EXPECT_EQ (loaded.varyRate, 4);
    EXPECT_FLOAT_EQ (loaded.randomAmount, 0.9f);
    EXPECT_EQ (loaded.program, 2);
    EXPECT_EQ (loaded.presetName, "Wobble");

    // One undo takes back the whole load, parameters and vary settings together. The preset name
    // is not part of that step and stays "Wobble".
    processor.undo();
    const auto undone = observe (processor);
    EXPECT_TRUE (sameValues (undone.normalised, beforeLoad.normalised));
    EXPECT_EQ (undone.varyAmounts, beforeLoad.varyAmounts);
    EXPECT_EQ (undone.varyRate, beforeLoad.varyRate);
    EXPECT_EQ (undone.presetName, "Wobble");
}

// The root tag is not checked, only the parameters inside it. Drive and the first vary amount are
// moved off their defaults first, so the 30 and the 0 below show that missing values are reset and
// not merely left as they were.
TEST_F (UserPresets, ForeignRootIsAppliedWithDefaultsForMissingParameters)
{
    setPlain (processor, "drive", 80.0f);
    processor.setVaryAmount (0, 0.3f);
    const auto file = folder.getChildFile ("Foreign.pqpreset");
    folder.createDirectory();
    file.replaceWithText ("<OTHER><PARAM id=\"wow\" value=\"55\"/></OTHER>");

    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 55.0f);
    EXPECT_FLOAT_EQ (plain (processor, "drive"), 30.0f);
    EXPECT_EQ (processor.getVaryAmount (0), 0.0f);
}

class CorruptPresetFile : public UserPresets, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (CorruptPresetFile, LoadsNothingAndRecordsNoStep)
{
    // Gives the processor a state unlike a fresh one, so a failed load that fell back to defaults
    // would be noticed.
    processor.randomize();
    setPlain (processor, "bias", 3.0f);
    const auto before = observe (processor);

    const auto file = folder.getChildFile ("Broken.pqpreset");
    folder.createDirectory();
    // "<missing>" is a marker and is never written: that case loads a path with no file. The empty
    // string does create a file, with nothing in it.
    if (juce::String (GetParam()) != "<missing>")
        file.replaceWithText (GetParam());

    EXPECT_FALSE (processor.loadUserPreset (file));
    EXPECT_EQ (observe (processor), before);
}

// The last two cases are complete XML with the usual root and are still refused: one holds a value
// that is not a number, the other declares a document type that points at an external file.
INSTANTIATE_TEST_SUITE_P (UserPresets, CorruptPresetFile,
                          ::testing::Values ("<missing>", "", "not xml at all", "<PARAMS><PARAM id=\"wow\"",
                                             "<PARAMS><PARAM id=\"wow\" value=\"nan\"/></PARAMS>",
                                             "<!DOCTYPE PARAMS SYSTEM \"/etc/passwd\"><PARAMS/>"));

TEST_F (UserPresets, FolderInsteadOfFileIsNotLoaded)
{
    // The folder carries the preset extension, so only a check that the path is a file can turn it
    // down.
    folder.getChildFile ("Dir.pqpreset").createDirectory();
    const auto before = observe (processor);
    EXPECT_FALSE (processor.loadUserPreset (folder.getChildFile ("Dir.pqpreset")));
    EXPECT_EQ (observe (processor), before);
}

} // namespace
