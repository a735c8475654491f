/*
 * Builds one component that stacks two header bands and a section panel, then renders it to a PNG
 * at two scales. All four bars share one processor, so the test sets its program and randomizes it
 * before the component is built. Without the environment variable the test skips before it touches
 * the processor. When it does run, its one expectation is that each picture was written.
 */
#include "halden/bars/PresetBar.h"
#include "halden/bars/RandomBar.h"
#include "halden/look/LookAndFeel.h"
#include "pq/dice/SectionDice.h"
#include "pq/layout/Bind.h"
#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/Snapshot.h"
#include "pq/look/Theme.h"

#include "BarsTestSupport.h"

// The header bars as the two editors place them, and a section's dice, for
// eyes rather than asserts: set HALDEN_BARS_GALLERY to a folder to have them
// written there at scale 1 and 2.
namespace
{
constexpr int kWidth = 620;
constexpr int kBand = 36;

struct Header : juce::Component
{
    explicit Header (halden::BaseProcessor& processor)
        : classicPresets (processor), layoutPresets (processor), classicRandom (processor), layoutRandom (processor)
    {
        setLookAndFeel (&look);
        for (auto* c : std::initializer_list<juce::Component*> { &classicPresets, &layoutPresets, &classicRandom,
                                                                  &layoutRandom, &dicePanel })
        {
            addAndMakeVisible (c);
        }
        for (auto* c : std::initializer_list<juce::Component*> { &classicPresets, &layoutPresets, &classicRandom, &layoutRandom })
            pq::markOnDark (*c);

        // Generic header: bars 22 high at y = 7.
        classicPresets.setBounds (150, 7, 230, 22);
        // Starts at 620 - 240 = 380, where the preset bar ends (150 + 230), and stops 10 short of
        // the right edge.
        classicRandom.setBounds (kWidth - 240, 7, 230, 22);
        // Layout header, one band lower.
        layoutPresets.setLayoutMode (true);
        layoutRandom.useLayout();
        layoutPresets.setBounds (110, kBand + 7, 244, 22);
        layoutRandom.setBounds (kWidth - 258, kBand + 7, 248, 22);

        result.sections.push_back ({ "tone", "Tone", { 16, 8, 200, 90 }, 90, { "drive" }, "toneDice" });
        dicePanel.setBounds (0, 2 * kBand, kWidth, 110);
        pq::layout::bind (knob, "drive");
        dicePanel.addAndMakeVisible (knob);
        dice.attach (dicePanel, result, {}, {}, {}, "Randomize only this section");
        // Needs attach() to have run first, since front() requires at least one button. The right
        // edge, 188 + 20 = 208, lies 8 inside the panel's, 16 + 200 = 216.
        dice.getButtons().front().second->setBounds (188, 14, 20, 20);

        setSize (kWidth, 2 * kBand + 110);
    }

    // The look is a member and dies before the Component base, so it is detached while both still
    // exist.
    ~Header() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (pq::colours::ink);
        for (int band = 0; band < 2; ++band)
        {
            const auto top = (float) (band * kBand);
            g.setGradientFill ({ juce::Colours::black.withAlpha (168 / 255.0f), 0, top,
                                 juce::Colours::black.withAlpha (117 / 255.0f), 0, top + kBand, false });
            g.fillRect (0.0f, top, (float) kWidth, (float) kBand);
        }
    }

    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (pq::colours::surface);
            // The same rectangle as the "tone" section in result; change both together or the dice
            // sits off its panel.
            pq::drawPanel (g, { 16, 8, 200, 90 }, 1.0f, true);
            pq::drawSectionTitle (g, { 24, 14, 150, 20 }, "Tone", 1.0f, juce::Justification::centredLeft, 0);
        }
    };

    halden::LookAndFeel look;
    halden::PresetBar classicPresets, layoutPresets;
    halden::RandomBar classicRandom, layoutRandom;
    Panel dicePanel;
    juce::Component knob;
    pq::layout::Result result;
    // Declared last and so destroyed first, while the panel, knob and result it was attached to
    // are still alive.
    pq::SectionDice dice;
};

using BarsGallery = halden_test::WithScratchPresets;

TEST_F (BarsGallery, WritesTheHeaderBarsAndADice)
{
    const auto pictures = juce::SystemStats::getEnvironmentVariable ("HALDEN_BARS_GALLERY", {});
    if (pictures.isEmpty())
        GTEST_SKIP() << "set HALDEN_BARS_GALLERY to a folder to write the pictures";

    processor.setCurrentProgram (3);
    processor.randomize(); // something to undo
    Header header (processor);
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The cast gives "@1x" and "@2x". A fractional scale such as 1.5 would also become "@1x"
        // and overwrite the first picture.
        const auto file = juce::File (pictures).getChildFile ("header-bars@" + juce::String ((int) scale) + "x.png");
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (header, scale), file)) << file.getFullPathName();
    }
}
} // namespace
