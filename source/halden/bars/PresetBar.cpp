/*
 * Shows the current preset name between buttons that step through the presets, open a menu of them
 * and save the sound. Stepping and the menu both work on the list from collectPresets() and end in
 * load(); the processor's change message then brings the new name back through refresh(). Saving
 * runs as a chain of asynchronous dialogs: the name dialog leads to saveFromDialog(), which
 * writes, asks before replacing or returns to the name. The dialogs share one pointer, and each
 * follow-up window goes through later() so that the one before it has closed.
 */
#include "halden/bars/PresetBar.h"

#include "halden/bars/BarUnits.h"
#include "halden/look/ThemedAlertWindow.h"

#include "pq/controls/IconPaths.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

#include <map>

namespace halden
{
namespace
{
juce::Font nameFont (float height)
{
    return pq::makeFont (pq::uiMediumTypeface(), height, juce::Font::bold);
}

constexpr const char* kNameHelp = "Click to browse factory and user presets";

// JUCE's alert windows place themselves on a monitor and fail without one;
// a machine with no display has nowhere to show a dialog anyway.
bool canShowWindows()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

//==============================================================================
PresetBar::NameButton::NameButton() : juce::Button ("preset") {}

// Chooses the font and the lines for a name, trying in turn full size, a smaller single line, two
// lines, and last the smallest size on one line that may be cut. It depends only on its arguments,
// and paintButton() draws what it returns.
PresetBar::NameButton::Fit PresetBar::NameButton::fitName (const juce::String& text, float width, float height,
                                                           bool layoutMode)
{
    // In layout mode the size follows the height alone: 22 pixels give 12.5 and 44 give 25.
    // Otherwise a height of 20 gives 11.2, while 52 gives the cap of 13.5 doubled to 27.
    const float size = layoutMode ? height * 12.5f / kBarLayoutUnits
                                  : std::min (0.56f * height, 13.5f) * std::max (1.0f, height / 26.0f);
    const float floor = size * kSmallestNameFraction;
    const auto widthAt = [] (float fontSize, const juce::String& t) { return nameFont (fontSize).getStringWidthFloat (t); };

    // Smaller, down to the floor, before anything is cut.
    const auto textWidth = widthAt (size, text);
    // An empty name has no width and leaves here, which also keeps the division below from
    // dividing by zero.
    if (textWidth <= width || textWidth <= 0.0f)
        return { nameFont (size), juce::StringArray (text) };
    // A pixel to spare: text exactly as wide as the box may still be cut.
    if (const float oneLine = size * (width - 1.0f) / textWidth; oneLine >= floor)
        return { nameFont (oneLine), juce::StringArray (text) };

    // Then on two lines, split at the space that leaves the shorter longest line,
    // when two lines of at least the floor size fit the height.
    juce::String first, second;
    float longest = 0.0f;
    // The search ends at -1 when no space is left, and a space at the very start ends it too, as
    // it would leave an empty first line. On a tie the earlier split stays.
    for (int i = text.indexOfChar (' '); i > 0; i = text.indexOfChar (i + 1, ' '))
    {
        const auto a = text.substring (0, i).trim(), b = text.substring (i + 1).trim();
        const auto w = std::max (widthAt (size, a), widthAt (size, b));
        if (first.isEmpty() || w < longest)
        {
            first = a;
            second = b;
            longest = w;
        }
    }
    // The smallest of three limits wins: the full size, what the height allows for two lines with
    // a little slack (about 10.7 at a height of 22), and what makes the longer line fit the width.
    const float twoLines = std::min ({ size, height / 2.05f, longest > 0.0f ? size * (width - 1.0f) / longest : 0.0f });
    if (first.isNotEmpty() && twoLines >= floor)
        return { nameFont (twoLines), juce::StringArray (first, second) };
    // Nothing fits at a readable size, so the whole name goes out as one line and the drawing cuts
    // it.
    return { nameFont (floor), juce::StringArray (text) };
}

void PresetBar::NameButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto fit = fitName (getButtonText(), (float) getWidth(), (float) getHeight(), layoutMode);
    g.setColour (highlighted ? juce::Colours::white : pq::colours::cream);
    g.setFont (fit.font);
    const auto lineHeight = fit.font.getHeight();
    // Centres the lines as one block: two lines of 10 in a height of 22 start at 1. A block taller
    // than the button starts above it by the same share.
    auto top = ((float) getHeight() - lineHeight * (float) fit.lines.size()) / 2.0f;
    for (const auto& line : fit.lines)
    {
        // One line each; what still does not fit is cut with an ellipsis.
        g.drawFittedText (line, juce::Rectangle<float> (0.0f, top, (float) getWidth(), lineHeight).toNearestInt(),
                          juce::Justification::centred, 1, 1.0f);
        top += lineHeight;
    }

