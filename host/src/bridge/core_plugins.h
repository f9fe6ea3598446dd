#pragma once

#include "config/app_config.h"
#include "core/command_registry.h"
#include "core/event_emitter.h"

namespace orvane {

// The facilities every page needs from the first day: events between windows
// (commands::event_emit_to) and facts about the application (commands::app_version,
// commands::app_service_urls). `config` is read when a page asks, so it may be filled in later.
void add_core_plugins(CommandRegistry& registry, EventEmitter& emitter, const AppConfig& config);

} // namespace orvane
