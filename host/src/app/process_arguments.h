#pragma once

#include <string>
#include <vector>

namespace orvane {

// The process's command line, copied out of the memory the kernel shows to every user in
// /proc/PID/cmdline. A link of the application's scheme may carry sign-in tokens, so once
// copied, every argument after the program name is overwritten there with NUL bytes.
class ProcessArguments {
  public:
    // Copies `argv` (program name first), then wipes argv[1..argc) in place.
    ProcessArguments(int argc, char** argv);
    ProcessArguments(const ProcessArguments&) = delete;
    ProcessArguments& operator=(const ProcessArguments&) = delete;

    // The copies, program name first, as GLib's command-line handling takes them.
    int argc() const { return static_cast<int>(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }

    // The copied arguments after the program name.
    std::vector<std::string> after_program_name() const;

  private:
    std::vector<std::string> copies_;
    std::vector<char*> pointers_; // into copies_, ended by a null pointer
};

} // namespace orvane