    if (hasKeyboardFocus (false))
    {
        const auto area = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (pq::colours::accent);
        g.drawRoundedRectangle (area, juce::jmin (0.3f * area.getHeight(), 5.0f), 1.2f);
    }
}

//==============================================================================
PresetBar::PresetBar (BaseProcessor& p) : processor (p)
{
    prev.icon = pq::icons::up;
    next.icon = pq::icons::down;
    save.icon = pq::icons::save;
    // The buttons are of different classes, so the casts give the list one element type.
    for (auto* button : { static_cast<juce::Component*> (&prev), static_cast<juce::Component*> (&next),
                          static_cast<juce::Component*> (&save), static_cast<juce::Component*> (&name) })
        addAndMakeVisible (button);

    prev.onClick = [this] { step (-1); };
    next.onClick = [this] { step (+1); };
    name.onClick = [this] { showMenu(); };
    save.onClick = [this] { showSaveDialog(); };

    pq::setHelp (prev, "Previous preset", {});
    pq::setHelp (next, "Next preset", {});
    pq::setHelp (save, "Save preset", "Save the current sound as a user preset");

    // The listener hears only later changes, so refresh() is called once here to show the preset
    // already loaded.
    processor.addChangeListener (this);
    refresh();
}

PresetBar::~PresetBar()
{
    processor.removeChangeListener (this);
    // A dialog still open would call back into a bar that is gone.
    if (auto* open = dialog.getComponent())
        open->exitModalState (0);
}

void PresetBar::setLayoutMode (bool shouldUseLayout)
{
    // Both flags must change together: resized() measures the name with the layout font, and
    // fitName() has to choose the same one when it is drawn.
    layoutMode = shouldUseLayout;
    name.layoutMode = shouldUseLayout;
    resized();
    repaint();
}

void PresetBar::refresh()
{
    const auto current = processor.getCurrentPresetName();
    name.setButtonText (current);
    // The help line names it whole, however small the bar has to draw it.
    pq::setHelp (name, "Preset",
                 current.isEmpty() ? juce::String (kNameHelp) : current + ": " + juce::String (kNameHelp).toLowerCase());
    // In layout mode the width of the centred group depends on the name, so new text moves the
    // buttons. In the other mode the name box takes whatever is left, and a repaint is enough.
    if (layoutMode)
        resized();
    repaint();
}

void PresetBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

//==============================================================================
std::vector<PresetBar::PresetEntry> PresetBar::collectPresets() const
{
    // Programs come first, then user presets, and this order is the one the arrows follow. A
    // program number of -1 marks a user preset, which load() finds by its path instead.
    std::vector<PresetEntry> entries;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        entries.push_back ({ processor.getProgramName (i), i, {} });
    for (const auto& user : processor.listUserPresets())
        entries.push_back ({ user.name, -1, user.file.getFullPathName() });
    return entries;
}

void PresetBar::step (int delta)
{
    const auto entries = collectPresets();
    if (entries.empty())
        return;

    const auto count = (int) entries.size();
    const auto currentName = processor.getCurrentPresetName();
    // A current name that is not in the list leaves this at 0, so the next button then loads the
    // second entry and the previous button the last.
    int current = 0;
    for (int i = 0; i < count; ++i)
        if (entries[(size_t) i].name == currentName)
        {
            current = i;
            break;
        }

    // Any delta, however large, lands inside the list.
    load (entries[(size_t) (((current + delta) % count + count) % count)]);
}

void PresetBar::load (const PresetEntry& entry)
{
    if (entry.program >= 0)
        processor.loadProgramFromEditor (entry.program);
    else
        processor.loadUserPreset (juce::File (entry.file));
}

//==============================================================================
juce::PopupMenu PresetBar::buildMenu (const std::vector<PresetEntry>& entries) const
{
    // Builds the menu from a list the caller keeps. Each item's ID is its index in that list plus
    // one, because a popup menu returns 0 when it is closed without a choice.
    const auto currentName = processor.getCurrentPresetName();

    juce::PopupMenu factory;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].program >= 0)
            factory.addItem ((int) i + 1, entries[i].name, true, entries[i].name == currentName);

    // juce::String's operator< compares code points, which for UTF-8 text is
    // byte-wise order: capitals before lower case, whatever the scan did.
    std::map<juce::String, juce::PopupMenu> categories;
    // The category comes from a fresh listing, matched to the entries by path. A file saved since
    // the entries were collected gets no item, so each ID still points at the right entry.
    for (const auto& user : processor.listUserPresets())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].program < 0 && entries[i].file == user.file.getFullPathName())
                categories[user.category].addItem ((int) i + 1, user.name, true, user.name == currentName);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    menu.addSubMenu ("Factory", factory);
    // Without user presets the whole section is left out instead of showing an empty heading.
    if (! categories.empty())
    {
        menu.addSectionHeader ("User");
        for (const auto& [category, items] : categories)
            menu.addSubMenu (category, items);
    }
    menu.addSeparator();
    menu.addItem (kSaveAsItem, "Save as...");
    menu.addItem (kOpenFolderItem, "Open preset folder");
    return menu;
}

