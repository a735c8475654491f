#include "TapeEngine.h"

namespace spoolwane
{

//==============================================================================
// The signal path for `frames` frames, from `controls`: the tape, the tone
// chain, the crusher and the output stage, each over the whole chunk.
void TapeEngine::runAudio (const FrameControls& __restrict__ c, float* left, float* right, int frames,
                           const BlockValues& b) noexcept
{
    const float* const io[2] = { left, right };
    float v[2][kChunkFrames];
    float dry[2][kChunkFrames];

    tone.beginChunk();
    tape.recordAndPlay (c, io, dry, frames, [this, &c] (int i, float playedL, float playedR) {
        tone.preEmphasise (c, i, playedL, playedR);
    });
    tone.process (c, v, frames);
    for (int ch = 0; ch < 2; ++ch)
        crusher.process (c, b.crush, ch, v[ch], frames);

    const float* const wet[2] = { v[0], v[1] };
    const float* const dryIn[2] = { dry[0], dry[1] };
    OutputStage::process (c, wet, dryIn, left, right, frames);
}

} // namespace spoolwane
