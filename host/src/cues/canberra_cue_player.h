#pragma once

#include "cues/cue_player.h"

#include <filesystem>
#include <memory>
#include <string>

struct ca_context;

namespace orvane {

// The tones through libcanberra's PulseAudio driver, which PipeWire's pulse server speaks too:
// the tone files are written once into the user's runtime folder (<app id>/cues), uploaded to the sound
// server's sample cache and played from there, which starts a tone within a few milliseconds. Without a sound
// server nothing plays and one "[cues]" line says so; a server that appears later is used.
class CanberraCuePlayer final : public CuePlayer {
  public:
    explicit CanberraCuePlayer(std::string app_id);
    ~CanberraCuePlayer() override;
    CanberraCuePlayer(const CanberraCuePlayer&) = delete;
    CanberraCuePlayer& operator=(const CanberraCuePlayer&) = delete;

    void prepare() override;
    bool play(CueTone tone, double gain_db) override;

  private:
    bool connect();
    void drop(int error);
    std::string event_id(CueTone tone) const;

    std::filesystem::path folder_;
    std::string app_id_;
    ca_context* context_ = nullptr;
    bool files_written_ = false;
    bool told_no_server_ = false;
};

} // namespace orvane
