// What the game answers on the terminal before it opens anything.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "main_screen/command_line.h"

namespace {

// Feeds whole command lines to answer_command_line with two string streams in place of the
// terminal, and checks the returned status and which stream got the usage text. A row without a
// status is a line the game starts on, a 0 is a question answered, a 2 is a refusal. The rows are
// independent, so a new option needs only a new row.
struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    bool usage_on_err;
    bool usage_on_out;
};

TEST(CommandLine, UnknownOptionsEndWithTheUsageOnStderrAndKnownOnesAreAnswered) {
    const std::vector<Case> cases = {
        {{}, std::nullopt, false, false},
        {{"--capture-all"}, std::nullopt, false, false},
        {{"--bogus"}, 2, true, false},
        {{"--versoin"}, 2, true, false},
        {{"-v"}, 2, true, false},
        {{"--capture-all", "x"}, 2, true, false},
        // a mistyped line is not answered by the good half of it
        {{"--help", "--bogus"}, 2, true, false},
        {{"--version"}, 0, false, false},
        {{"--help"}, 0, false, true},
        {{"-h"}, 0, false, true},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const std::optional<int> status = answer_command_line(c.args, out, err);
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(err.str().find("unknown option") != std::string::npos, c.usage_on_err) << line;
        EXPECT_EQ(err.str().find("用法：zhuoyu") != std::string::npos, c.usage_on_err) << line;
        EXPECT_EQ(out.str().find("用法：zhuoyu") != std::string::npos, c.usage_on_out) << line;
        // The last argument is the one looked for, so a refused row has to put its bad option
        // last, as "--help", "--bogus" does.
        if (c.status == 2) {
            EXPECT_NE(err.str().find("'" + c.args.back() + "'"), std::string::npos) << "names the option: " << err.str();
        }
        // No status means the game goes on to start, and then neither stream may hold anything.
        if (!c.status) {
            EXPECT_TRUE(out.str().empty() && err.str().empty()) << line;
        }
    }
}

}  // namespace
