#include "halden/bars/PresetBar.h"
#include "halden/look/LookAndFeel.h"
#include "pq/look/Colours.h"

#include "BarsTestSupport.h"

// Saving from the preset bar as a user does it: typing into the dialog that
// opened, being asked before a preset is replaced, and the theme of the menu
// and every dialog.
namespace
{
// A key as the window that has the keyboard receives it.
bool type (juce::Component& window, int keyCode, juce::juce_wchar character = 0)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->handleKeyPress (juce::KeyPress (keyCode, {}, character));
}

bool typeText (juce::Component& window, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! type (window, (int) c, c))
            return false;
    }
    return true;
}

class PresetSaving : public halden_test::WithScratchPresets
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (processor.saveUserPreset ("Alpha", "User"));
        processor.setCurrentProgram (0);
        // The editor's look, as the editor base gives it to its bars.
        holder.setLookAndFeel (&look);
        holder.addAndMakeVisible (*bar);
        dispatchPending();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        bar.reset();
        dispatchPending();
        holder.setLookAndFeel (nullptr);
    }

    juce::AlertWindow* dialog() { return bar != nullptr ? bar->getOpenDialog() : nullptr; }

    /** The open dialog once it holds the keyboard (the window must be mapped first). */
    juce::AlertWindow* focusedDialog()
    {
        // The fields' own pending updates run first, as they would before a user's first key.
        dispatchPending();
        for (int i = 0; i < 200; ++i)
        {
            if (auto* d = dialog(); d != nullptr && d->getTextEditor ("name") != nullptr
                                    && d->getTextEditor ("name")->hasKeyboardFocus (false))
                return d;
            dispatchPending();
            juce::Thread::sleep (10);
        }
        return nullptr;
    }

    juce::String fileText (const char* name) { return folder.getChildFile (name).loadFileAsString(); }

    halden::LookAndFeel look;
    juce::Component holder;
    std::unique_ptr<halden::PresetBar> bar = std::make_unique<halden::PresetBar> (processor);
};

TEST_F (PresetSaving, TheNameFieldHasTheKeyboardWithItsTextSelected)
{
    processor.setCurrentProgram (3);
    const auto proposed = processor.getProgramName (3);
    bar->showSaveDialog();
    auto* d = focusedDialog();
    ASSERT_NE (d, nullptr) << "the Name field never got the keyboard";
    auto* field = d->getTextEditor ("name");
    EXPECT_EQ (field->getText(), proposed);
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, proposed.length()));

    // What is typed replaces the proposed name; Return saves under it.
    ASSERT_TRUE (typeText (*d, "Dusty Loop"));
    EXPECT_EQ (field->getText(), "Dusty Loop");
    EXPECT_TRUE (type (*d, juce::KeyPress::returnKey));
    dispatchPending();
    EXPECT_TRUE (folder.getChildFile ("Dusty Loop.pqpreset").existsAsFile());
    EXPECT_FALSE (folder.getChildFile (proposed + ".pqpreset").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Dusty Loop");
}

TEST_F (PresetSaving, ReplacingAUserPresetIsAskedFirst)
{
    const auto before = fileText ("Alpha.pqpreset");
    ASSERT_TRUE (before.isNotEmpty());
    auto& wow = parameter ("wow");
    wow.setValueNotifyingHost (wow.getValue() > 0.5f ? 0.1f : 0.9f);

    const auto saveAsAlpha = [this] {
        bar->showSaveDialog();
        ASSERT_NE (dialog(), nullptr);
        dialog()->getTextEditor ("name")->setText ("Alpha");
        EXPECT_TRUE (halden_test::pressKey (*dialog()->getTextEditor ("name"), juce::KeyPress::returnKey));
        dispatchPending();
    };

    saveAsAlpha();
    ASSERT_NE (dialog(), nullptr) << "saved over Alpha without asking";
    EXPECT_EQ (dialog()->getName(), "Replace \"Alpha\"?");
    EXPECT_EQ (fileText ("Alpha.pqpreset"), before);

    // Cancel goes back to the name, and nothing was written.
    EXPECT_TRUE (halden_test::pressKey (*dialog(), juce::KeyPress::escapeKey));
    dispatchPending();
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Save preset");
    EXPECT_EQ (dialog()->getTextEditorContents ("name"), "Alpha");
    EXPECT_EQ (fileText ("Alpha.pqpreset"), before);
    dialog()->exitModalState (0);
    dispatchPending();

    // Confirmed, it is replaced.
    saveAsAlpha();
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (halden_test::pressKey (*dialog(), juce::KeyPress::returnKey));
    dispatchPending();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_NE (fileText ("Alpha.pqpreset"), before);
    EXPECT_EQ (processor.getCurrentPresetName(), "Alpha");
}

