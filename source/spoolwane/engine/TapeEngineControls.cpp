#include "TapeEngine.h"

namespace spoolwane
{

//==============================================================================
// Everything per frame that does not depend on the signal, for `frames`
// frames, into `controls`. Stages that draw random numbers share one loop, in
// the order of their draws within a frame (which is part of the sound); the
// others run over the chunk on their own.
void TapeEngine::runControls (FrameControls& __restrict__ c, const Settings& s, const BlockValues& b, int frames,
                              float& lastModulation, float& blockPeak) noexcept
{
    // Working copies: the loops call into the maths library, around which
    // members would otherwise have to be kept in memory.
    TapeMotor motorNow = motor;
    ReadHead headNow = readHead;
    TapeSkip skipNow = skip;
    Dropouts dropoutsNow = dropouts;
    HissAndBuzz hissNow = hiss;
    XorShiftRandom randomNow = random;
    const float k = controlCoefficient;

    // Motor and read head. Only a glide moves the speed, so a steady motor
    // fades the same on every frame.
    bool stopped[kChunkFrames];
    const bool steady = ! motorNow.isGliding();
    const float steadyFade = motorNow.fade();
    for (int i = 0; i < frames; ++i)
    {
        motorNow.advance();
        stopped[i] = headNow.advance (tape.nominalReadPosition (i), motorNow, tape.getLargestLagSamples());
        c.readPoint[i] = headNow.position;
        c.oldReadPoint[i] = headNow.oldPosition;
        c.resyncAmount[i] = headNow.resyncAmount;
        c.motorFade[i] = steady ? steadyFade : motorNow.fade();
    }

    // The random stages.
    WowFlutter::Parts modulation;
    const bool hissSettled = hissNow.isSettledAt (b.hiss, k);
    for (int i = 0; i < frames; ++i)
    {
        if (stopped[i])
            skipNow.stop();
        wowFlutter.advance (modulation, i, randomNow, s.wow, s.flutter);
        dropoutsNow.advance (randomNow, b.dropoutChance, b.dropoutAmount, motorNow.running, skipNow, sampleRate);
        blockPeak = std::max (blockPeak, dropoutsNow.depth);
        dropoutsNow.writeAmounts (c, i);
        skipNow.advance();
        c.skipAmount[i] = skipNow.amount;
        c.skipOffset[i] = skipNow.offsetSamples;
        hissNow.advance (c, i, b.hiss, k, randomNow, sampleRate, c.motorFade[i], hissSettled);
    }

    motor = motorNow;
    readHead = headNow;
    skip = skipNow;
    dropouts = dropoutsNow;
    hiss = hissNow;
    random = randomNow;

    tone.saturator.advanceChunk (c, frames, b.driveTarget, b.biasTarget, k);
    output.advanceChunk (c, frames, s.width, s.mix, s.outputGain, k);
    for (int i = 0; i < frames; ++i)
    {
        c.crushTakesSample[i] = crusher.advanceClock (b.crush);
        tone.machineEq.advance (c, i);
    }

    lastModulation = wowFlutter.modulate (modulation, frames, sampleRate, b.wowScaleSamples, b.flutterScaleSamples,
                                          b.modulationFloorSamples, c.readPoint, c.oldReadPoint);
}

} // namespace spoolwane
