/*
 * Runs a preset bar against a real processor and preset files in a scratch folder, covering its
 * list, stepping, menu, save dialog and layout. Each test starts on program 0 with two user
 * presets saved. The list from collectPresets() is handed to both buildMenu() and
 * handleMenuResult(), because a menu ID is a position in that list plus one. Clicks and dialog
 * results arrive as messages, so tests call dispatchPending() before they look at the outcome.
 * Tests that need an open dialog skip on a machine without a display.
 */
#include "halden/bars/PresetBar.h"
#include "pq/look/Snapshot.h"

#include "BarsTestSupport.h"

#include <algorithm>
#include <map>

namespace
{
// With HALDEN_BARS_GALLERY set, dialogs are written there too, to look at.
void picture (juce::Component& component, const char* name)
{
    // An unset variable reads as empty and nothing is written. The result of writing is not
    // checked, so a picture cannot fail a test.
    const auto pictures = juce::SystemStats::getEnvironmentVariable ("HALDEN_BARS_GALLERY", {});
    if (pictures.isNotEmpty())
        pq::writePng (pq::renderSnapshot (component, 1.0f), juce::File (pictures).getChildFile (name));
}

// Looks through direct children only, and both the name and the type must match; a child with the
// right name but another type is passed over.
template <typename Type = juce::Button>
Type& child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            if (auto* typed = dynamic_cast<Type*> (c))
                return *typed;
    // The failure records which name was missing. The throw then ends the test, as there is no
    // object to return a reference to.
    ADD_FAILURE() << "no child " << name;
    throw std::runtime_error ("missing child");
}

class PresetBarTest : public halden_test::WithScratchPresets
{
protected:
    void SetUp() override
    {
        // Two user presets after the product's programs.
        ASSERT_TRUE (processor.saveUserPreset ("Alpha", "User"));
        ASSERT_TRUE (processor.saveUserPreset ("Omega", "User"));
        // Saving makes the saved preset current, so without this the tests would start on "Omega"
        // instead of program 0.
        processor.setCurrentProgram (0);
        dispatchPending();
    }

    void makeCurrent (const juce::String& which)
    {
        if (which == "first")
            processor.setCurrentProgram (0);
        else if (which == "unknown")
        {
            // Saved, then deleted behind the bar's back: a name no entry has.
            ASSERT_TRUE (processor.saveUserPreset ("Ghost", "User"));
            // The processor still reports "Ghost" as its current name, while the next scan of the
            // folder no longer finds it.
            ASSERT_TRUE (folder.getChildFile ("Ghost.pqpreset").deleteFile());
        }
        else
            ASSERT_TRUE (processor.loadUserPreset (folder.getChildFile (which + ".pqpreset")));
    }

    juce::String current() { return processor.getCurrentPresetName(); }
    // Also the index of the first user preset in the bar's list, since the programs come before
    // it.
    int programs() { return processor.getNumPrograms(); }

    // Constructed after the base class has redirected the preset folder but before SetUp() saves
    // anything, so the bar has to pick up "Alpha" and "Omega" later. It is destroyed before the
    // processor it refers to.
    halden::PresetBar bar { processor };
};

//==============================================================================
TEST_F (PresetBarTest, ListsProgramsThenUserPresets)
{
    const auto entries = bar.collectPresets();
    ASSERT_EQ ((int) entries.size(), programs() + 2);
    for (int i = 0; i < programs(); ++i)
    {
        EXPECT_EQ (entries[(size_t) i].program, i);
        EXPECT_EQ (entries[(size_t) i].name, processor.getProgramName (i));
        EXPECT_TRUE (entries[(size_t) i].file.isEmpty());
    }
    EXPECT_EQ (entries[(size_t) programs()].name, "Alpha");
    // A user entry has program -1 and a file path; a program entry has its index and an empty
    // path. That is how the two kinds are told apart.
    EXPECT_EQ (entries.back().program, -1);
    EXPECT_EQ (juce::File (entries.back().file), folder.getChildFile ("Omega.pqpreset"));
}

