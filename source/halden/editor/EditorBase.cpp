/*
 * Builds, sizes, lays out and paints the shared plug-in window, and turns file drags into a
 * highlight and a callback. Construction adds the bars, the derived constructor adds its controls,
 * and open() then attaches the dice, sets the tab order and gives the window its first size. After
 * that a size change runs through resized(), where fitsHostWindow() settles the bounds before
 * header, help line, content and dice are placed from one scale. The flags fitting and keepsScale
 * mark resizes the editor makes itself, so that they are not fitted again or stored as the user's
 * scale.
 */
#include "halden/editor/EditorBase.h"

#include "halden/editor/HeaderGeometry.h"
#include "pq/look/Backdrop.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/Logo.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"

#include <algorithm>

namespace halden
{
namespace
{
constexpr const char* kDiceTooltip = "Randomize only this section, by the Random amount; undo restores it";

// layoutHeader() measures with these fonts and texts and paintHeader() draws with them, so a
// change here moves the bars and the title together.
juce::Font titleFont (float height) { return pq::displayFont (height, 0).withExtraKerningFactor (0.3f); }
juce::Font subtitleFont (float height) { return pq::displayFont (height, 1).withExtraKerningFactor (0.26f); }

juce::String titleText() { return juce::String (header::kTitle).toUpperCase(); }
juce::String subtitleText() { return juce::String (header::kSubtitle).toUpperCase(); }
} // namespace

EditorBase::EditorBase (BaseProcessor& p, pq::layout::Result laidOut)
    : EditorBase (p, std::optional<pq::layout::Result> (std::move (laidOut)), {})
{
}

EditorBase::EditorBase (BaseProcessor& p, juce::Point<int> naturalSize) : EditorBase (p, std::nullopt, naturalSize) {}

// Members initialise in the order the header declares them, so layout is in place before
// naturalWidth and naturalHeight read it. With a layout its size wins; without one, naturalSize is
// the window's size at scale 1. Giving the window a size here would be too early, since
// layoutContent() cannot reach the derived class yet.
EditorBase::EditorBase (BaseProcessor& p, std::optional<pq::layout::Result> laidOut, juce::Point<int> naturalSize)
    : juce::AudioProcessorEditor (p), processor (p), presetBar (p), randomBar (p), helpBar (p.getDescription()),
      layout (std::move (laidOut)), naturalWidth (layout ? layout->width : naturalSize.x),
      naturalHeight (layout ? layout->height : naturalSize.y)
{
    setLookAndFeel (&lookAndFeel);
    for (auto* bar : std::initializer_list<juce::Component*> { &presetBar, &randomBar })
    {
        addAndMakeVisible (*bar);
        pq::markOnDark (*bar);
    }
    addAndMakeVisible (helpBar);
    // Children added after the look-and-feel was set are never told about it.
    sendLookAndFeelChange();
}

EditorBase::~EditorBase()
{
    // The look-and-feel is a member and is destroyed before the Component base, so the component
    // has to let go of it first.
    setLookAndFeel (nullptr);
}

float EditorBase::getScale() const noexcept { return header::scaleFor (getWidth(), naturalWidth); }

juce::Rectangle<int> EditorBase::getContentArea() const noexcept
{
    return header::contentArea (getWidth(), getHeight(), getScale());
}

// Must be called from the derived constructor, because the first size leads to layoutContent(),
// which is pure virtual here. The dice are attached first since both the tab order and the first
// resized() go over their buttons.
void EditorBase::open()
{
    if (layout)
    {
        advancedButton.setVisible (false);
        auto& owner = processor;
        sectionDice.attach (
            *this, *layout, [&owner] (const juce::String& id) { return owner.isRandomizable (id); },
            [&owner] (const juce::String&, const juce::StringArray& ids) { owner.randomizeSection (ids); }, {}, kDiceTooltip);

        presetBar.setLayoutMode (true);
        randomBar.useLayout();
    }
    // The derived editor's controls came after the look-and-feel was set.
    sendLookAndFeelChange();
    if (layout)
    {
        // Works on the children present now. A control added later gets no place in the order, and
        // takes the focus on a click until releaseClicks() runs again.
        orderFocus (*layout);
        focusPolicy.releaseClicks();
    }
    openAtNaturalSize();
}

void EditorBase::openAtNaturalSize()
{
    const int width = naturalWidth, height = naturalHeight;

    // The saved scale is read before the first size below would overwrite it.
    keepsScale = false;
    const float savedScale = processor.getEditorScale();

    setResizable (true, true);
    const auto limits = header::resizeLimits (width, height, layout.has_value());
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    // A height of 0 gives no ratio, so the constraint is left off.
    if (auto* limitsHolder = getConstrainer(); limitsHolder != nullptr && height > 0)
        limitsHolder->setFixedAspectRatio ((double) width / (double) height);

    // With a natural size of 800 by 500 and a saved scale of 1.25, fitAtRatio() is handed 1000 by
    // 625 together with the limits.
    const auto opening = header::fitAtRatio ({ juce::roundToInt ((float) width * savedScale), juce::roundToInt ((float) height * savedScale) },
                                             width, height, limits)
                             .withPosition (0, 0);
    // setSize() does not call resized() when the size stays the same, and the children would be
    // left without their first bounds.
    if (getWidth() == opening.getWidth() && getHeight() == opening.getHeight())
        resized();
    else
        setSize (opening.getWidth(), opening.getHeight());
    // Set last, so the opening size, which the limits may have changed, is not written back over
    // the saved scale.
    keepsScale = true;
}

// Anywhere but in a VST3 or LV2 window, fitting is skipped and the editor keeps the size it was
// given.
bool EditorBase::isInsideHostWindow() const
{
    const auto format = processor.wrapperType;
    return getParentComponent() != nullptr
           && (format == juce::AudioProcessor::wrapperType_VST3 || format == juce::AudioProcessor::wrapperType_LV2);
}

// Returns true if the caller may carry on with the current bounds, false if new ones were just
// set. hostResized forces a fit even when the window is the one last seen. The first check also
// lets through calls made while the editor sets its own bounds, and natural sizes below 1, which
// have no usable ratio.
bool EditorBase::fitsHostWindow (bool hostResized)
{
    if (fitting || naturalWidth < 1 || naturalHeight < 1 || ! isInsideHostWindow())
        return true;

    const auto window = getParentComponent()->getLocalBounds();
    if (! hostResized && window == windowSeen)
        return true;
    windowSeen = window;

    const auto limits = header::resizeLimits (naturalWidth, naturalHeight, layout.has_value());
    const auto fitted = header::fitAtRatio (window, naturalWidth, naturalHeight, limits);
    if (fitted.getWidth() != window.getWidth() || fitted.getHeight() != window.getHeight())
    {
        // Hosts that resize their window without asking first (Ardour) apply
        // a request made after they are done; a host that refuses keeps the
        // editor centred in its window.
        if (window != askedFor)
        {
            // Noted before the call is queued, so further resizes at this window size do not queue
            // a second request. The safe pointer makes the queued call do nothing if the editor is
            // deleted first.
            askedFor = window;
            juce::MessageManager::callAsync ([weak = juce::Component::SafePointer<EditorBase> (this)] {
                if (weak != nullptr)
                    weak->askHostForFittedSize();
            });
        }
    }

    if (getBounds() == fitted)
        return true;

    // setBounds() can call resized() from in here. With fitting set, that inner call passes the
    // check at the top and lays out at the fitted size.
    const juce::ScopedValueSetter<bool> guard (fitting, true);
    setBounds (fitted);
    return false;
}

// Runs later from the message queue, so the parent and both sizes are looked at afresh. If the
// window has come to match the editor by then, there is nothing to ask for.
void EditorBase::askHostForFittedSize()
{
    if (! isInsideHostWindow())
        return;

    const auto window = getParentComponent()->getLocalBounds();
    if (getWidth() == window.getWidth() && getHeight() == window.getHeight())
        return;

    // Both format clients pass a change of the editor's size (VST3 also of its
    // place) on to the host as a request for that size: first one pixel wider,
    // then the fitted size, so the last request is the one. A host that
    // applies the first after the second still fits back to the same size,
    // since a pixel of extra width only widens the margin.
    const auto size = getBounds().withPosition (0, 0);
    {
        // An editor fitted at 900 by 600 goes to 901 by 600 and back, because setting the size it
        // already has would not count as a change. fitting lets both sizes through as they are.
        // Both put the editor at the origin, so the fit afterwards has to centre it again.
        const juce::ScopedValueSetter<bool> guard (fitting, true);
        setBounds (size.withWidth (size.getWidth() + 1));
        setBounds (size);
    }

    // A host that took the request has resized its window to the editor; one
    // that did not leaves it centred.
    fitsHostWindow (true);
}

void EditorBase::resized()
{
    if (! fitsHostWindow (false))
        return;

    // The generic editor opens at the saved scale too, but leaves the stored value alone.
    if (keepsScale && layout)
        processor.setEditorScale (getScale());

    // Taken after the fit, so it belongs to the width the editor ended up with.
    const float s = getScale();
    getProperties().set (pq::keys::darkTop, header::darkTop (s));

    layoutHeader (s);

    helpBar.setScale (s);
    helpBar.repaint();
    helpBar.setBounds (header::helpBarBounds (getWidth(), getHeight(), s, layout.has_value()));

    layoutContent (getContentArea());

    // The dice sit in cells of the layout, so derived editors need not place them in
    // layoutContent().
    if (layout)
        for (auto& [cell, button] : sectionDice.getButtons())
            layout->place (*button, cell, s);
}

void EditorBase::parentSizeChanged()
{
    // A host window that changed without resizing the editor (or changed its
    // mind mid-way) gets the editor refitted, never left stale.
    fitsHostWindow (true);
}

// Numbers start at 1 because JUCE reads 0 as no explicit order. The bars take 1 and 2; a first
// section with a dice and two controls takes 3, 4 and 5, and the next section goes on from 6. A
// cell without a matching child uses up no number.
void EditorBase::orderFocus (const pq::layout::Result& result)
{
    int order = 1;
    presetBar.setExplicitFocusOrder (order++);
    randomBar.setExplicitFocusOrder (order++);

    // Looks up a control by the cell name kept in its properties. It searches direct children and
    // takes the first match, so a control nested in another component is not found.
    const auto inCell = [this] (const juce::String& cell) -> juce::Component*
    {
        for (auto* child : getChildren())
            if (child->getProperties()[pq::keys::layoutCell].toString() == cell)
                return child;
        return nullptr;
    };

    for (const auto& section : result.sections)
    {
        for (auto& [cell, button] : sectionDice.getButtons())
            if (cell == section.diceCell)
                button->setExplicitFocusOrder (order++);
        for (const auto& cell : section.cells)
            if (auto* control = inCell (cell))
                control->setExplicitFocusOrder (order++);
    }
}

// For a key the policy does not use this returns false, and JUCE then offers the key to the parent
// component.
bool EditorBase::keyPressed (const juce::KeyPress& key) { return focusPolicy.handleKey (key); }

void EditorBase::parentHierarchyChanged()
{
    // Derived editors add their controls after the base is built.
    focusPolicy.releaseClicks();

    // The window a host just put the editor in is the size it starts from.
    if (isInsideHostWindow())
        windowSeen = getParentComponent()->getLocalBounds();
}

// Generic mode measures its texts at the scaled size, while layout mode measures them at scale 1
// and passes the scale separately. The widths of the two modes are therefore not interchangeable.
void EditorBase::layoutHeader (float s)
{
    header::Bars bars;
    if (! layout)
    {
        const int hh = std::min (getHeight(), (int) ((float) header::kBandHeight * s));
        const float logoWidth = pq::getLogoWidth (header::genericLogoSize (hh, s));
        const float titleWidth = pq::wideFont (15.5f * s).getStringWidthFloat (header::kGenericTitle);
        bars = header::genericBars (getWidth(), getHeight(), s, logoWidth, titleWidth, advancedButton.isVisible());
        if (advancedButton.isVisible())
            advancedButton.setBounds (bars.advanced);
    }
    else
    {
        // Set before the bars and the content get their bounds, so a child that reads the scale
        // while being resized finds the new one.
        lookAndFeel.uiScale = s;
        lookAndFeel.uiScaleSet = true;
        header::LayoutText text;
        // The sizes 17, 10 and 12.5 are the ones paintHeader() multiplies by the scale. They have
        // to change in both places, or the bars are placed for texts of another width.
        text.title = titleFont (17.0f).getStringWidthFloat (titleText());
        text.subtitle = subtitleFont (10.0f).getStringWidthFloat (subtitleText());
        text.wordmark = pq::getLogoWidth (12.5f);
        bars = header::layoutBars (getWidth(), s, text);
    }
    presetBar.setBounds (bars.preset);
    randomBar.setBounds (bars.random);
}

void EditorBase::paintContent (juce::Graphics&, juce::Rectangle<int>) {}

void EditorBase::paint (juce::Graphics& g)
{
    const float s = getScale();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bounds = getLocalBounds().toFloat();
    const auto ink = pq::colours::ink;
    const auto accent = pq::colours::accentLight;

    g.fillAll (ink);

    // The backdrop is requested in physical pixels: a 900 by 600 window at a factor of 2 asks for
    // 1800 by 1200, which stays sharp when drawn over the bounds. Without a valid image the ink
    // fill remains as the background.
    const float p = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto backdrop = pq::getBackdrop (juce::roundToInt (w * p), juce::roundToInt (h * p));
    if (backdrop.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (backdrop, bounds, juce::RectanglePlacement::stretchToFit);
    }

    // The shade thickens downwards: alpha 46 of 255 is about 18 percent at the top, followed by 38
    // percent at 0.28, 62 percent at 0.55 and 90 percent at the bottom.
    juce::ColourGradient shade (ink.withAlpha ((juce::uint8) 46), 0.0f, 0.0f, ink.withAlpha ((juce::uint8) 230), 0.0f, h, false);
    shade.addColour (0.28, ink.withAlpha ((juce::uint8) 97));
    shade.addColour (0.55, ink.withAlpha ((juce::uint8) 158));
    g.setGradientFill (shade);
    g.fillRect (bounds);

    // Kept at one unit or more: scale 1 would give 0.75 and is raised to 1, scale 2 gives 1.5.
    const float line = std::max (1.0f, 0.75f * s);
    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 56), 0.0f, 0.0f,
                                             accent.withAlpha ((juce::uint8) 10), 0.0f, h, false));
    g.drawRect (bounds, line);

    // Both draw beneath the child components, which JUCE paints after this method.
    paintHeader (g, s);
    paintContent (g, getContentArea());
}

