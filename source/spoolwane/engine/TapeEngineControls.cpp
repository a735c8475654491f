#include "TapeEngine.h"

namespace spoolwane
{

//==============================================================================
// Everything per frame that does not depend on the signal, for `frames`
// frames, into `controls`. The order of the stages within a frame is the
// order of their random draws, which is part of the sound.
void TapeEngine::runControls (FrameControls& __restrict__ c, const Settings& s, const BlockValues& b, int frames,
                              float& lastModulation, float& blockPeak) noexcept
{
    // Working copies: the loop calls into the maths library, around which
    // members would otherwise have to be kept in memory.
    TapeMotor motorNow = motor;
    ReadHead headNow = readHead;
    TapeSkip skipNow = skip;
    Dropouts dropoutsNow = dropouts;
    HissAndBuzz hissNow = hiss;
    Crusher crusherNow = crusher;
    OutputStage outputNow = output;
    XorShiftRandom randomNow = random;
    const float k = controlCoefficient;
    WowFlutter::Parts modulation;

    for (int i = 0; i < frames; ++i)
    {
        motorNow.advance();
        if (headNow.advance (tape.nominalReadPosition (i), motorNow, tape.getLargestLagSamples()))
            skipNow.stop();
        const float motorFade = motorNow.fade();

        wowFlutter.advance (modulation, i, randomNow, s.wow, s.flutter);
        c.readPoint[i] = headNow.position;
        c.oldReadPoint[i] = headNow.oldPosition;
        c.resyncAmount[i] = headNow.resyncAmount;
        c.motorFade[i] = motorFade;

        dropoutsNow.advance (randomNow, b.dropoutChance, b.dropoutAmount, motorNow.running, skipNow, sampleRate);
        blockPeak = std::max (blockPeak, dropoutsNow.depth);
        skipNow.advance();
        c.skipAmount[i] = skipNow.amount;
        c.skipOffset[i] = skipNow.offsetSamples;

        tone.saturator.advance (c, i, b.driveTarget, b.biasTarget, k);
        hissNow.advance (c, i, b.hiss, k, randomNow, sampleRate, motorFade);
        dropoutsNow.writeAmounts (c, i);
        c.crushTakesSample[i] = crusherNow.advanceClock (b.crush);
        tone.machineEq.advance (c, i);
        outputNow.advance (c, i, s.width, s.mix, s.outputGain, k);
    }

    motor = motorNow;
    readHead = headNow;
    skip = skipNow;
    dropouts = dropoutsNow;
    hiss = hissNow;
    crusher = crusherNow;
    output = outputNow;
    random = randomNow;

    lastModulation = wowFlutter.modulate (modulation, frames, sampleRate, b.wowScaleSamples, b.flutterScaleSamples,
                                          b.modulationFloorSamples, c.readPoint, c.oldReadPoint);
}

} // namespace spoolwane