struct StepCase
{
    const char* from;  // a user preset, "first" (program 0) or "unknown"
    int delta;
    const char* lands; // a user preset, or "second" / "last" program
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a case. The first one
// reads "Omega +1 -> first", with showpos supplying the plus sign.
void PrintTo (const StepCase& c, std::ostream* os)
{
    *os << c.from << " " << std::showpos << c.delta << " -> " << c.lands;
}

class PresetBarStep : public PresetBarTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (PresetBarStep, WrapsAcrossFactoryAndUserPresets)
{
    makeCurrent (GetParam().from);
    bar.step (GetParam().delta);

    const juce::String lands (GetParam().lands);
    // Program names belong to the product, so cases refer to programs by position. A landing that
    // is not a key here is taken as a user preset's literal name.
    const std::map<juce::String, int> programOf { { "first", 0 }, { "second", 1 }, { "last", programs() - 1 } };
    if (const auto it = programOf.find (lands); it != programOf.end())
    {
        EXPECT_EQ (processor.getCurrentProgram(), it->second);
        EXPECT_EQ (current(), processor.getProgramName (it->second));
    }
    else
        EXPECT_EQ (current(), lands);
}

// The list is a ring. With 8 programs, say, it would have 10 entries and "Omega" would sit at 9:
// +1 gives 10, which wraps to 0, and +2 gives 11, which wraps to 1. An unknown current name steps
// as if from program 0, so +1 lands on the second program and -1 on "Omega".
INSTANTIATE_TEST_SUITE_P (PresetBar, PresetBarStep,
                          ::testing::Values (StepCase { "Omega", +1, "first" }, StepCase { "first", -1, "Omega" },
                                             StepCase { "Alpha", +1, "Omega" }, StepCase { "Alpha", -1, "last" },
                                             StepCase { "unknown", +1, "second" }, StepCase { "unknown", -1, "Omega" },
                                             StepCase { "Omega", +2, "second" }));

TEST_F (PresetBarTest, ButtonsStepAndTheNameFollows)
{
    child (bar, "next").triggerClick();
    dispatchPending();
    EXPECT_EQ (processor.getCurrentProgram(), 1);

    // The first click returns to program 0 and the second wraps to the last user preset.
    // triggerClick() only posts a message, so each click is dispatched before the next.
    child (bar, "prev").triggerClick();
    dispatchPending();
    child (bar, "prev").triggerClick();
    dispatchPending();
    EXPECT_EQ (current(), "Omega");
    EXPECT_EQ (child (bar, "preset").getButtonText(), "Omega");
}

TEST_F (PresetBarTest, HelpOnEveryButton)
{
    const std::pair<const char*, const char*> expected[] = {
        { "preset", "Preset" }, { "prev", "Previous preset" }, { "next", "Next preset" }, { "save", "Save preset" }
    };
    // Help is kept in component properties, so it can be read without showing a tooltip or window.
    for (const auto& [name, help] : expected)
        EXPECT_EQ (child (bar, name).getProperties()["pqHelpName"].toString(), help) << name;
    EXPECT_EQ (child (bar, "save").getProperties()["pqHelpText"].toString(), "Save the current sound as a user preset");
}

//==============================================================================
struct MenuLine
{
    juce::String text;
    int id = 0;
    bool ticked = false, header = false, separator = false;
    std::vector<MenuLine> sub;
};

// Copies a menu into plain values, in menu order. The iterator stays on one level, so submenus are
// read by recursion into sub.
std::vector<MenuLine> readMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuLine line { item.text, item.itemID, item.isTicked, item.isSectionHeader, item.isSeparator, {} };
        if (item.subMenu != nullptr)
            line.sub = readMenu (*item.subMenu);
        lines.push_back (line);
    }
    return lines;
}

