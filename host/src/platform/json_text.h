#pragma once

#include <string>

namespace orvane {

// A JSON text as a page wrote it, carried through the host unread: an event one page sends
// another (a whole ride snapshot, say) costs the host a copy instead of a parse and a print.
// Whoever finally reads it parses it and drops it when it is not JSON.
struct JsonText {
    std::string text;
};

} // namespace orvane