void PresetBar::handleMenuResult (int result, const std::vector<PresetEntry>& entries)
{
    // The two commands are tested before the range of presets, so their IDs have to lie beyond any
    // index plus one that the list can reach. A result of 0 matches no branch and does nothing.
    if (result == kSaveAsItem)
        showSaveDialog();
    else if (result == kOpenFolderItem)
        openPresetFolder();
    else if (result >= 1 && result <= (int) entries.size())
        load (entries[(size_t) result - 1]);
}

void PresetBar::showMenu()
{
    auto entries = collectPresets();
    // Has to come before the callback below, which moves the entries away. The callback keeps that
    // same list, so the result is read against what the menu showed even if the presets have
    // changed while it was open.
    auto menu = buildMenu (entries);
    juce::Component::SafePointer<PresetBar> self (this);
    // In the editor's theme, as the profile box's menu is.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&name),
                        [self, entries = std::move (entries)] (int result) {
                            if (auto* bar = self.getComponent())
                                bar->handleMenuResult (result, entries);
                        });
}

void PresetBar::openPresetFolder() const
{
    const auto folder = BaseProcessor::getPresetFolder();
    if (folder.getFullPathName().isEmpty())
        return;
    // The folder is made on first use. The test after it is needed because creating it can fail,
    // or a plain file may already have that name.
    if (! folder.exists())
        folder.createDirectory();
    if (folder.isDirectory())
        folder.startAsProcess();
}

//==============================================================================
void PresetBar::later (std::function<void (PresetBar&)> step)
{
    // Dialogs call back from inside their own modal loop and are deleted only
    // after returning, so the next window waits for the next message.
    juce::Component::SafePointer<PresetBar> self (this);
    // The work is dropped without a word if the bar or the display has gone by the time the
    // message arrives.
    juce::MessageManager::callAsync ([self, step = std::move (step)] {
        if (auto* bar = self.getComponent(); bar != nullptr && canShowWindows())
            step (*bar);
    });
}

// Proposes the current name; if that is a factory one, saveFromDialog() sends the user back to
// choose another.
void PresetBar::showSaveDialog() { openSaveDialog (processor.getCurrentPresetName(), "User", {}); }

