#include "app/process_arguments.h"

#include <cstring>

namespace orvane {

ProcessArguments::ProcessArguments(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        copies_.emplace_back(argv[i] ? argv[i] : "");
    for (auto& copy : copies_)
        pointers_.push_back(copy.data());
    pointers_.push_back(nullptr);
    // The strings stay where they are (a shorter command line would need the area moved), only
    // their bytes go.
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            std::memset(argv[i], 0, std::strlen(argv[i]));
}

std::vector<std::string> ProcessArguments::after_program_name() const
{
    if (copies_.empty())
        return {};
    return {copies_.begin() + 1, copies_.end()};
}

} // namespace orvane
