/*
 * Plays the cue tones through libcanberra and opens the connection on demand. prepare and play
 * both go through connect, which writes the tone files, opens a context and uploads the samples,
 * or returns at once when a context is held. A failed connection or playback ends in drop, which
 * clears the context so that a later call starts afresh.
 */
#include "cues/canberra_cue_player.h"

#include <canberra.h>
#include <glib.h>

#include <cstdio>
#include <fstream>

namespace orvane {

// folder_ is declared before app_id_ and so is initialised first, while app_id still holds its
// text; swapping the two members would build the path from a moved-from string.
CanberraCuePlayer::CanberraCuePlayer(std::string app_id)
    : folder_(std::filesystem::path(g_get_user_runtime_dir()) / app_id / "cues"), app_id_(std::move(app_id))
{
}

CanberraCuePlayer::~CanberraCuePlayer()
{
    if (context_)
        ca_context_destroy(context_);
}

std::string CanberraCuePlayer::event_id(CueTone tone) const
{
    // The sound server's sample cache is shared by every client: the name is the application's.
    return app_id_ + ".cue-" + std::string(cue_tone_name(tone)) + "-1";
}

bool CanberraCuePlayer::connect()
{
    if (context_)
        return true;
    // The flag is set only after both files are written, so a failed attempt is repeated on the
    // next call, while a reconnection skips the writing.
    if (!files_written_) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        for (CueTone tone : {CueTone::count, CueTone::change}) {
            auto wav = cue_tone_wav(tone);
            std::ofstream out(folder_ / (std::string(cue_tone_name(tone)) + ".wav"),
                              std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            // A folder that could not be created or a file that did not open also shows up here,
            // because the stream stays in its failed state.
            if (!out.flush()) {
                std::fprintf(stderr, "[cues] cannot write the cue tones into %s\n", folder_.c_str());
                return false;
            }
        }
        files_written_ = true;
    }
    // Kept in a local until it is open, so a non-null context_ means a connection that opened
    // successfully.
    ca_context* context = nullptr;
    int error = ca_context_create(&context);
    // The sound server only, PulseAudio or PipeWire's pulse server: never the sound card directly.
    if (error == CA_SUCCESS)
        error = ca_context_set_driver(context, "pulse");
    if (error == CA_SUCCESS)
        error = ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Orvane", CA_PROP_APPLICATION_ID,
                                        app_id_.c_str(), nullptr);
    if (error == CA_SUCCESS)
        error = ca_context_open(context);
    if (error != CA_SUCCESS) {
        if (context)
            ca_context_destroy(context);
        drop(error);
        return false;
    }
    context_ = context;
    for (CueTone tone : {CueTone::count, CueTone::change}) {
        const auto file = folder_ / (std::string(cue_tone_name(tone)) + ".wav");
        // The result of the upload is not checked; play names the file again along with the event
        // id.
        ca_context_cache(context_, CA_PROP_EVENT_ID, event_id(tone).c_str(), CA_PROP_MEDIA_FILENAME,
                         file.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    }
    return true;
}

// After a failed connect there is no context_ to destroy and only the message remains. The message
// is printed once in the player's lifetime, even if a server comes and goes.
void CanberraCuePlayer::drop(int error)
{
    if (context_) {
        ca_context_destroy(context_);
        context_ = nullptr;
    }
    if (!told_no_server_) {
        std::fprintf(stderr, "[cues] no sound server: interval cues stay silent (%s)\n", ca_strerror(error));
        told_no_server_ = true;
    }
}

void CanberraCuePlayer::prepare()
{
    connect();
}

bool CanberraCuePlayer::play(CueTone tone, double gain_db)
{
    if (!connect())
        return false;
    const auto file = folder_ / (std::string(cue_tone_name(tone)) + ".wav");
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.2f", gain_db);
    const int error =
        ca_context_play(context_, 0, CA_PROP_EVENT_ID, event_id(tone).c_str(), CA_PROP_MEDIA_FILENAME,
                        file.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", CA_PROP_CANBERRA_VOLUME,
                        gain, CA_PROP_MEDIA_ROLE, "event", nullptr);
    if (error == CA_SUCCESS)
        return true;
    // The server went away: the next cue connects again.
    drop(error);
    // The failed cue itself is not tried again.
    return false;
}

} // namespace orvane