TEST_F (PresetBarTest, MenuHasFactoryThenCategoriesInByteOrderThenCommands)
{
    // The scan sorts categories ignoring case; the menu must not.
    for (auto* category : { "lower", "Upper" })
        ASSERT_TRUE (processor.saveUserPreset (juce::String ("In ") + category, category));
    // The saves above made "In Upper" current; going back to "Omega" puts the expected tick inside
    // the "User" category.
    makeCurrent ("Omega");

    const auto entries = bar.collectPresets();
    const auto lines = readMenu (bar.buildMenu (entries));
    // Factory header and submenu, user header, three categories, a separator and two commands: 2 +
    // 1 + 3 + 1 + 2 = 9. The fixed indexes below depend on this count.
    ASSERT_EQ (lines.size(), 9u);

    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, "Factory");
    EXPECT_EQ (lines[1].text, "Factory");
    ASSERT_EQ ((int) lines[1].sub.size(), programs());
    for (int i = 0; i < programs(); ++i)
    {
        EXPECT_EQ (lines[1].sub[(size_t) i].id, i + 1);
        EXPECT_EQ (lines[1].sub[(size_t) i].text, processor.getProgramName (i));
        EXPECT_FALSE (lines[1].sub[(size_t) i].ticked);
    }

    EXPECT_TRUE (lines[2].header);
    EXPECT_EQ (lines[2].text, "User");
    // Capitals precede small letters in byte order, and "Up" precedes "Us". Ignoring case, "lower"
    // would come first.
    const char* const categories[] = { "Upper", "User", "lower" };
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ (lines[3 + c].text, categories[c]);

    // Each user item's ID is its entry's position + 1.
    for (size_t c = 3; c < 6; ++c)
        for (const auto& item : lines[c].sub)
        {
            ASSERT_GE (item.id, 1);
            ASSERT_LE (item.id, (int) entries.size());
            EXPECT_EQ (entries[(size_t) item.id - 1].name, item.text);
            EXPECT_EQ (item.ticked, item.text == "Omega") << item.text;
        }
    ASSERT_EQ (lines[4].sub.size(), 2u);
    EXPECT_EQ (lines[4].sub[1].text, "Omega");

    EXPECT_TRUE (lines[6].separator);
    EXPECT_EQ (lines[7].text, "Save as...");
    EXPECT_EQ (lines[7].id, halden::PresetBar::kSaveAsItem);
    // The literal pins the constant's value as well. Entry IDs count up from 1, so they stay clear
    // of the commands as long as the list has fewer than 10000 entries.
    EXPECT_EQ (lines[7].id, 10000);
    EXPECT_EQ (lines[8].text, "Open preset folder");
    EXPECT_EQ (lines[8].id, 10001);
}

TEST_F (PresetBarTest, MenuTicksTheCurrentProgramAndOmitsUserWithoutPresets)
{
    // With the folder gone there are no user entries, so the "User" header and its categories must
    // vanish too. Program 2 is ticked under ID 2 + 1 = 3.
    ASSERT_TRUE (folder.deleteRecursively());
    processor.setCurrentProgram (2);
    const auto lines = readMenu (bar.buildMenu (bar.collectPresets()));
    ASSERT_EQ (lines.size(), 5u); // header, Factory, separator, two commands
    EXPECT_TRUE (lines[2].separator);
    for (const auto& item : lines[1].sub)
        EXPECT_EQ (item.ticked, item.id == 3) << item.text;
}

TEST_F (PresetBarTest, NoDisplayNoDialog)
{
    // The reverse of the other dialog tests: it runs only where no window can open, and expects
    // the request to be dropped without leaving a dialog behind.
    if (halden_test::canShowWindows())
        GTEST_SKIP() << "checks the machine without a display";
    bar.showSaveDialog();
    EXPECT_EQ (bar.getOpenDialog(), nullptr);
}

