#pragma once

// The machine's voicing: every number that decides how the tape moves and
// sounds, named once. The engine's output is fixed to the sample, so where it
// multiplies by two factors in turn (a drift's gain, then its share) they stay
// two constants: folding them into one product would round differently.

#include "BiquadDesign.h"

#include <cstdint>

namespace spoolwane::voicing
{

//==============================================================================
// Rate and tape.

// Supported rates; everything the engine sizes is derived from the stored rate.
inline constexpr float kMinSampleRateHz = 1000.0f;
inline constexpr float kMaxSampleRateHz = 768000.0f;
inline constexpr double kFallbackSampleRateHz = 44100.0;

// Gap between record and play head: deep enough that the largest wow and
// flutter excursion never reads ahead of the record head.
inline constexpr double kHeadGapSeconds = 0.008;
// Tape per channel: covers the longest motor glide's lag with room to spare.
inline constexpr double kTapeSeconds = 8.5;
// The lag never grows closer than this to a full tape, so the head never
// reads what is being overwritten.
inline constexpr double kLagMarginSeconds = 0.05;
// Dry line headroom beyond the head gap, so the dry tap never meets the write.
inline constexpr std::int32_t kDryHeadroomSamples = 12;

//==============================================================================
// Motor.

// Glide time the "time" control may set; shorter clicks, longer bores.
inline constexpr float kMinGlideSeconds = 0.5f;
inline constexpr float kMaxGlideSeconds = 5.0f;
// Crossfade from the lagging head back to the nominal one after a restart.
inline constexpr float kResyncSeconds = 0.04f;
// Below this speed the tape read and the hiss fade out (a smoothstep to zero).
inline constexpr double kFadeSpeed = 0.3;
// A lag left after a glide smaller than this is snapped away, not crossfaded.
inline constexpr double kSnapLagSamples = 0.01;

//==============================================================================
// Wow and flutter.

// Peak read-head excursion of full wow and full flutter, in seconds of tape.
// Their sum is also the unit of the published pitch deviation.
inline constexpr float kWowScaleSeconds = 0.0042f;
inline constexpr float kFlutterScaleSeconds = 0.00045f;
// Depths glide slowly, so turning a knob does not bend the pitch.
inline constexpr float kDepthGlideSeconds = 0.15f;
// Depth to excursion: a curve, so the first half of the knob stays subtle.
inline constexpr float kDepthCurve = 1.4f;
// Wow rate rises with depth: a deeper wow is a slower, more warped capstan.
inline constexpr float kWowRateHz = 0.45f;
inline constexpr float kWowRatePerDepthHz = 0.45f;
// Wow: mostly a sine, blended with a slow drift so no two cycles match.
inline constexpr float kWowSineShare = 0.72f;
inline constexpr float kWowDriftShare = 0.45f;
// Flutter: a 7.1 Hz capstan sine whose rate wanders by 8 %, plus jitter.
inline constexpr float kFlutterRateHz = 7.1f;
inline constexpr float kFlutterRateWander = 0.08f;
inline constexpr float kFlutterSineShare = 0.45f;
inline constexpr float kFlutterJitterShare = 0.9f;
// The drift noises settle around a third of full scale; this brings their
// swing back to about the sine's.
inline constexpr float kDriftGain = 1.6f;
// Drift noises: new targets per second and their smoothing corner, the
// corner given in radians per second (2 pi times 0.2, 9.6 and 0.56 Hz).
inline constexpr double kWowDriftTargetsPerSecond = 0.25;
inline constexpr float kWowDriftCornerRadians = 1.2566371f;
inline constexpr double kFlutterJitterTargetsPerSecond = 12.0;
inline constexpr float kFlutterJitterCornerRadians = 60.31858f;
inline constexpr double kFlutterRateDriftTargetsPerSecond = 0.7;
inline constexpr float kFlutterRateDriftCornerRadians = 3.5185838f;
// Never read closer to the record head than this many samples.
inline constexpr std::int32_t kHeadClearanceSamples = 3;

//==============================================================================
// Dropouts and skips.

// Below this "dropout" setting the tape is perfect.
inline constexpr float kDropoutThreshold = 0.001f;
// Dropouts per second: 0.15 at the threshold, 4.65 at full, rising with the square.
inline constexpr float kDropoutRatePerSquare = 4.5f;
inline constexpr float kDropoutBaseRate = 0.15f;
// Depth of one dropout: a random 40..100 % of a setting-dependent maximum.
inline constexpr float kDropoutDepthSpread = 0.6f;
inline constexpr float kDropoutDepthFloor = 0.4f;
inline constexpr float kDropoutDepthPerSetting = 0.65f;
inline constexpr float kDropoutDepthBase = 0.25f;
// Length: 25 ms plus a random share of 60..260 ms.
inline constexpr float kDropoutLengthPerSetting = 0.2f;
inline constexpr float kDropoutLengthSpread = 0.06f;
inline constexpr float kDropoutLengthFloor = 0.025f;
// The right channel loses 85..115 % of the left one's depth: oxide is uneven.
inline constexpr float kRightDropoutSpread = 0.3f;
inline constexpr float kRightDropoutFloor = 0.85f;
// Fast attack, slow release, as a crease passes the head.
inline constexpr float kDropoutAttackSeconds = 0.004f;
inline constexpr float kDropoutReleaseSeconds = 0.03f;
// A dropout also dulls: full dullness is reached at 1/1.4 of full depth.
inline constexpr float kDullPerDepth = 1.4f;
// Corner of the two one-poles that dull a dropout.
inline constexpr float kDullCornerHz = 2200.0f;
// Chance that a dropout also makes the head skip: 25 % plus half the setting.
inline constexpr float kSkipChancePerSetting = 0.5f;
inline constexpr float kSkipChanceBase = 0.25f;
// A skip jumps 1..5 ms back on the tape and holds there 8..40 ms.
inline constexpr float kSkipOffsetSpreadSeconds = 0.004f;
inline constexpr float kSkipOffsetFloorSeconds = 0.001f;
inline constexpr float kSkipHoldSpreadSeconds = 0.032f;
inline constexpr float kSkipHoldFloorSeconds = 0.008f;
// Fade in and out of a skip: short, yet long enough not to click.
inline constexpr float kSkipFadeSeconds = 0.0008f;

//==============================================================================
// Tone chain.

// Tone controls glide over this time constant.
inline constexpr float kControlGlideSeconds = 0.03f;
// Drive: 0.6 at zero, 27 dB more at full.
inline constexpr float kDriveBaseGain = 0.6f;
inline constexpr float kDriveRangeDb = 27.0f;
// Bias: the saturator's offset at full, making it asymmetric (even harmonics).
inline constexpr float kBiasRange = 0.45f;
// Noise: the hiss level at full, rising with the square of the setting.
inline constexpr float kNoiseRange = 0.08f;
// Emphasis pair around the saturator: treble is pushed into the tape and taken
// back afterwards, so distortion products land mostly in the highs.
inline const EqBand kPreEmphasisBand { HighShelf, 3000.0f, 0.71f, 5.0f };
inline const EqBand kDeEmphasisBand { HighShelf, 3000.0f, 0.71f, -5.0f };
// Below the divided difference's resolution the saturator's midpoint is used.
inline constexpr double kSaturatorStepLimit = 1.0e-5;
// DC blocker after the saturator (bias leaves an offset).
inline constexpr float kDcCornerHz = 8.0f;
// One-pole corners stay below this share of the rate, so the pole is stable.
inline constexpr float kMaxCornerShare = 0.49f;
inline constexpr float kMaxHissCornerShare = 0.45f;
// Buzz: decaying spikes at the NTSC field rate, from the video heads.
inline constexpr float kBuzzRateHz = 59.94f;
inline constexpr float kBuzzDecaySeconds = 0.0006f;
inline constexpr float kBuzzShare = 0.6f;
// Switching machines crossfades their EQs over this time.
inline constexpr float kProfileCrossfadeSeconds = 0.05f;

//==============================================================================
// Crusher.

// Levels: 16 bits at zero down to 4 bits at full.
inline constexpr float kCrushMaxBits = 16.0f;
inline constexpr float kCrushBitRange = 12.0f;
// Hold rate: 48 kHz at zero down to 3 kHz at full, falling with the square.
inline constexpr double kCrushTopRateHz = 48000.0;
inline constexpr double kCrushRateDivisorPerSquare = 15.0;

} // namespace spoolwane::voicing
