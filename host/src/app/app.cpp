#include "app/app.h"

#include "app/command_line.h"
#include "app/process_arguments.h"
#include "bridge/core_plugins.h"
#include "bridge/shell_event_emitter.h"
#include "browser_source/browser_source.h"
#include "browser_source/lan_addresses.h"
#include "browser_source/ride_data_tap.h"
#include "config/app_config.h"
#include "config/asset_table.h"
#include "core/command_registry.h"
#include "core/host_state.h"
#include "core/runtime.h"
#include "cues/canberra_cue_player.h"
#include "cues/cue_commands.h"
#include "facilities/measurement_units.h"
#include "facilities/page_facilities.h"
#include "platform/app_builder.h"
#include "services/service_commands.h"
#include "shortcut/desktop_shortcut.h"
#include "shortcut/shortcut_commands.h"
#include "trainer_link/local_network_priming.h"
#include "tray/app_tray.h"
#include "tray/tray_commands.h"
#include "tray/tray_host_watch.h"
#include "tray/tray_menu_model.h"
#include "updater/updater_plugin.h"
#include "windows/arrange_commands.h"
#include "windows/hud_arrange_mode.h"
#include "windows/hud_display_choice.h"
#include "windows/hud_presence.h"
#include "windows/hud_window.h"
#include "windows/settings_window.h"
#include "windows/window_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane {
namespace {

constexpr int config_failure_status = 101;

std::optional<std::string> environment(std::string_view name)
{
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

int run(int argc, char** argv)
{
    // 0. The command line: help, the version and mistakes end here, before anything starts
    //    and without a word to a running instance.
    AppConfig config = packaged_app_config(); // completed in step 6, read only once the event loop runs
    auto line = read_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                                  config.identity.version);
    if (const auto* print = std::get_if<PrintAndExit>(&line)) {
        std::fputs(print->out.c_str(), stdout);
        std::fputs(print->err.c_str(), stderr);
        return print->status;
    }
    // A link that started the process (a sign-in's, with its tokens) leaves the process list
    // now; the rest of start-up works on copies.
    ProcessArguments arguments(argc, argv);

    // 1. The application builder; its shell can post to the main loop from here on.
    auto builder = make_app_builder();
    Shell& shell = builder->shell();

    // 2. Platform facilities, single instance first so that a second launch stops right here.
    // A later launch that asks for the HUD does only that, as does one that asks to arrange it
    // (with the arrange mode set up in step 4); any other brings the settings forward.
    std::function<void(HudRequest)> ask_hud = [](HudRequest) {};
    std::function<void()> arrange_hud;
    builder->single_instance([&shell, &ask_hud, &arrange_hud](const std::vector<std::string>& argv) {
        auto later = read_command_line(
            std::vector<std::string>(argv.begin() + std::min<std::size_t>(argv.size(), 1), argv.end()), "");
        if (const auto* run = std::get_if<RunApplication>(&later); run && run->hud_request)
            ask_hud(*run->hud_request);
        else
            handle_second_launch(shell, argv, arrange_hud);
    });
    // Deep links arrive as second launches: the desktop entry starts "orvane <link>".
    // The shell-open facility is part of every web view (its script is injected with the bridge).
    // The store, HTTP client, start at login, updater and process facilities register their
    // "plugin:<facility>|<operation>" commands here, in the one registry of every command.
    Runtime runtime;
    ShellEventEmitter emitter(shell);
    CommandRegistry commands;
    updater::UpdaterPlugin updater(
        config, emitter, [&shell](std::function<void()> task) { shell.post(std::move(task)); },
        // The program alone: a link is handled once, not again by the new image.
        updater::RelaunchTarget::of_this_process(1, arguments.argv()));
    updater.add_to(commands);
    PageFacilities facilities(
        config, [&shell](std::function<void()> task) { shell.post(std::move(task)); },
        std::get<RunApplication>(line).arguments);
    facilities.add_plugins(commands);

    // The HUD in a browser, fed with what the HUD page gets: the engine's publications (tapped
    // from the pages' relay), the HUD's stored preferences and whether the HUD shows.
    BrowserSource browser_source(
        {.read_choice = [&facilities] { return facilities.stored_hud_pref(hud_prefs::browser_source); },
         .store_choice =
             [&facilities](const Json& choice) {
                 facilities.store_hud_pref(hud_prefs::browser_source, choice);
             },
         .read_prefs = [&facilities] { return facilities.stored_hud_prefs(); },
         .lan_addresses = [] { return lan_addresses(); },
         .ask_for_sparkline =
             [&emitter] { emitter.emit_to(windows::settings, events::resend_sparkline, Json::object()); },
         .desktop_units = [] { return std::string(desktop_measurement_units()); }},
        AssetTable::embedded());
    browser_source.add_commands(commands);
    facilities.on_hud_prefs_saved(
        [&browser_source](const Json& content) { browser_source.prefs_saved(content); });
    RideDataTap relay(emitter,
                      [&browser_source](const std::string& text) { browser_source.publication(text); });
    add_core_plugins(commands, relay, config);

    // 3. Shared host state, empty. A relaunch's new image starts with no sleep guard held: its
    // child would outlive the exec otherwise.
    HostState state;
    updater.before_relaunch([&state] { state.sleep_guard.take().reset(); });

    // 4. The application's own commands; the registry answers every invocation from the pages.
    // The choice applies even when it cannot be stored.
    HudDisplayChoice hud_display(shell, emitter, [&facilities](const std::string& name) {
        try {
            facilities.store_hud_display(name);
        } catch (const std::exception&) {
            std::fprintf(stderr, "Orvane: the HUD's display could not be stored\n");
        }
    });
    HudPresence hud_presence(shell, hud_display);
    ask_hud = [&hud_presence](HudRequest request) { hud_presence.ask(request); };
    HudArrangeMode arrange(shell, emitter, hud_display, hud_presence);
    arrange_hud = [&arrange] { arrange.arrange(true); };
    add_window_commands(commands, shell, hud_display, hud_presence);
    add_arrange_commands(commands, arrange, hud_presence);
    add_measurement_units_command(commands);
    ServiceOptions services;
    services.inhibit_idle = [&shell] { return shell.inhibit_idle("Ride in progress"); };
    add_service_commands(commands, state, runtime, emitter, std::move(services));
    // The interval cues, played by the host on its runtime from the ride engine's plan.
    CueService cues(runtime.executor(), std::make_unique<CanberraCuePlayer>(config.identity.app_id),
                    CueSounds{});
    add_cue_commands(commands, cues, {[&facilities](const CueSounds& sounds) {
                         try {
                             facilities.store_hud_pref(hud_prefs::cue_sounds, to_json(sounds));
                         } catch (const std::exception&) {
                             std::fprintf(stderr, "Orvane: the cues' sound could not be stored\n");
                         }
                     }});
    // The HUD's global shortcut; the desktop is asked for it once the display is open.
    HudShortcut shortcut(
        emitter, [&ask_hud] { ask_hud(HudRequest::toggle); },
        [&facilities](const std::string& accelerator) {
            try {
                facilities.store_hud_pref(hud_prefs::hud_shortcut, accelerator);
            } catch (const std::exception&) {
                std::fprintf(stderr, "Orvane: the HUD's shortcut could not be stored\n");
            }
        });
    add_shortcut_commands(commands, shortcut);
    // The tray's choices in the settings window, for desktops that show no tray icons.
    std::unique_ptr<Tray> tray;
    std::unique_ptr<TrayHostWatch> tray_hosts;
    add_tray_commands(commands, {
                                    .set_panel =
                                        [&tray](std::string_view panel, bool visible) {
                                            return tray && tray->set_check_mark(panel, visible);
                                        },
                                    .shown = [&tray_hosts] { return tray_hosts && tray_hosts->shown(); },
                                    .quit = quit_application,
                                });
    builder->bridge([&commands](BridgeCall call, BridgeReply reply) {
        commands.dispatch(std::move(call), std::move(reply));
    });

    // 5. The setup hook, once the event loop is ready.
    builder->setup([&] {
        builder->stay_in_background();
        prime_local_network();
        hud_display.restore(facilities.stored_hud_pref(hud_prefs::hud_display));
        browser_source.restore();
        cues.set_sounds(cue_sounds_of(facilities.stored_hud_pref(hud_prefs::cue_sounds)));
        shortcut.start(desktop_global_shortcut(), facilities.stored_hud_pref(hud_prefs::hud_shortcut));
        tray = install_app_tray(
            facilities.stored_hud_pref(hud_prefs::visibility),
            facilities.stored_hud_pref(hud_prefs::hud_size), hud_display, emitter,
            [&shell] { show_settings(shell); }, ask_hud, [&arrange] { arrange.toggle(); },
            config.identity.app_id);
        // The settings window says so while no tray on the desktop shows the icon.
        tray_hosts = std::make_unique<TrayHostWatch>([&emitter](bool shown) {
            emitter.emit_to(ride_engine_window, events::tray_presence_change, {{"shown", shown}});
        });
        // The tray's toggle and the HUD in a browser follow the HUD; the desktop's keyboard settings reach
        // the same requests as application actions ("toggle-hud" is the tray item's own).
        const auto tell_browser_source = [&browser_source, &hud_presence, &arrange] {
            browser_source.hud_shown({hud_presence.state().visible(), arrange.display_name()});
        };
        hud_presence.on_change([&tray, tell_browser_source](const HudToggleItem& item) {
            if (tray)
                tray->update_item(hud_toggle_item_id, item.label, item.enabled);
            tell_browser_source();
        });
        for (const auto& [request, action] : hud_request_actions)
            if (request != HudRequest::toggle)
                shell.add_action(action, [&ask_hud, request = request] { ask_hud(request); });
        // The tray's "Display" items follow the choice and the connected displays; later, as a
        // choice in the tray is still being handled when it changes. The HUD draws the
        // arrangement of the display it moved to.
        hud_display.on_change([&shell, &tray, &hud_display, &arrange, tell_browser_source] {
            arrange.display_changed();
            tell_browser_source();
            shell.post([&tray, &hud_display] {
                if (tray)
                    tray->replace_submenu(
                        hud_display_menu(hud_display.chosen(), hud_display.display_names()));
            });
        });
        shell.on_displays_changed([&hud_display] { hud_display.displays_changed(); });
        create_hud(shell);
        // The settings page runs the ride engine: while it is down nothing it held stays up.
        // Reloaded, it takes a ride in progress up again.
        show_settings(shell, [&hud_presence, &state, &cues] {
            hud_presence.ride_hidden();
            cues.schedule({});
            state.sleep_guard.take().reset();
        });
        // Started to arrange the HUD: over the settings window, which has just come up.
        if (std::get<RunApplication>(line).arrange)
            arrange.arrange(true);
    });

    // 6. The configuration record, in the first instance only: a second launch hands its
    //    arguments over whatever its own environment holds.
    builder->first_instance([&config]() -> int {
        try {
            config = build_app_config(environment);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Orvane: the generated configuration could not be built: %s\n", e.what());
            return config_failure_status;
        }
        return 0;
    });

    // 7. Build the application and run its event loop.
    try {
        return builder->run(config, arguments.argc(), arguments.argv());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane: the application could not be run: %s\n", e.what());
        return 1;
    }
}

} // namespace orvane