TEST_F (PresetBarTest, MenuResultLoadsThatEntry)
{
    const auto entries = bar.collectPresets();
    // "Omega" is at position programs() + 1, so its ID is one more. Afterwards 0 and an ID one
    // past the end must both leave it loaded, and ID 3 must load program 2.
    bar.handleMenuResult (programs() + 2, entries);
    EXPECT_EQ (current(), "Omega");
    bar.handleMenuResult (0, entries); // dismissed
    bar.handleMenuResult ((int) entries.size() + 1, entries);
    EXPECT_EQ (current(), "Omega");
    bar.handleMenuResult (3, entries);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

//==============================================================================
TEST_F (PresetBarTest, SaveDialogProposesTheCurrentNameAndReturnSaves)
{
    SKIP_WITHOUT_DISPLAY();
    makeCurrent ("Alpha");
    bar.showSaveDialog();
    auto* dialog = bar.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Alpha");
    EXPECT_EQ (dialog->getTextEditorContents ("category"), "User");
    picture (*dialog, "save-dialog.png");

    dialog->getTextEditor ("name")->setText ("Fresh");
    dialog->getTextEditor ("category")->setText ("Tapes");
    // The key goes to the text field first and must travel up to the dialog, as it does when a
    // user presses Return while typing.
    EXPECT_TRUE (halden_test::pressKey (*dialog->getTextEditor ("name"), juce::KeyPress::returnKey));
    dispatchPending();

    EXPECT_EQ (bar.getOpenDialog(), nullptr);
    // The category becomes a subfolder here, whereas presets saved under "User" lie directly in
    // the preset folder.
    EXPECT_TRUE (folder.getChildFile ("Tapes/Fresh.pqpreset").existsAsFile());
    EXPECT_EQ (current(), "Fresh");
    EXPECT_EQ (child (bar, "preset").getButtonText(), "Fresh");
    const auto entries = bar.collectPresets();
    EXPECT_TRUE (std::any_of (entries.begin(), entries.end(), [] (const auto& e) { return e.name == "Fresh"; }));
}

TEST_F (PresetBarTest, EscapeCancelsTheSaveDialog)
{
    SKIP_WITHOUT_DISPLAY();
    // Opens the dialog through the button, which covers the click's wiring as well as the cancel.
    child (bar, "save").triggerClick();
    dispatchPending();
    auto* dialog = bar.getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("Never");
    EXPECT_TRUE (halden_test::pressKey (*dialog->getTextEditor ("name"), juce::KeyPress::escapeKey));
    dispatchPending();

    EXPECT_EQ (bar.getOpenDialog(), nullptr);
    EXPECT_EQ (bar.collectPresets().size(), (size_t) programs() + 2);
    EXPECT_NE (current(), "Never");
}

TEST_F (PresetBarTest, ClosingTheBarWithTheDialogOpenSavesNothing)
{
    SKIP_WITHOUT_DISPLAY();
    // A bar of its own on the heap, so that it can be destroyed in the middle of the test.
    auto doomed = std::make_unique<halden::PresetBar> (processor);
    doomed->showSaveDialog();
    // A SafePointer turns null when its component is deleted, so the window can still be asked
    // about after the bar has gone.
    juce::Component::SafePointer<juce::AlertWindow> dialog (doomed->getOpenDialog());
    ASSERT_NE (dialog.getComponent(), nullptr);
    doomed.reset();
    dispatchPending();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_EQ (processor.listUserPresets().size(), 2u);
}

TEST_F (PresetBarTest, ASaveThatFailsIsReportedAndChangesNothing)
{
    SKIP_WITHOUT_DISPLAY();
    // Root ignores permissions: a plain file where a parent folder should be
    // makes the folder unwritable for anyone.
    const auto blocker = sandbox.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    halden::BaseProcessor::setPresetFolderForTesting (blocker.getChildFile ("Presets"));
    const auto before = current();
    // Taken after the blocker is created, so the comparison below shows only what the failed save
    // left behind, in files or folders.
    const auto filesBefore = sandbox.findChildFiles (juce::File::findFilesAndDirectories, true);

    bar.showSaveDialog();
    ASSERT_NE (bar.getOpenDialog(), nullptr);
    bar.getOpenDialog()->getTextEditor ("name")->setText ("Lost");
    EXPECT_TRUE (halden_test::pressKey (*bar.getOpenDialog(), juce::KeyPress::returnKey));
    dispatchPending();

    // Fetched afresh, because the save dialog has closed and the bar's open dialog is now the
    // notice.
    auto* notice = bar.getOpenDialog();
    ASSERT_NE (notice, nullptr) << "the failure is told, not swallowed";
    EXPECT_EQ (notice->getName(), "Preset not saved");
    picture (*notice, "save-failed.png");
    EXPECT_EQ (current(), before);
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (sandbox.findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);

    EXPECT_TRUE (halden_test::pressKey (*notice, juce::KeyPress::returnKey));
    dispatchPending();
    EXPECT_EQ (bar.getOpenDialog(), nullptr);
}

TEST_F (PresetBarTest, ANameWithNothingUsableIsToldToo)
{
    SKIP_WITHOUT_DISPLAY();
    // One name is only spaces and the other only path separators; neither leaves anything to name
    // a file with.
    for (auto* name : { "   ", "///" })
    {
        SCOPED_TRACE (name);
        bar.showSaveDialog();
        ASSERT_NE (bar.getOpenDialog(), nullptr);
        bar.getOpenDialog()->getTextEditor ("name")->setText (name);
        EXPECT_TRUE (halden_test::pressKey (*bar.getOpenDialog(), juce::KeyPress::returnKey));
        dispatchPending();

        auto* notice = bar.getOpenDialog();
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->getName(), "Preset not saved");
        // Closes the notice so that the next name starts with no dialog open; the dispatch below
        // completes the closing.
        notice->exitModalState (0);
        dispatchPending();
        EXPECT_EQ (processor.listUserPresets().size(), 2u);
    }
}

