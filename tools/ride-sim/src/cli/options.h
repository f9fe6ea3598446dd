/*
 * Holds the settings of one run, with the defaults that stand when an option is not given;
 * parseOptions fills them or throws OptionsError, and main reads them.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "faults/fault_set.h"
#include "service/sign_in_page.h"

namespace ridesim {

struct Options {
    int httpPort = 8787;
    int wsPort = 8788;
    std::string scenario = "structured-workout";
    double timeFactor = 1;
    std::optional<double> startAfterSeconds = 3; // none: wait for POST /sim/ride/start
    // Unset is not the same as 0: it leaves the lag to the scenario, while 0 asks for none.
    std::optional<int> relayDelayMs;
    std::vector<FaultFlag> faults;
    int accessTtlSeconds = 900;
    SignInMode signIn = SignInMode::page;
    bool echoState = true;
    std::optional<std::string> email;
    std::optional<std::string> releaseVersion = "0.4.102";
    std::optional<std::string> releaseArchive;
    std::optional<std::string> signingKey;
    bool printPublicKey = false;
    bool listScenarios = false;
    bool help = false;
};

class OptionsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);
std::string helpText();

} // namespace ridesim
