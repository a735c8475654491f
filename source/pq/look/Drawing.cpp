/*
 * Draws the editor's chrome: panels, tags, section titles and recessed screens. Each function
 * paints back to front, so the order of calls is the stacking order, and translucent layers depend
 * on what lies beneath them. Areas arrive in the coordinates of the Graphics, while `scale` sizes
 * details such as shadows and fades. Clips sit in scoped blocks so they end before the outlines or
 * text that follow. Thin lines get their width from `hairline` or a similar minimum, so they do
 * not vanish at small scales.
 */
#include "pq/look/Drawing.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

namespace pq
{
namespace
{
// Colour::withAlpha takes either a byte (0 to 255) or a float (0 to 1); the cast selects the byte
// form, so 0xe0 means 224 of 255.
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

juce::Path roundedRect (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// A vertical fade from `top` at y0 to its transparent self at y1, filling `band`.
void fillVerticalFade (juce::Graphics& g, juce::Colour top, float y0, float y1, juce::Rectangle<float> band)
{
    if (band.isEmpty() || y1 <= y0)
        return;
    g.setGradientFill (juce::ColourGradient::vertical (top, y0, top.withAlpha (0.0f), y1));
    g.fillRect (band);
}

float onePhysicalPixel (juce::Graphics& g)
{
    // On a 2x display this is 0.5; factors below 1 count as 1, so the result never exceeds 1.
    return 1.0f / juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}
} // namespace

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, bool withShadow)
{
    const auto cr = 9.0f * scale;

    if (withShadow)
    {
        // Each layer is larger, lower and fainter. At scale 1 the first grows by 1, drops 1.5 and
        // has alpha 0.3; the last grows by 4, drops 5.1 and has alpha 0.105. The layers overlap,
        // so the shadow is darkest near the panel, and it also shows through the translucent body.
        for (int i = 0; i < 4; ++i)
        {
            const auto grow = (float) (i + 1) * scale;
            g.setColour (juce::Colours::black.withAlpha (0.3f - 0.065f * (float) i));
            // Adding the growth to the radius keeps the layers' corners concentric with the
            // panel's.
            g.fillRoundedRectangle (area.expanded (grow).translated (0.0f, (1.2f * (float) i + 1.5f) * scale), grow + cr);
        }
    }

    const auto body = roundedRect (area, cr);
    g.setGradientFill (juce::ColourGradient::vertical (withAlpha (colours::panelHigh, 0xe0), area.getY(),
                                                       withAlpha (colours::panelLow, 0xf0), area.getBottom()));
    g.fillPath (body);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);
        const auto band = 26.0f * scale;
        // Only the filled band is cut to a low panel's height. The gradient keeps its full length,
        // so a panel 13 high at scale 1 ends halfway through the fade.
        fillVerticalFade (g, withAlpha (juce::Colours::white, 0x0b), area.getY(), area.getY() + band,
                          area.withHeight (juce::jmin (band, area.getHeight())));
    }

    const auto hl = hairline (g, scale);
    g.setColour (withAlpha (juce::Colours::white, 0x11));
    // Expanding by half the line width puts the stroke just outside the area, with its inner side
    // on the boundary.
    g.drawRoundedRectangle (area.expanded (hl * 0.5f), cr, hl);

    const auto glintWidth = area.getWidth() - 2.0f * cr;
    // The glint runs between the rounded corners, so a panel no wider than two radii (18 at scale
    // 1) has no room for it.
    if (glintWidth > 0.0f)
    {
        const auto x0 = area.getX() + cr;
        juce::ColourGradient glint (colours::accentLight.withAlpha (0.0f), x0, 0.0f,
                                    colours::accentLight.withAlpha (0.0f), x0 + glintWidth, 0.0f, false);
        glint.addColour (0.3, withAlpha (colours::accentLight, 0x33));
        glint.addColour (0.7, withAlpha (colours::accentLight, 0x14));
        g.setGradientFill (glint);
        g.fillRect (juce::Rectangle<float> (x0, area.getY(), glintWidth, hl));
    }
}