//==============================================================================
TEST_F (PresetBarTest, ClassicLayoutGivesSpareWidthToTheName)
{
    // Worked from the right edge: save takes 24 (400 - 24 = 376), then a gap of 8 and next's 16
    // give 352, prev's 16 gives 336, and a gap of 6 leaves 330 for the name. Only that last width
    // depends on the bar's.
    bar.setSize (400, 24);
    EXPECT_EQ (child (bar, "save").getBounds(), juce::Rectangle<int> (376, 0, 24, 24));
    EXPECT_EQ (child (bar, "next").getBounds(), juce::Rectangle<int> (352, 0, 16, 24));
    EXPECT_EQ (child (bar, "prev").getBounds(), juce::Rectangle<int> (336, 0, 16, 24));
    EXPECT_EQ (child (bar, "preset").getBounds(), juce::Rectangle<int> (0, 0, 330, 24));
}

TEST_F (PresetBarTest, LayoutModeCentresAGroupThatGrowsWithTheName)
{
    bar.setSize (600, 22);
    // Switched after the size is set, so changing the mode has to lay the buttons out again by
    // itself.
    bar.setLayoutMode (true);
    const auto groupOf = [this] {
        // In this mode prev is leftmost and save rightmost, so their union spans the whole group.
        return child (bar, "prev").getBounds().getUnion (child (bar, "save").getBounds());
    };

    makeCurrent ("first");
    dispatchPending();
    const auto shortGroup = groupOf();
    // The middle of 600 is 300; one pixel of slack allows for rounding when the group's width is
    // odd.
    EXPECT_NEAR (shortGroup.getCentreX(), 300, 1);
    EXPECT_EQ (child (bar, "prev").getWidth(), 22);
    EXPECT_EQ (child (bar, "next").getRight() + 5, child (bar, "save").getX());
    EXPECT_EQ (child (bar, "preset").getX(), child (bar, "prev").getRight());
    EXPECT_EQ (child (bar, "preset").getRight(), child (bar, "next").getX());

    // Saving makes the long name current, and the bar must lay itself out again without being
    // resized.
    ASSERT_TRUE (processor.saveUserPreset ("A much longer preset name than before", "User"));
    dispatchPending();
    EXPECT_GT (groupOf().getWidth(), shortGroup.getWidth());
    EXPECT_NEAR (groupOf().getCentreX(), 300, 1);

    // Twenty repeats of eight characters make 160, too wide for the bar. The group must then stop
    // at the bar's bounds instead of growing past them.
    ASSERT_TRUE (processor.saveUserPreset (juce::String::repeatedString ("Endless ", 20), "User"));
    dispatchPending();
    EXPECT_EQ (groupOf(), bar.getLocalBounds());
}
} // namespace
