/*
 * Builds one component full of widgets and drawing helpers and saves it as PNG files, so that a
 * person can judge the styling by eye. Gallery lays its children over Backdrop, which paints the
 * panel, titles, tags and screen directly; both use the same pixel coordinates, so moving a shape
 * means moving the widgets on it. Menu paints popup rows as an ordinary child, so no real popup
 * has to open. Without the environment variable the test skips before building anything; with it,
 * one Gallery is rendered once per scale.
 */
#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/Fonts.h"
#include "pq/look/LookAndFeel.h"
#include "pq/look/Snapshot.h"
#include "pq/look/Theme.h"

#include <gtest/gtest.h>

// Pictures of the shared look for eyes rather than asserts: set
// PQ_LOOK_GALLERY to a folder to have them written there at scale 1 and 2.
namespace
{
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (pq::colours::ink);
        const auto s = 1.0f;
        // The header band stands in for the dark photographic strip of an editor.
        g.setColour (juce::Colours::black);
        // The 36 pixels match the height of Gallery's header component, which sits on this band;
        // change both together.
        g.fillRect (0, 0, getWidth(), 36);
        pq::drawPanel (g, { 16.0f, 52.0f, 300.0f, 220.0f }, s, true);
        pq::drawSectionTitle (g, { 28.0f, 60.0f, 276.0f, 20.0f }, "Wow and flutter", s,
                              juce::Justification::centredLeft, 1);
        pq::drawSectionTitle (g, { 28.0f, 236.0f, 60.0f, 20.0f }, "Shrinking title", s, juce::Justification::centred, 0);
        pq::drawTag (g, { 28.0f, 84.0f, 80.0f, 18.0f }, 4.0f, pq::columnColour (0), true, "Active",
                     pq::uiFont (11.0f), s);
        pq::drawTag (g, { 116.0f, 84.0f, 80.0f, 18.0f }, 4.0f, pq::columnColour (3), false, "Inactive",
                     pq::uiFont (11.0f), s);
        pq::drawScreen (g, { 336.0f, 60.0f, 200.0f, 110.0f }, s);
    }
};

struct Menu : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // The look is inherited from Gallery through the parent chain, so the rows are drawn by
        // pq::LookAndFeel only once the constructor has set it.
        auto& look = getLookAndFeel();
        look.drawPopupMenuBackground (g, getWidth(), getHeight());
        const char* items[] = { "Cassette I", "Cassette II", "4-Track" };
        auto row = getLocalBounds().reduced (0, 4);
        // The flags after the row are separator, active, highlighted, ticked and submenu: row 0 is
        // ticked, row 1 is highlighted, row 2 is plain. Three rows of 22 plus 4 pixels above and
        // below make 74, the height Gallery gives this component.
        for (int i = 0; i < 3; ++i)
            look.drawPopupMenuItem (g, row.removeFromTop (22), false, true, i == 1, i == 0, false, items[i], {},
                                    nullptr, nullptr);
    }
};