// Opens the name dialog, or brings forward whichever dialog is already open, in which case the
// arguments are ignored. A problem text takes the place of the usual prompt and adds a warning
// icon; the typed name and category are passed back in so the user need not enter them again.
void PresetBar::openSaveDialog (const juce::String& presetName, const juce::String& category, const juce::String& problem)
{
    if (auto* open = dialog.getComponent())
    {
        open->toFront (true);
        return;
    }
    if (! canShowWindows())
        return;

    auto* window = new ThemedAlertWindow ("Save preset", problem.isEmpty() ? juce::String ("Name and category") : problem,
                                          problem.isEmpty() ? juce::MessageBoxIconType::NoIcon
                                                            : juce::MessageBoxIconType::WarningIcon,
                                          this);
    window->addTextEditor ("name", presetName, "Name");
    window->addTextEditor ("category", category, "Category");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Only watches the window and does not own it: it turns null by itself once the window is
    // deleted, which lets the next dialog open.
    dialog = window;

    juce::Component::SafePointer<PresetBar> self (this);
    // The final argument makes the modal manager delete the window after this callback returns, so
    // the raw window pointer is still good inside it. The bar may be gone by then, hence the
    // SafePointer.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self, window] (int result) {
                                 auto* bar = self.getComponent();
                                 if (result != 1 || bar == nullptr)
                                     return;
                                 // Read the fields before anything else can replace the dialog.
                                 const auto typedName = window->getTextEditorContents ("name");
                                 const auto typedCategory = window->getTextEditorContents ("category");
                                 bar->saveFromDialog (typedName, typedCategory);
                             }),
                             true);
    // Comes after the window is modal and on screen, because a component that is not showing
    // cannot take the focus.
    focusNameField();
}

void PresetBar::focusNameField()
{
    auto* window = dialog.getComponent();
    auto* field = window != nullptr ? window->getTextEditor ("name") : nullptr;
    if (field == nullptr)
        return;
    // What the user types replaces the proposed name.
    field->setSelectAllWhenFocused (true);
    field->grabKeyboardFocus();
    field->selectAll();
    // A window manager may map the window a moment later; try once more then.
    if (! field->hasKeyboardFocus (false))
    {
        juce::Component::SafePointer<juce::TextEditor> pending (field);
        // By then the user may have closed the dialog or clicked into the field, so it acts only
        // on a field that still exists, is showing and has no focus.
        juce::Timer::callAfterDelay (100, [pending] {
            if (auto* f = pending.getComponent(); f != nullptr && f->isShowing() && ! f->hasKeyboardFocus (false))
            {
                f->grabKeyboardFocus();
                f->selectAll();
            }
        });
    }
}

bool PresetBar::isFactoryName (const juce::String& presetName) const
{
    // Loading by name tries the programs first, in any letter case; a user
    // preset called like one of them could never be loaded by its name.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i).equalsIgnoreCase (presetName.trim()))
            return true;
    return false;
}

// Decides what becomes of a typed name. A factory name goes back to the dialog with a reason, an
// existing file asks before it is replaced, and anything else is written at once. The first two
// open a window, so they wait through later(); the texts are captured by value because the dialog
// that held them will be gone.
void PresetBar::saveFromDialog (const juce::String& presetName, const juce::String& category)
{
    const auto trimmed = presetName.trim();
    if (isFactoryName (trimmed))
    {
        later ([presetName, category, trimmed] (PresetBar& bar) {
            bar.openSaveDialog (presetName, category,
                                "\"" + trimmed + "\" is the name of a factory preset.\nChoose another name.");
        });
        return;
    }

    if (processor.getUserPresetFile (presetName, category).existsAsFile())
    {
        later ([presetName, category] (PresetBar& bar) { bar.confirmReplace (presetName, category); });
        return;
    }

    write (presetName, category);
}

void PresetBar::confirmReplace (const juce::String& presetName, const juce::String& category)
{
    const auto quoted = "\"" + presetName.trim() + "\"";
    // The category is named only when it says something: "Pad" in Bass reads "already exists in
    // Bass", while a blank category or "User" adds nothing.
    auto* window = new ThemedAlertWindow ("Replace " + quoted + "?",
                                          "A user preset named " + quoted + " already exists"
                                              + (category.trim().isEmpty() || category.trim() == "User"
                                                     ? juce::String()
                                                     : " in " + category.trim())
                                              + ".\nReplace it with the current sound?",
                                          juce::MessageBoxIconType::QuestionIcon, this);
    window->addButton ("Replace", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog = window;

    juce::Component::SafePointer<PresetBar> self (this);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self, presetName, category] (int result) {
                                 auto* bar = self.getComponent();
                                 if (bar == nullptr)
                                     return;
                                 // Every result but 1, so Escape too, leads back to the name. It
                                 // goes through later() because this window still exists here, and
                                 // openSaveDialog() would merely bring it to the front.
                                 if (result == 1)
                                     bar->write (presetName, category);
                                 else // back to the name, to choose another
                                     bar->later ([presetName, category] (PresetBar& b) {
                                         b.openSaveDialog (presetName, category, {});
                                     });
                             }),
                             true);
}

