#pragma once

#include <juce_graphics/juce_graphics.h>

// The one palette every editor of the maker shares: a warm near-black theme,
// cream text and a copper accent. Opaque ARGB; callers add alpha where a
// drawing needs it.
namespace pq::colours
{
inline const juce::Colour ink { 0xff0c0d10 };
inline const juce::Colour inkEdge { 0xff0b0c0f };
inline const juce::Colour screenTop { 0xff0d1013 };
inline const juce::Colour well { 0xff0f1013 };
inline const juce::Colour shade { 0xff111215 };
inline const juce::Colour capLow { 0xff131417 };
inline const juce::Colour tooltipFill { 0xff131418 };
inline const juce::Colour iconWell { 0xff141519 };
inline const juce::Colour panelLow { 0xff151417 };
inline const juce::Colour pressedTop { 0xff15161a };
inline const juce::Colour surface { 0xff17181c };
inline const juce::Colour menuFill { 0xff18191d };
inline const juce::Colour menuPressed { 0xff1a1b1f };
inline const juce::Colour iconFace { 0xff1a1b20 };
inline const juce::Colour valueWell { 0xff1c1510 };
inline const juce::Colour discMid { 0xff1c1d21 };
inline const juce::Colour raisedLow { 0xff1c1d22 };
inline const juce::Colour panelHigh { 0xff1d1c1f };
inline const juce::Colour iconFaceHigh { 0xff1d1e22 };
inline const juce::Colour highlightFill { 0xff1d1e23 };
inline const juce::Colour raised { 0xff24252b };
inline const juce::Colour valueEdge { 0xff2a1d14 };
inline const juce::Colour raisedHigh { 0xff2a2b31 };
inline const juce::Colour discHigh { 0xff2b2c31 };
inline const juce::Colour line { 0xff2d2e33 };
inline const juce::Colour gaugeLine { 0xff363840 };
inline const juce::Colour lineStrong { 0xff3a3a3d };
inline const juce::Colour switchEdge { 0xff3e3d3c };
inline const juce::Colour capHigh { 0xff4a4a4f };
inline const juce::Colour thumbEdge { 0xff55504a };
inline const juce::Colour lineWarm { 0xff6a5d50 };
inline const juce::Colour textDisabled { 0xff6d665e };
inline const juce::Colour textMuted { 0xffa09689 };
inline const juce::Colour textFaint { 0xffa29684 };
inline const juce::Colour accentDeep { 0xffb0602c };
inline const juce::Colour accent { 0xffc9783f };
inline const juce::Colour titleBright { 0xffcbb89f };
inline const juce::Colour textSoft { 0xffd0bfa6 };
inline const juce::Colour arcCopper { 0xffd4874b };
inline const juce::Colour logoMark { 0xffd9a679 };
inline const juce::Colour accentLight { 0xffe6a56e };
inline const juce::Colour textWarm { 0xffebd9c3 };
inline const juce::Colour accentPale { 0xffeccfa6 };
inline const juce::Colour cream { 0xfff3e7d8 };

// Column colours: the arc colour the layout hands to knobs, by column index.
inline const juce::Colour arcLavender { 0xffa596d6 };
inline const juce::Colour arcSteel { 0xff79a8b8 };
inline const juce::Colour arcSage { 0xff8fb88d };
inline const juce::Colour arcAmber { 0xffeaa964 };
inline const juce::Colour arcSalmon { 0xffdc8a88 };
inline const juce::Colour arcSand { 0xffd2c08a };
} // namespace pq::colours

namespace pq
{
/** The column colour for any index: taken modulo 6, negatives brought into range
    (-1 is arcSand, 6 is arcLavender). */
juce::Colour columnColour (int index) noexcept;

// A colour "brightened by a" is juce::Colour::brighter (a): each channel c
// becomes 255 - (255 - c) / (1 + a), alpha kept.
} // namespace pq
