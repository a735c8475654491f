#include "UserPresetStore.h"

#include "SafeXml.h"

#include "pq/files/ReplacementFile.h"

#include <algorithm>

namespace halden
{

namespace
{
// Path components of the preset folder under the user's documents.
constexpr const char* kVendorFolder = "Pellam Quennet";
constexpr const char* kPresetsFolder = "Presets";
constexpr const char* kProductFolder = "Spoolwane";

constexpr const char* kPresetExtension = ".pqpreset";
constexpr const char* kRootCategory = "User";

// A preset is a few kilobytes; a huge file in the folder is not one.
constexpr juce::int64 kMaxPresetFileBytes = 1024 * 1024;

juce::File& presetFolderOverride()
{
    static juce::File folder;
    return folder;
}

// Turns a typed category into one harmless folder name: no separators or
// other characters file systems refuse, and no trailing dots or spaces
// (Windows drops them, which would make "a." and "a" the same folder). Text
// made only of dots, "." and ".." included, comes back empty, so a category
// can never climb out of the preset folder.
juce::String toFolderName (const juce::String& text)
{
    auto component = juce::File::createLegalFileName (text.trim()).trim();
    while (component.endsWithChar ('.') || component.endsWithChar (' '))
        component = component.dropLastCharacters (1);
    return component;
}

// juce::File::getChildFile reads its argument as a path: "../" climbs and a
// leading '~' jumps to a home folder. A typed name is one component, so it is
// joined as text instead.
juce::File childNamed (const juce::File& folder, const juce::String& component)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + component);
}
// The preset goes in place of any earlier one of that name only once it is
// complete and on the disk, so a full disk or a failed write never leaves half
// a preset where a good one was. The temporary file (when it has a name at
// all) does not end in the preset extension: a scan running meanwhile
// (another instance's preset bar) must not list a preset still being written.
juce::Result writeWholeFile (const juce::XmlElement& xml, const juce::File& target)
{
    pq::ReplacementFile replacement (target);
    if (auto opened = replacement.open(); opened.failed())
        return opened;
    {
        const auto stream = replacement.createStream();
        xml.writeTo (*stream);
    }
    return replacement.commit();
}
} // namespace

juce::File UserPresetStore::getFolder()
{
    if (presetFolderOverride() != juce::File())
        return presetFolderOverride();

    auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Without a documents folder the path would start at the file-system root,
    // where a user cannot write; the home folder is the nearest useful place.
    if (documents.getFullPathName().isEmpty())
        documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    return documents.getChildFile (kVendorFolder)
        .getChildFile (kPresetsFolder)
        .getChildFile (kProductFolder);
}

void UserPresetStore::setFolderForTesting (const juce::File& folder)
{
    presetFolderOverride() = folder;
}

std::vector<UserPresetEntry> UserPresetStore::list() const
{
    const auto root = getFolder();
    std::vector<UserPresetEntry> entries;

    // A link back up the tree must not make the scan endless.
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, juce::String ("*") + kPresetExtension,
                                                 juce::File::FollowSymlinks::noCycles))
    {
        const auto parent = file.getParentDirectory();
        const bool atRoot = parent.getFullPathName() == root.getFullPathName();
        entries.push_back ({ file.getFileNameWithoutExtension(), atRoot ? juce::String (kRootCategory) : parent.getFileName(), file });
    }

    // Categories that differ only in case compare equal naturally; the exact
    // texts and paths break such ties so the order stays a strict one.
    std::sort (entries.begin(), entries.end(), [] (const UserPresetEntry& a, const UserPresetEntry& b) {
        if (const int c = a.category.compareNatural (b.category); c != 0)
            return c < 0;
        if (const int n = a.name.compareNatural (b.name); n != 0)
            return n < 0;
        if (const int c = a.category.compare (b.category); c != 0)
            return c < 0;
        return a.file.getFullPathName() < b.file.getFullPathName();
    });
    return entries;
}

juce::File UserPresetStore::fileFor (const juce::String& name, const juce::String& category) const
{
    // The extension follows the name, so even a name of dots stays a plain
    // file; only a name with nothing legal left has no file.
    const auto fileStem = juce::File::createLegalFileName (name.trim());
    if (fileStem.trim().isEmpty())
        return {};

    auto folder = getFolder();
    const auto trimmedCategory = category.trim();
    if (trimmedCategory.isNotEmpty() && trimmedCategory != kRootCategory)
        if (const auto sub = toFolderName (trimmedCategory); sub.isNotEmpty())
            folder = childNamed (folder, sub);
    return childNamed (folder, fileStem + kPresetExtension);
}

juce::Result UserPresetStore::save (const juce::String& name, const juce::String& category,
                                   const juce::ValueTree& snapshot) const
{
    const auto file = fileFor (name, category);
    if (file == juce::File())
        return juce::Result::fail ("the name has no character a file name may hold");
    const auto root = getFolder();
    const auto folder = file.getParentDirectory();

    // The components above cannot leave the folder; this makes sure of it
    // whatever the file system or a future change does.
    const bool inside = file.isAChildOf (root)
                        && (folder == root || folder.getParentDirectory() == root)
                        && file.getParentDirectory() == folder;
    if (! inside)
        return juce::Result::fail ("the name would leave the preset folder");
    if (auto created = folder.createDirectory(); created.failed())
        return created;

    const auto xml = snapshot.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("the sound could not be described");
    return writeWholeFile (*xml, file);
}

juce::ValueTree UserPresetStore::read (const juce::File& file) const
{
    if (! file.existsAsFile() || file.getSize() > kMaxPresetFileBytes)
        return {};

    const auto xml = parseUntrustedXml (file.loadFileAsString());
    if (xml == nullptr)
        return {};

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid() || ! hasFiniteValues (tree))
        return {};
    return tree;
}

} // namespace halden
