// JSON text to a record, for the catalogue and the save alike.
//
// nlohmann's own parse() throws out_of_range for numbers like 1e400 and that exception
// carries no position, so the text goes through a SAX builder of our own: every fault,
// of either kind, arrives with the position of the last character read. Nesting is
// capped, because copying or comparing records recurses and a file of a hundred
// thousand '[' must not take the game's stack down later.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/records.h"

struct JsonRead {
    static constexpr std::size_t MAX_DEPTH = 128;

    Record value;          // the text's value; null unless ok
    bool ok = false;
    rec::Whole line = 0;   // 1-based line of the first fault
    // What is wrong, without the parser's id: "parse error at line 3, column 1: …",
    // "nesting deeper than 128 levels".
    std::string message;
};

JsonRead read_json(std::string_view text);