struct Gallery : juce::Component
{
    pq::LookAndFeel look;
    Backdrop backdrop;
    juce::Component header;
    juce::TextButton headerPlain { "Presets" }, headerToggled { "Random" };
    juce::TextButton plain { "Button" }, toggled { "Toggled" }, lit { "Lit" }, chevron { ">" };
    juce::TextButton segments[3] { juce::TextButton ("One"), juce::TextButton ("Two"), juce::TextButton ("Three") };
    juce::ToggleButton switchOn { "Running" }, switchOff { "Stopped" };
    juce::ComboBox combo, headerCombo;
    juce::TextButton disabledPlain { "Disabled" }, disabledToggled { "Off limits" };
    juce::ToggleButton disabledSwitch { "Disabled" };
    juce::Slider linear { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight },
        bipolar { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox },
        bar { juce::Slider::LinearBar, juce::Slider::TextBoxLeft },
        rotary { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    Menu menu;

    Gallery()
    {
        setSize (560, 420);
        addAndMakeVisible (backdrop);
        backdrop.setBounds (getLocalBounds());

        addAndMakeVisible (header);
        header.setBounds (0, 0, 560, 36);
        // Marks the container, not each button: the children are painted for a dark background
        // because of their parent.
        pq::markOnDark (header);
        for (auto* b : { &headerPlain, &headerToggled })
            header.addAndMakeVisible (b);
        header.addAndMakeVisible (headerCombo);
        headerCombo.setBounds (200, 6, 140, 24);
        headerCombo.addItem ("Init", 1);
        headerCombo.setSelectedId (1, juce::dontSendNotification);
        headerPlain.setBounds (16, 6, 80, 24);
        headerToggled.setBounds (104, 6, 80, 24);
        headerToggled.setToggleState (true, juce::dontSendNotification);

        place (plain, { 28, 112, 80, 24 });
        place (toggled, { 116, 112, 80, 24 });
        toggled.setToggleState (true, juce::dontSendNotification);
        place (lit, { 204, 112, 60, 24 });
        // A component property, separate from the toggle state, which stays off here.
        lit.getProperties().set ("lit", true);
        place (chevron, { 272, 112, 28, 24 });

        for (int i = 0; i < 3; ++i)
        {
            place (segments[i], { 28 + 60 * i, 144, 60, 22 });
            // Neighbours join where they touch: segment 0 at x 28 connects on the right, segment 1
            // at 88 on both sides, segment 2 at 148 on the left.
            segments[i].setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                           | (i < 2 ? juce::Button::ConnectedOnRight : 0));
        }
        segments[1].setToggleState (true, juce::dontSendNotification);

        place (switchOn, { 28, 174, 110, 24 });
        switchOn.setToggleState (true, juce::dontSendNotification);
        place (switchOff, { 146, 174, 110, 24 });

        place (combo, { 28, 204, 160, 26 });
        combo.addItemList ({ "Cassette I", "Cassette II", "4-Track" }, 1);
        combo.setSelectedId (2, juce::dontSendNotification);
        place (rotary, { 236, 196, 48, 48 });

        place (linear, { 336, 186, 200, 24 });
        // The range comes before the value, since a slider clamps to its current range: 35 would
        // be cut to 10 under JUCE's default of 0 to 10.
        linear.setRange (0.0, 100.0, 0.1);
        linear.setValue (35.0, juce::dontSendNotification);
        place (bipolar, { 336, 216, 200, 24 });
        bipolar.setRange (-1.0, 1.0);
        bipolar.setValue (-0.4, juce::dontSendNotification);
        place (bar, { 336, 246, 200, 22 });
        bar.setRange (0.0, 1.0, 0.01);
        bar.setValue (0.62, juce::dontSendNotification);

        place (menu, { 28, 290, 180, 74 });

        place (disabledPlain, { 240, 290, 90, 24 });
        place (disabledToggled, { 340, 290, 90, 24 });
        disabledToggled.setToggleState (true, juce::dontSendNotification);
        place (disabledSwitch, { 440, 290, 110, 24 });
        disabledSwitch.setToggleState (true, juce::dontSendNotification);
        for (auto* c : std::initializer_list<juce::Component*> { &disabledPlain, &disabledToggled, &disabledSwitch })
            c->setEnabled (false);

        // Last, so that every widget (sliders rebuild their text boxes) hears of it.
        setLookAndFeel (&look);
    }
    // The component base outlives the look member, so it must let go of the look first.
    ~Gallery() override { setLookAndFeel (nullptr); }

    // Adds to Gallery itself, so bounds are in gallery coordinates; the header's widgets are added
    // separately because theirs are relative to the header.
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (c);
        c.setBounds (bounds);
    }
};

TEST (LookGallery, WritesPicturesWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("PQ_LOOK_GALLERY", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set PQ_LOOK_GALLERY to a folder to write the pictures";

    Gallery gallery;
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The cast keeps decimals out of the name: pq-look-x1.png and pq-look-x2.png.
        const auto file = juce::File (folder).getChildFile ("pq-look-x" + juce::String ((int) scale) + ".png");
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (gallery, scale), file)) << file.getFullPathName();
    }
}
} // namespace