void EditorBase::paintHeader (juce::Graphics& g, float s)
{
    const auto w = (float) getWidth();
    const float hh = std::max (0.0f, (float) header::kBandHeight * s);
    const auto accent = pq::colours::accentLight;
    const float line = std::max (1.0f, 0.75f * s);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 168), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha ((juce::uint8) 117), 0.0f, hh, false));
    g.fillRect (0.0f, 0.0f, w, hh);

    // Transparent at both sides and strongest 18 percent of the way across. The line ends at hh,
    // inside the band, so it does not reach into the content.
    juce::ColourGradient edge (accent.withAlpha ((juce::uint8) 0), 0.0f, 0.0f, accent.withAlpha ((juce::uint8) 0), w, 0.0f, false);
    edge.addColour (0.18, accent.withAlpha ((juce::uint8) 76));
    edge.addColour (0.82, accent.withAlpha ((juce::uint8) 31));
    g.setGradientFill (edge);
    g.fillRect (0.0f, hh - line, w, line);

    const auto title = titleText();
    // Half the band's height caps the title. The 4 extra units in its rectangle are slack for
    // rounding, since drawText() drops letters that do not fit.
    const auto tFont = titleFont (std::min (hh / 2.0f, 17.0f * s));
    const float titleWidth = tFont.getStringWidthFloat (title);
    g.setColour (pq::colours::cream);
    g.setFont (tFont);
    g.drawText (title, juce::Rectangle<float> (14.0f * s, 0.0f, titleWidth + 4.0f, hh), juce::Justification::centredLeft, false);

    // Dividing by the scale gives the width in natural units, which the two thresholds below are
    // compared with: 1350 at scale 1.5 counts as 900. The lower bound of 0.01 prevents a division
    // by zero.
    const float natural = w / std::max (s, 0.01f);
    if (natural >= header::kSubtitleMinWidth)
    {
        // At scale 1 a title 100 wide puts the subtitle at 128 and the divider at 121, in the
        // middle of the gap.
        const float x = 14.0f * s + titleWidth + 14.0f * s;
        g.setColour (accent.withAlpha ((juce::uint8) 64));
        g.fillRect (x - 7.0f * s, hh / 2.0f - 6.0f * s, line, 12.0f * s);

        const auto subtitle = subtitleText();
        const auto sFont = subtitleFont (10.0f * s);
        g.setColour (pq::colours::textFaint);
        g.setFont (sFont);
        g.drawText (subtitle, juce::Rectangle<float> (x, 0.0f, sFont.getStringWidthFloat (subtitle) + 4.0f, hh),
                    juce::Justification::centredLeft, false);
    }

    if (natural >= header::kWordmarkMinWidth)
    {
        // The logo's height is held to 42 percent of the band, and its right edge stays 12 natural
        // units from the window's edge, as the smaller mark's does.
        const float z = std::min (0.42f * hh, 12.5f * s);
        const float lw = pq::getLogoWidth (z);
        pq::drawLogo (g, { w - 12.0f * s - lw, hh / 2.0f - z / 2.0f, lw, z }, pq::colours::cream.withAlpha ((juce::uint8) 209),
                      juce::Justification::centredRight);
    }
    else
    {
        pq::drawLogoMark (g, { w - 12.0f * s - 32.2f * s, hh / 2.0f - 7.0f * s, 32.2f * s, 14.0f * s }, pq::colours::logoMark);
    }
}

