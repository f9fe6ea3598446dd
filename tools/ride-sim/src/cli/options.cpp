/*
 * Turns the command line into an Options value, starting from the defaults in the header and
 * overwriting fields as options are met. parseOptions walks the arguments once, left to right, and
 * passes the text to small checkers that either return a usable value or throw OptionsError with a
 * message for the user. Fault options go through parseFaultFlag, which hands back an error text
 * that is thrown here. The first bad argument ends the parse, so a caller gets a complete Options
 * or none.
 */
#include "cli/options.h"

#include <charconv>
#include <cmath>

namespace ridesim {
namespace {

// Reads the whole text as one finite number, or throws. std::from_chars skips no blanks and takes
// no plus sign, so " 5" and "+5" fail, and the end check refuses trailing text such as "5s". It
// does read "inf" and "nan" as numbers, which is why the finite test is needed.
double toNumber(const std::string& flag, const std::string& text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        throw OptionsError(flag + ": \"" + text + "\" is not a number");
    return value;
}

// Judges the value and not the spelling: "1e3" and "1000.0" both give 1000, while "80.5" fails the
// floor test. The range is tested on the double, before the cast, because casting a double that
// does not fit an int is undefined.
int toWhole(const std::string& flag, const std::string& text, int min, int max)
{
    double value = toNumber(flag, text);
    if (value != std::floor(value) || value < min || value > max)
        throw OptionsError(flag + ": \"" + text + "\" must be a whole number from " + std::to_string(min) +
                           " to " + std::to_string(max));
    return static_cast<int>(value);
}

// Checks characters only, not the order or number of parts: "0.4.102" passes, while an empty text
// or one with a space or slash does not.
bool validVersion(const std::string& v)
{
    return !v.empty() &&
           v.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+-") ==
               std::string::npos;
}

} // namespace

// A repeated option replaces its earlier value, except --fault, which adds to the list.
Options parseOptions(const std::vector<std::string>& args)
{
    Options o;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string flag = args[k];
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so "--fault=errorStatus=500" becomes the flag "--fault"
        // with the value "errorStatus=500".
        if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Fetches the current option's value, from behind the "=" or from the next argument. The
        // second form moves k on, so a branch must call this once at most, and a plain switch not
        // at all. The next argument is taken as it is, even when it begins with dashes.
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (k + 1 >= args.size())
                throw OptionsError(flag + " needs a value (see --help)");
            return args[++k];
        };

        // Help does not end the loop, so a bad option elsewhere on the line still throws.
        if (flag == "--help" || flag == "-h")
            o.help = true;
        else if (flag == "--port")
            o.httpPort = toWhole(flag, value(), 0, 65535);
        else if (flag == "--ws-port")
            o.wsPort = toWhole(flag, value(), 0, 65535);
        else if (flag == "--scenario")
            o.scenario = value();
        else if (flag == "--time-factor") {
            o.timeFactor = toNumber(flag, value());
            if (o.timeFactor <= 0 || o.timeFactor > 1000)
                throw OptionsError("--time-factor must be > 0 and <= 1000");
        } else if (flag == "--start-after") {
            std::string v = value();
            // "never" must be caught before toNumber, which would refuse it. With
            // startAfterSeconds empty, run() schedules no ride.
            if (v == "never") {
                o.startAfterSeconds.reset();
            } else {
                o.startAfterSeconds = toNumber(flag, v);
                if (*o.startAfterSeconds < 0)
                    throw OptionsError("--start-after must be seconds >= 0, or never");
            }
        } else if (flag == "--relay-delay-ms")
            o.relayDelayMs = toWhole(flag, value(), 0, 600000);
        else if (flag == "--fault") {
            std::string error;
            auto fault = parseFaultFlag(value(), error);
            if (!fault)
                throw OptionsError("--fault: " + error);
            o.faults.push_back(*fault);
        } else if (flag == "--access-ttl")
            o.accessTtlSeconds = toWhole(flag, value(), 1, 31536000);
        else if (flag == "--sign-in") {
            auto mode = parseSignInMode(value());
            if (!mode)
                throw OptionsError("--sign-in must be page, redirect or waitlist");
            o.signIn = *mode;
        } else if (flag == "--sign-in-state") {
            std::string echo = value();
            if (echo != "echo" && echo != "drop")
                throw OptionsError("--sign-in-state must be echo or drop");
            o.echoState = echo == "echo";
        } else if (flag == "--email")
            o.email = value();
        else if (flag == "--release-version") {
            std::string v = value();
            // "none" is made of letters that validVersion allows, so it has to be tested first or
            // it would be taken as a version.
            if (v == "none")
                o.releaseVersion.reset();
            else if (validVersion(v))
                o.releaseVersion = v;
            else
                throw OptionsError("--release-version: \"" + v + "\" is not a version (or none)");
        } else if (flag == "--release-archive")
            o.releaseArchive = value();
        else if (flag == "--signing-key")
            o.signingKey = value();
        else if (flag == "--print-public-key")
            o.printPublicKey = true;
        else if (flag == "--list-scenarios")
            o.listScenarios = true;
        else
            throw OptionsError("unknown option \"" + args[k] + "\" (see --help)");
    }
    return o;
}

