/*
 * Carries one call's answer to its reply and turns exceptions into error texts. Copies share one
 * State, so the answered flag set through one copy silences the others. The flag has no lock,
 * which is why answers must stay on one thread.
 */
#include "core/later_answer.h"

#include <exception>

namespace orvane {
namespace {

BridgeError invalid_argument_error(std::string_view command, const InvalidArgument& e)
{
    return BridgeError{"invalid argument `" + e.key + "` for command `" + std::string(command) +
                       "`: " + e.reason};
}

} // namespace

LaterAnswer::LaterAnswer(std::string command, BridgeReply reply)
    : state_(std::make_shared<State>(State{std::move(command), std::move(reply)}))
{
}

void LaterAnswer::operator()(BridgeAnswer answer) const
{
    if (state_->answered)
        return;
    // Set before the reply runs, so an answer given from inside the reply is dropped too.
    state_->answered = true;
    state_->reply(std::move(answer));
}

void LaterAnswer::run(const std::function<BridgeAnswer()>& work) const
{
    BridgeAnswer result = nlohmann::json(nullptr);
    if (auto error = failure_of(state_->command, [&] { result = work(); }))
        result = std::move(*error);
    (*this)(std::move(result));
}

// InvalidArgument does not derive from std::exception; without its own clause it would reach the
// last one and lose its key and reason.
std::optional<BridgeError> failure_of(std::string_view command, const std::function<void()>& work)
{
    try {
        work();
        return std::nullopt;
    } catch (const InvalidArgument& e) {
        return invalid_argument_error(command, e);
    } catch (const std::exception& e) {
        return BridgeError{"command `" + std::string(command) + "` failed: " + e.what()};
    } catch (...) {
        return BridgeError{"command `" + std::string(command) + "` failed"};
    }
}

} // namespace orvane
