#include "app/process_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// A command line laid out as the kernel lays it out: the strings one after another, each ended
// by a NUL, in one block.
struct CommandLineBlock {
    explicit CommandLineBlock(const std::vector<std::string>& arguments)
    {
        for (const auto& argument : arguments)
            bytes.insert(bytes.end(), argument.c_str(), argument.c_str() + argument.size() + 1);
        std::size_t at = 0;
        for (const auto& argument : arguments) {
            argv.push_back(bytes.data() + at);
            at += argument.size() + 1;
        }
        argv.push_back(nullptr);
    }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<char> bytes;
    std::vector<char*> argv;
};

TEST(ProcessArguments, CopiesTheCommandLineAndWipesAllButTheProgramName)
{
    const std::string link = "orvane://auth/callback?accessToken=secret-a&refreshToken=secret-r";
    CommandLineBlock block({"/opt/Orvane/orvane", link});
    const std::size_t size = block.bytes.size();

    ProcessArguments arguments(2, block.argv.data());

    EXPECT_EQ(arguments.after_program_name(), std::vector<std::string>{link});
    ASSERT_EQ(arguments.argc(), 2);
    EXPECT_STREQ(arguments.argv()[0], "/opt/Orvane/orvane");
    EXPECT_EQ(std::string(arguments.argv()[1]), link);
    EXPECT_EQ(arguments.argv()[2], nullptr);
    // What /proc/PID/cmdline shows afterwards: the program name, then only NUL bytes.
    EXPECT_EQ(block.bytes.size(), size);
    EXPECT_EQ(block.text(), "/opt/Orvane/orvane" + std::string(size - 18, '\0'));
    EXPECT_EQ(block.text().find("secret"), std::string::npos);
}

TEST(ProcessArguments, AProgramNameAloneIsKept)
{
    CommandLineBlock block({"orvane"});
    ProcessArguments arguments(1, block.argv.data());
    EXPECT_TRUE(arguments.after_program_name().empty());
    EXPECT_EQ(block.text(), std::string("orvane\0", 7));
    EXPECT_EQ(arguments.argc(), 1);
}

} // namespace
} // namespace orvane