std::string helpText()
{
    // The defaults in this text are typed by hand, not read from Options, so a change there needs
    // one here too. The raw string ends at the first closing parenthesis followed by a double
    // quote, so the text must not contain that pair.
    return R"(ride-sim: the training service and the trainer application, played on 127.0.0.1.

Usage: ride-sim [options]

  --port N               service HTTP port (default 8787; 0 picks a free port)
  --ws-port N            trainer application WebSocket port (default 8788; 0 picks a free port)
  --scenario NAME|PATH   ride to play: a file, or a name from the scenarios folder
                         (default structured-workout; see --list-scenarios)
  --time-factor F        ride time runs F times faster than wall time (default 1)
  --start-after S|never  begin the ride's count-down S seconds after start (default 3);
                         never: wait for POST /sim/ride/start
  --relay-delay-ms N     how far the service's ride stream lags the trainer app (default: scenario, else 2000)
  --fault FAULT          switch a fault on; repeatable. FAULT is NAME[=VALUE][@AT[+DURATION]], AT and
                         DURATION in seconds of ride time. Names: lanDrop, trainerSilent, lanGarbage,
                         lanFlood, serviceOutage, staleFeed, refreshRejected, errorStatus=CODE, errorPaths=/a,/b,
                         slowMs=MS, stop=service|lan|both.  Example: --fault lanDrop@60+15 --fault errorStatus=500
  --access-ttl S         lifetime of access tokens in seconds (default 900)
  --sign-in MODE         browser sign-in answers with: page (forwards to the app and shows the callback
                         link), redirect (302 to the app's receiver) or waitlist (default page)
  --sign-in-state MODE   echo: the sign-in sends the app's state back with the tokens (default);
                         drop: it does not, as a service that ignores the state
  --email ADDRESS        the account's e-mail (default: the scenario's rider)
  --release-version V    version offered by the release feed, or none for 204 (default 0.4.102)
  --release-archive PATH tar.gz to serve as the release (default: a small stand-in archive)
  --signing-key PATH     keep the release signing key in PATH (created when missing); default: a fresh
                         key for each run
  --print-public-key     print the release public key (Base64 of the minisign key file) and exit
  --list-scenarios       print the packaged scenario names and exit
  --help                 this text

On start it prints one line to stdout: {"ready":true,"httpPort":N,"wsPort":N,...}. It logs one line per
request to stderr (never a token or pairing code), and stops on SIGINT or SIGTERM.

Control endpoint (loopback, JSON bodies with Content-Type application/json):
  GET  /sim/status              ride, faults and ports
  POST /sim/ride/start          {"scenario"?: NAME}  begin a ride now
  POST /sim/ride/stop           {"side": "service"|"lan"|"both"}
  POST /sim/faults              merge faults, e.g. {"lanDrop": true}; DELETE /sim/faults clears them
  POST /sim/session             {"email"?, "ttlSeconds"?}  mint a token pair
  POST /sim/sign-in             {"mode"?, "email"?, "echoState"?: bool}
  POST /sim/release             {"version"?: V|null, "badSignature"?: bool}
  GET  /sim/release/public-key
  GET  /sim/requests            requests the service received (DELETE clears)
  GET  /sim/pairings            pairing codes the trainer application received
)";
}

} // namespace ridesim
