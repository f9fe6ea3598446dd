/*
 * Runs the `minisign` command on a key, a signature and some data, to give a verdict independent
 * of the signer being tested. The three inputs are written to a temporary directory, the command
 * runs through a pipe, and its exit status decides between the printed comment and nullopt.
 * Callers should ask `minisignInstalled` first, since a missing command also ends in nullopt and
 * looks like a refusal.
 */
#pragma once

// Release signatures checked by the minisign command itself, apart from the signer under test.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sodium.h>
#include <unistd.h>

inline bool minisignInstalled()
{
    return std::system("command -v minisign >/dev/null 2>&1") == 0;
}

// The trusted comment when `minisign -V` accepts `signatureFile` over `data` with `publicKeyFile`;
// nullopt when it refuses them.
inline std::optional<std::string> minisignVerify(const std::string& publicKeyFile,
                                                 const std::string& signatureFile, const std::string& data)
{
    namespace fs = std::filesystem;
    // Process id plus a random number keeps parallel test runs out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("minisign-check-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(randombytes_random()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        // The unnamed stream is closed at the end of this statement, so the bytes are flushed
        // before the command reads the file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string key = write("key.pub", publicKeyFile);
    write("release.minisig", signatureFile);
    const std::string file = write("release", data);
    const std::string command = "minisign -V -Q -p '" + key + "' -x '" + (dir / "release.minisig").string() +
                                "' -m '" + file + "' 2>/dev/null";
    std::string out;
    // The value stays -1 if the pipe cannot be opened, which counts as a refusal.
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        status = pclose(pipe);
    }
    // Removal comes before the status check so that both outcomes clean up.
    fs::remove_all(dir);
    if (status != 0)
        return std::nullopt;
    if (out.ends_with('\n'))
        out.pop_back();
    return out;
}
