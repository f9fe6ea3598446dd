#pragma once

#include "updater/platform_target.h"

#include <string>
#include <string_view>

namespace orvane::updater {

// The update endpoint with its markers filled in: "{{current_version}}", "{{target}}" (the
// platform key), "{{arch}}" and "{{bundle_type}}" (the installer kind), each also in its
// percent-encoded form ("%7B%7Btarget%7D%7D"). Values are percent-encoded where needed.
std::string endpoint_url(std::string_view endpoint_template, std::string_view current_version,
                         const PlatformTarget& target);

} // namespace orvane::updater