void drawTag (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour, bool active,
              const juce::String& text, const juce::Font& font, float scale)
{
    g.setColour (withAlpha (juce::Colours::black, 0x59));
    g.fillRoundedRectangle (area.translated (0.0f, scale), cornerSize);

    // One strength drives both ends of the fill: 0.3 down to 0.12 when active, 0.06 down to 0.024
    // when not.
    const auto k = active ? 0.3f : 0.06f;
    const auto body = roundedRect (area, cornerSize);
    g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha (k), area.getY(), colour.withAlpha (0.4f * k),
                                                       area.getBottom()));
    g.fillPath (body);

    g.setColour (colour.withAlpha (active ? 0.8f : 0.24f));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize, juce::jmax (0.9f * scale, 1.0f));

    if (active)
    {
        g.setColour (withAlpha (colour.brighter (0.4f), 0xd9));
        // Stops short of the rounded corners; the clamp leaves nothing to fill when the tag is
        // narrower than two of them.
        g.fillRect (juce::Rectangle<float> (area.getX() + cornerSize, area.getY() + 0.5f,
                                            juce::jmax (0.0f, area.getWidth() - 2.0f * cornerSize),
                                            juce::jmax (scale, 1.0f)));

        // Lasts until the end of this block, so the text below is drawn without the clip.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);
        fillVerticalFade (g, withAlpha (juce::Colours::white, 0x1a), area.getY(), area.getCentreY(),
                          area.withHeight (area.getHeight() * 0.5f));
    }

    // An inactive tag drops its own colour for the text and keeps it only in the faint fill and
    // outline.
    g.setColour (active ? colour.brighter (0.35f) : colours::textDisabled);
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float scale,
                       juce::Justification justification, int style)
{
    const auto upper = text.toUpperCase();
    const auto nominal = 11.5f * scale;
    auto font = headingFont (nominal);

    // Long titles shrink to fit their column rather than lose letters, down to a legible floor.
    const auto width = font.getStringWidthFloat (upper);
    // Width is taken as proportional to font size. At scale 1, a title 100 wide in an area of 80
    // gets 11.5 * 0.8 = 9.2; in an area of 60 it would get 6.9 and stops at 9. The first test
    // leaves the font alone when there is no width to fit.
    if (area.getWidth() > 0.0f && width > area.getWidth())
        font = headingFont (juce::jmax (area.getWidth() * nominal / width, 9.0f * scale));

    g.setColour (style == 1 ? colours::titleBright : colours::textMuted);
    g.setFont (font);
    // At the floor a title can still be too wide; style 1 then gets no ellipsis, the other styles
    // do.
    g.drawText (upper, area, justification, style != 1);
}

void drawScreen (juce::Graphics& g, juce::Rectangle<float> area, float scale)
{
    const auto cr = 8.0f * scale;
    const auto body = roundedRect (area, cr);

    g.setGradientFill (juce::ColourGradient::vertical (colours::screenTop, area.getY(), juce::Colour (0xff101215),
                                                       area.getBottom()));
    g.fillPath (body);

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        const auto shadow = 10.0f * scale;
        // A shadow falling from the top edge makes the screen look sunk into the panel.
        fillVerticalFade (g, withAlpha (juce::Colours::black, 0xa6), area.getY(), area.getY() + shadow,
                          area.withHeight (juce::jmin (shadow, area.getHeight())));

        g.setColour (withAlpha (colours::accentLight, 0x21));
        g.fillRect (juce::Rectangle<float> (area.getX() + cr, area.getY() + 3.0f * scale,
                                            juce::jmax (0.0f, area.getWidth() - 2.0f * cr),
                                            juce::jmax (0.75f * scale, 1.0f)));
    }

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        // Each side shade takes at most a fifth of the width, so the two never meet: 12 on a
        // screen 60 wide, 18 on one 200 wide at scale 1.
        const auto v = juce::jmin (0.2f * area.getWidth(), 18.0f * scale);
        if (v > 0.0f)
        {
            const auto dark = withAlpha (juce::Colours::black, 0x73);
            g.setGradientFill (juce::ColourGradient::horizontal (dark, area.getX(), dark.withAlpha (0.0f),
                                                                 area.getX() + v));
            g.fillRect (area.withWidth (v));
            g.setGradientFill (juce::ColourGradient::horizontal (dark.withAlpha (0.0f), area.getRight() - v, dark,
                                                                 area.getRight()));
            g.fillRect (area.withLeft (area.getRight() - v));
        }

        const auto sheen = 0.34f * area.getHeight();
        fillVerticalFade (g, withAlpha (juce::Colours::white, 0x09), area.getY(), area.getY() + sheen,
                          area.withHeight (sheen));
    }

    // Drawn after the clips have ended, because these lines reach beyond the area. The dark ring
    // runs from a quarter hairline inside to 1.25 outside; the copper one covers the first
    // hairline inside and goes on top.
    const auto hl = hairline (g, scale);
    g.setColour (withAlpha (juce::Colours::black, 0xcc));
    g.drawRoundedRectangle (area.expanded (hl * 0.5f), cr + hl * 0.5f, 1.5f * hl);
    g.setColour (withAlpha (colours::accentLight, 0x1f));
    g.drawRoundedRectangle (area.reduced (hl * 0.5f), cr, hl);
    g.setColour (withAlpha (juce::Colours::white, 0x12));
    // This light line covers 1 to 2 hairlines below the area, so the caller needs that much room
    // beneath the screen.
    const auto lineY = area.getBottom() + 1.5f * hl;
    g.drawLine (area.getX() + cr, lineY, area.getRight() - cr, lineY, hl);
}

float snapToPixel (juce::Graphics& g, float value)
{
    // Rounds down to whole units, not physical pixels: 2.7 becomes 2. The minimum keeps small
    // values visible: 0.4 on a 2x display becomes 0.5, not 0.
    return juce::jmax (std::floor (value), onePhysicalPixel (g));
}

float hairline (juce::Graphics& g, float scale)
{
    // At scale 1 this gives 1 on a 1x display and 0.75 on a 2x one, where a physical pixel is only
    // 0.5.
    return juce::jmax (0.75f * scale, onePhysicalPixel (g));
}
} // namespace pq