class PresetSavingFactoryName : public PresetSaving, public ::testing::WithParamInterface<const char*>
{
};

// Loading by name finds a program before a user preset, in any letter case:
// a user preset under a program's name could never be loaded by it.
TEST_P (PresetSavingFactoryName, IsRefusedWithTheReason)
{
    const auto program = processor.getProgramName (3);
    const juce::String form (GetParam());
    const auto typed = form == "exact" ? program : form == "lower" ? program.toLowerCase() : "  " + program + " ";
    const auto filesBefore = sandbox.findChildFiles (juce::File::findFilesAndDirectories, true);

    bar->showSaveDialog();
    ASSERT_NE (dialog(), nullptr);
    dialog()->getTextEditor ("name")->setText (typed);
    EXPECT_TRUE (halden_test::pressKey (*dialog(), juce::KeyPress::returnKey));
    dispatchPending();

    EXPECT_EQ (sandbox.findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);
    ASSERT_NE (dialog(), nullptr) << "refused without a word";
    EXPECT_EQ (dialog()->getName(), "Save preset");
    EXPECT_EQ (dialog()->getTextEditorContents ("name"), typed) << "what was typed is kept to edit";
}

INSTANTIATE_TEST_SUITE_P (Forms, PresetSavingFactoryName, ::testing::Values ("exact", "lower", "padded"));

bool usesEditorLook (juce::Component& c) { return dynamic_cast<halden::LookAndFeel*> (&c.getLookAndFeel()) != nullptr; }

TEST_F (PresetSaving, TheMenuAndTheDialogsWearTheEditorsTheme)
{
    holder.setBounds (0, 0, 400, 40);
    bar->setBounds (holder.getLocalBounds());
    holder.addToDesktop (0);
    holder.setVisible (true);

    bar->showMenu();
    juce::Component* menu = nullptr;
    for (int i = 0; i < 200 && menu == nullptr; ++i)
    {
        dispatchPending();
        for (int k = 0; k < juce::Desktop::getInstance().getNumComponents(); ++k)
            if (auto* c = juce::Desktop::getInstance().getComponent (k);
                juce::String (typeid (*c).name()).contains ("MenuWindow"))
                menu = c;
        juce::Thread::sleep (5);
    }
    ASSERT_NE (menu, nullptr) << "no menu window opened";
    EXPECT_TRUE (usesEditorLook (*menu));
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPending();

    bar->showSaveDialog();
    juce::Component::SafePointer<juce::AlertWindow> saving (dialog());
    ASSERT_NE (saving.getComponent(), nullptr);
    EXPECT_TRUE (usesEditorLook (*saving));

    // The editor closes with the dialog still up: until it goes, it keeps the theme.
    bar.reset();
    holder.removeFromDesktop();
    ASSERT_NE (saving.getComponent(), nullptr);
    EXPECT_TRUE (usesEditorLook (*saving));
    const auto image = saving->createComponentSnapshot (saving->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (6, 6).withAlpha ((juce::uint8) 255),
               pq::colours::surface)
        << "the dialog is painted in the palette's surface colour";
    dispatchPending();
    EXPECT_EQ (saving.getComponent(), nullptr);
}

TEST_F (PresetSaving, TheFailureNoticeWearsTheThemeToo)
{
    const auto blocker = sandbox.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    halden::BaseProcessor::setPresetFolderForTesting (blocker.getChildFile ("Presets"));
    bar->showSaveDialog();
    ASSERT_NE (dialog(), nullptr);
    dialog()->getTextEditor ("name")->setText ("Lost");
    EXPECT_TRUE (halden_test::pressKey (*dialog(), juce::KeyPress::returnKey));
    dispatchPending();
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Preset not saved");
    EXPECT_TRUE (usesEditorLook (*dialog()));
    dialog()->exitModalState (0);
}
} // namespace
