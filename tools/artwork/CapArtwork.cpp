#include "CapArtwork.h"

#include <cmath>
#include <vector>

namespace artwork
{
namespace
{
constexpr float kCapRadius = 0.375f;  // of the picture's size
constexpr float kFaceRadius = 0.905f; // of the cap's radius: inside the bronze rim
constexpr float kBrushStepsPerPixel = 3.0f;

struct Rgb
{
    float r, g, b;
};

Rgb mix (Rgb a, Rgb b, float t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }
Rgb scaled (Rgb c, float k) { return { c.r * k, c.g * k, c.b * k }; }

float smoothstep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

/** Coverage of a disc edge at signed distance `inside` pixels (positive inside). */
float coverage (float inside) { return juce::jlimit (0.0f, 1.0f, inside + 0.5f); }

/** The brush marks of spun metal: one random level per fine ring, softened
    over a few neighbours so the rings read as grain, not as steps. */
std::vector<float> brushRings (int count, juce::Random& random)
{
    std::vector<float> raw ((size_t) count), rings ((size_t) count);
    for (auto& value : raw)
        value = random.nextFloat() * 2.0f - 1.0f;
    // A few brighter scratches, as a real cap has.
    for (int i = 0; i < count / 40; ++i)
        raw[(size_t) random.nextInt (count)] += 1.5f;
    for (int i = 0; i < count; ++i)
    {
        float sum = 0.0f;
        for (int j = -1; j <= 1; ++j)
            sum += raw[(size_t) juce::jlimit (0, count - 1, i + j)] * (j == 0 ? 0.5f : 0.25f);
        rings[(size_t) i] = sum;
    }
    return rings;
}

float ringAt (const std::vector<float>& rings, float position)
{
    const auto i = juce::jlimit (0, (int) rings.size() - 2, (int) position);
    const auto t = juce::jlimit (0.0f, 1.0f, position - (float) i);
    return rings[(size_t) i] + (rings[(size_t) i + 1] - rings[(size_t) i]) * t;
}

/** Spun metal catches the light in a bow tie across the centre, along the
    light's direction (here from the upper left). */
float spinSheen (float angle)
{
    const auto towardsLight = std::cos (angle + 0.75f * juce::MathConstants<float>::pi);
    return std::pow (std::abs (towardsLight), 6.0f);
}

Rgb faceColour (float radius, float angle, float normalised, const std::vector<float>& rings)
{
    const Rgb steel { 0.145f, 0.142f, 0.140f };
    const auto grain = 0.035f * ringAt (rings, radius * kBrushStepsPerPixel);
    const auto sheen = 0.22f * spinSheen (angle) * (0.25f + 0.75f * normalised);
    const auto dome = 0.04f * (1.0f - normalised * normalised);
    return scaled (steel, 1.0f + grain / 0.145f + (sheen + dome) / 0.145f);
}

Rgb rimColour (float normalisedInRim, float angle)
{
    const Rgb bronzeDark { 0.20f, 0.13f, 0.07f };
    const Rgb bronzeLight { 0.78f, 0.56f, 0.33f };
    // Lit where the rim's slope faces the upper left, in shadow opposite.
    const auto facing = 0.5f + 0.5f * std::cos (angle + 0.75f * juce::MathConstants<float>::pi);
    // A rounded bevel: brightest along its middle, darker at both edges.
    const auto bevel = 1.0f - 4.0f * (normalisedInRim - 0.45f) * (normalisedInRim - 0.45f);
    return mix (bronzeDark, bronzeLight, juce::jlimit (0.0f, 1.0f, 0.15f + 0.8f * facing * bevel));
}
} // namespace

juce::Image paintKnobCap (int size, juce::int64 seed)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Random random (seed);

    const auto half = (float) size / 2.0f;
    const auto capRadius = kCapRadius * (float) size;
    const auto faceRadius = kFaceRadius * capRadius;
    const auto rings = brushRings ((int) std::ceil (capRadius * kBrushStepsPerPixel) + 2, random);
    // The knob's value arc runs just outside the cap (from 1.07 of its
    // radius): the shadow stays inside that, or it would dim the arc.
    const auto shadowDrop = 0.03f * capRadius;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto dx = (float) x + 0.5f - half;
            const auto dy = (float) y + 0.5f - half;
            const auto radius = std::sqrt (dx * dx + dy * dy);
            const auto angle = std::atan2 (dy, dx);

            // Shadow: black, soft, dropped a little below the cap.
            const auto shadowRadius = std::sqrt (dx * dx + (dy - shadowDrop) * (dy - shadowDrop)) / capRadius;
            auto alpha = 0.45f * (1.0f - smoothstep (0.96f, 1.06f, shadowRadius));
            Rgb colour { 0.0f, 0.0f, 0.0f };

            const auto rimCover = coverage (capRadius - radius);
            if (rimCover > 0.0f)
            {
                const auto inRim = (radius - faceRadius) / (capRadius - faceRadius);
                colour = mix (colour, rimColour (juce::jlimit (0.0f, 1.0f, inRim), angle), rimCover);
                alpha = alpha + (1.0f - alpha) * rimCover;
            }

            const auto faceCover = coverage (faceRadius - radius);
            if (faceCover > 0.0f)
                colour = mix (colour, faceColour (radius, angle, radius / faceRadius, rings), faceCover);

            // The groove between rim and face.
            const auto groove = 1.0f - 0.55f * (1.0f - smoothstep (0.0f, 1.6f, std::abs (radius - faceRadius)));
            colour = scaled (colour, groove);

            image.setPixelAt (x, y,
                              juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, colour.r),
                                                           juce::jlimit (0.0f, 1.0f, colour.g),
                                                           juce::jlimit (0.0f, 1.0f, colour.b), alpha));
        }
    }
    return image;
}
} // namespace artwork
