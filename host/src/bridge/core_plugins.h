#pragma once

#include "config/app_config.h"
#include "bridge/event_emitter.h"
#include "bridge/plugin_registry.h"

namespace orvane {

// The facilities every page needs from the first day: events between windows
// ("plugin:event|emit_to") and facts about the application ("plugin:app|version",
// "plugin:app|service_urls"). `config` is read when a page asks, so it may be filled in later.
void add_core_plugins(PluginRegistry& plugins, EventEmitter& emitter, const AppConfig& config);

} // namespace orvane
