#include "halden/bars/PresetBar.h"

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

// Natural units of the layout mode: the bar is 22 of them high.
constexpr float kLayoutUnits = 22.0f;

// JUCE's alert windows place themselves on a monitor and fail without one;
// a machine with no display has nowhere to show a dialog anyway.
bool canShowWindows()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

//==============================================================================
PresetBar::NameButton::NameButton() : juce::Button ("preset") {}

void PresetBar::NameButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto h = (float) getHeight();
    const float size = layoutMode ? h * 12.5f / kLayoutUnits : std::min (0.56f * h, 13.5f) * std::max (1.0f, h / 26.0f);
    g.setColour (highlighted ? juce::Colours::white : pq::colours::cream);
    g.setFont (nameFont (size));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1, 0.8f);
}

//==============================================================================
PresetBar::PresetBar (BaseProcessor& p) : processor (p)
{
    prev.icon = pq::icons::up;
    next.icon = pq::icons::down;
    save.icon = pq::icons::save;
    for (auto* button : { static_cast<juce::Component*> (&prev), static_cast<juce::Component*> (&next),
                          static_cast<juce::Component*> (&save), static_cast<juce::Component*> (&name) })
        addAndMakeVisible (button);

    prev.onClick = [this] { step (-1); };
    next.onClick = [this] { step (+1); };
    name.onClick = [this] { showMenu(); };
    save.onClick = [this] { showSaveDialog(); };

    pq::setHelp (name, "Preset", "Click to browse factory and user presets");
    pq::setHelp (prev, "Previous preset", {});
    pq::setHelp (next, "Next preset", {});
    pq::setHelp (save, "Save preset", "Save the current sound as a user preset");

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
    layoutMode = shouldUseLayout;
    name.layoutMode = shouldUseLayout;
    resized();
    repaint();
}

void PresetBar::refresh()
{
    name.setButtonText (processor.getCurrentPresetName());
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
    const auto currentName = processor.getCurrentPresetName();

    juce::PopupMenu factory;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].program >= 0)
            factory.addItem ((int) i + 1, entries[i].name, true, entries[i].name == currentName);

    // juce::String's operator< compares code points, which for UTF-8 text is
    // byte-wise order: capitals before lower case, whatever the scan did.
    std::map<juce::String, juce::PopupMenu> categories;
    for (const auto& user : processor.listUserPresets())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].program < 0 && entries[i].file == user.file.getFullPathName())
                categories[user.category].addItem ((int) i + 1, user.name, true, user.name == currentName);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    menu.addSubMenu ("Factory", factory);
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
    auto menu = buildMenu (entries);
    juce::Component::SafePointer<PresetBar> self (this);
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
    if (! folder.exists())
        folder.createDirectory();
    if (folder.isDirectory())
        folder.startAsProcess();
}

//==============================================================================
void PresetBar::showSaveDialog()
{
    if (auto* open = dialog.getComponent())
    {
        open->toFront (true);
        return;
    }
    if (! canShowWindows())
        return;

    auto* window = new juce::AlertWindow ("Save preset", "Name and category", juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", processor.getCurrentPresetName(), "Name");
    window->addTextEditor ("category", "User", "Category");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog = window;

    juce::Component::SafePointer<PresetBar> self (this);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self, window] (int result) {
                                 auto* bar = self.getComponent();
                                 if (result != 1 || bar == nullptr)
                                     return;
                                 // Read the fields before anything else can replace the dialog.
                                 const auto presetName = window->getTextEditorContents ("name");
                                 const auto category = window->getTextEditorContents ("category");
                                 bar->saveFromDialog (presetName, category);
                             }),
                             true);
}

void PresetBar::saveFromDialog (const juce::String& presetName, const juce::String& category)
{
    // Whatever stopped it (no usable name, a folder that cannot be made, a
    // full disk), the user pressed Save and must learn that nothing was saved.
    if (auto saved = processor.saveUserPreset (presetName, category); saved.failed())
        showSaveFailure (presetName.trim(), saved.getErrorMessage());
}

void PresetBar::showSaveFailure (const juce::String& presetName, const juce::String& reason)
{
    // Runs from the save dialog's own callback, which deletes that dialog only
    // after returning; the notice takes its place on the next message.
    juce::Component::SafePointer<PresetBar> self (this);
    juce::MessageManager::callAsync ([self, presetName, reason] {
        auto* bar = self.getComponent();
        if (bar == nullptr || ! canShowWindows())
            return;
        const auto what = presetName.isEmpty() ? juce::String ("A preset without a name")
                                               : "\"" + presetName + "\"";
        auto* window = new juce::AlertWindow (
            "Preset not saved",
            what + " could not be saved in\n" + BaseProcessor::getPresetFolder().getFullPathName() + "\n\n" + reason
                + ".\n\nCheck the name, that the folder can be written to and that the disk has space."
                  " Nothing was changed.",
            juce::MessageBoxIconType::WarningIcon, bar);
        window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
        bar->dialog = window;
        window->enterModalState (true, nullptr, true);
    });
}

//==============================================================================
void PresetBar::resized()
{
    const int a = getHeight();
    const int b = a / 4;
    auto area = getLocalBounds();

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

    const float u = (float) a / kLayoutUnits;
    const int textWidth = juce::roundToInt (nameFont (12.5f * u).getStringWidthFloat (name.getButtonText()) + 16.0f * u);
    const int e = textWidth + 2 * a + a + b;
    const int f = std::min (e, getWidth());
    auto group = area.withX ((getWidth() - f) / 2).withWidth (f);

    prev.setBounds (group.removeFromLeft (std::min (group.getWidth(), a)));
    save.setBounds (group.removeFromRight (std::min (group.getWidth(), a)));
    group.removeFromRight (std::min (group.getWidth(), b));
    next.setBounds (group.removeFromRight (std::min (group.getWidth(), a)));
    name.setBounds (group);
}
} // namespace halden
