#pragma once

#include "cues/cue_tone.h"

namespace orvane {

// Plays one tone through the desktop's sound server at once, at a gain in dB. False when it
// could not (no sound server); the player says so in the log once.
class CuePlayer {
  public:
    virtual ~CuePlayer() = default;
    // Gets ready to play (connects, uploads the tones) so that the first cue is on time.
    virtual void prepare() = 0;
    virtual bool play(CueTone tone, double gain_db) = 0;
};

} // namespace orvane