// Drawn here so that the controls do not cover the outline. An empty highlight means there is
// nothing to show. The inset of one natural unit is wider than half the 1.5 stroke, so the line
// stays within the area.
void EditorBase::paintOverChildren (juce::Graphics& g)
{
    if (dropHighlight.getWidth() < 1 || dropHighlight.getHeight() < 1)
        return;
    const float s = getScale();
    const auto r = dropHighlight.toFloat();
    const juce::Rectangle<float> inset (r.getX() + s, r.getY() + s, std::max (0.0f, r.getWidth() - 2.0f * s),
                                        std::max (0.0f, r.getHeight() - 2.0f * s));
    g.setColour (processor.getAccentColour());
    g.drawRoundedRectangle (inset, 4.0f * s, 1.5f * s);
}

// existsAsFile() turns away a folder even if its name ends in a listed extension.
bool EditorBase::qualifiesForDrop (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile() && file.hasFileExtension (kDropExtensions);
}

bool EditorBase::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! onFileDropped)
        return false;
    // One suitable file is enough to accept a mixed drag. The path is checked first because
    // juce::File expects an absolute one.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && qualifiesForDrop (juce::File (path)))
            return true;
    return false;
}

// Called repeatedly during a drag, so the window is repainted just when the area changes.
// dropAreaAt may return an empty area to show no highlight.
void EditorBase::fileDragMove (const juce::StringArray&, int x, int y)
{
    const auto area = dropAreaAt ? dropAreaAt ({ x, y }) : getContentArea();
    if (area != dropHighlight)
    {
        dropHighlight = area;
        repaint();
    }
}

void EditorBase::fileDragExit (const juce::StringArray&)
{
    dropHighlight = {};
    repaint();
}

// Takes the first file that qualifies and ignores the rest: of notes.txt, a.wav and b.wav, all
// existing, a.wav alone is passed on. The test is the same as in isInterestedInFileDrag(), so the
// two have to change together.
void EditorBase::filesDropped (const juce::StringArray& files, int x, int y)
{
    dropHighlight = {};
    repaint();
    for (const auto& path : files)
    {
        if (juce::File::isAbsolutePath (path) && qualifiesForDrop (juce::File (path)))
        {
            if (onFileDropped)
                onFileDropped (juce::File (path), { x, y });
            return;
        }
    }
}
} // namespace halden
