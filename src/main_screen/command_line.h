// The options the game answers on the terminal before anything opens or is written.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The usage text --help prints and an unknown option repeats.
extern const char* const COMMAND_LINE_HELP;

// --version and --help print and end the program with 0; an option the game does not
// know prints "unknown option" and the usage on `err` and ends it with 2, so a typo
// never starts a game the player did not ask for. Nothing when the game should start.
std::optional<int> answer_command_line(const std::vector<std::string>& args,
                                       std::ostream& out, std::ostream& err);