void PresetBar::write (const juce::String& presetName, const juce::String& category)
{
    // Whatever stopped it (no usable name, a folder that cannot be made, a
    // full disk), the user pressed Save and must learn that nothing was saved.
    if (auto saved = processor.saveUserPreset (presetName, category); saved.failed())
        showSaveFailure (presetName.trim(), saved.getErrorMessage());
}

void PresetBar::showSaveFailure (const juce::String& presetName, const juce::String& reason)
{
    // The texts are captured by value, since the references end with this call; the name passed by
    // write() is a temporary.
    later ([presetName, reason] (PresetBar& bar) {
        // A name of only spaces arrives here trimmed to nothing, so it gets wording of its own
        // instead of empty quotes.
        const auto what = presetName.isEmpty() ? juce::String ("A preset without a name")
                                               : "\"" + presetName + "\"";
        auto* window = new ThemedAlertWindow (
            "Preset not saved",
            what + " could not be saved in\n" + BaseProcessor::getPresetFolder().getFullPathName() + "\n\n" + reason
                + ".\n\nCheck the name, that the folder can be written to and that the disk has space."
                  " Nothing was changed.",
            juce::MessageBoxIconType::WarningIcon, &bar);
        window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
        bar.dialog = window;
        // Nothing follows this message, so there is no callback; the window deletes itself when it
        // is closed.
        window->enterModalState (true, nullptr, true);
    });
}

//==============================================================================
void PresetBar::resized()
{
    const int a = getHeight();
    const int b = a / 4;
    auto area = getLocalBounds();

    // Works from the right edge and gives the name the rest: at a height of 24 the buttons and
    // gaps take 24, 8, 16, 16 and 6, which leaves 130 of a width of 200. No piece takes more than
    // remains, so in a narrow bar the name is the first to vanish.
    if (! layoutMode)
    {
        save.setBounds (area.removeFromRight (std::min (area.getWidth(), a)));
        area.removeFromRight (std::min (area.getWidth(), a / 3));
        next.setBounds (area.removeFromRight (std::min (area.getWidth(), 2 * a / 3)));
        prev.setBounds (area.removeFromRight (std::min (area.getWidth(), 2 * a / 3)));
        area.removeFromRight (std::min (area.getWidth(), b));
        name.setBounds (area);
        return;
    }

    const float u = (float) a / kBarLayoutUnits;
    // Measures at the size fitName() starts from in layout mode, plus 16 units of padding, so a
    // bar with enough room shows the name at full size.
    const int textWidth = juce::roundToInt (nameFont (12.5f * u).getStringWidthFloat (name.getButtonText()) + 16.0f * u);
    // Room for three square buttons and one gap besides the name. At a height of 44 that is 132
    // plus 11.
    const int e = textWidth + 2 * a + a + b;
    // When the bar is narrower than this, the buttons keep their size and the name box gives way;
    // fitName() then shrinks or splits the text.
    const int f = std::min (e, getWidth());
    // Centres the group: 300 wide in a bar of 400, it starts at 50.
    auto group = area.withX ((getWidth() - f) / 2).withWidth (f);

    prev.setBounds (group.removeFromLeft (std::min (group.getWidth(), a)));
    save.setBounds (group.removeFromRight (std::min (group.getWidth(), a)));
    group.removeFromRight (std::min (group.getWidth(), b));
    next.setBounds (group.removeFromRight (std::min (group.getWidth(), a)));
    // Comes last, as the name takes what the buttons have left between them.
    name.setBounds (group);
}
} // namespace halden
