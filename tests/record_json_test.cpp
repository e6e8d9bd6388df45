// The one JSON reader of the catalogue and the save: the line it names for each kind of
// fault, and where the nesting cap falls.
#include <gtest/gtest.h>

#include <string>

#include "game/record_json.h"

namespace {

// nested(2) is "[[]]"; nested(0) is an empty text, which is no JSON document.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(RecordJson, NamesTheLineOfTheFirstFault) {
    struct Case {
        const char* name;
        std::string text;
        rec::Whole line;
    };
    const Case cases[] = {
        {"bad literal", "{\n  \"a\": 1,\n  \"b\": oops\n}", 3},
        {"cut off", "{\n\t\"a\": [1,\n", 3},
        {"trailing text", "{}\n}", 2},
        {"number overflow", "{\n\t\"coins\": 1e400\n}", 2},
        {"one level too deep", "[\n" + nested(JsonRead::MAX_DEPTH) + "\n]", 2},
        {"a bracket inside a string is text", "[\"[[[[\",\n" + nested(JsonRead::MAX_DEPTH) + "]", 2},
    };
    for (const Case& c : cases) {
        const JsonRead read = read_json(c.text);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.line, c.line) << c.name;
        // The JSON library opens its exception texts with this prefix, which must be stripped
        // before the message is passed on.
        EXPECT_FALSE(read.message.starts_with("[json.exception.")) << c.name << ": " << read.message;
        // A failed read hands out null, not the part read before the fault.
        EXPECT_TRUE(read.value.is_null()) << c.name;
    }
}

TEST(RecordJson, ReadsUpToTheCapAndTheLastRepeatedKeyWins) {
    const JsonRead deepest = read_json(nested(JsonRead::MAX_DEPTH));
    EXPECT_TRUE(deepest.ok) << deepest.message;

    const JsonRead too_deep = read_json(nested(JsonRead::MAX_DEPTH + 1));
    EXPECT_FALSE(too_deep.ok);
    EXPECT_EQ(too_deep.message, "nesting deeper than " + std::to_string(JsonRead::MAX_DEPTH) + " levels");

    const JsonRead doc = read_json(R"({"a": 1, "b": {"c": [true, null]}, "a": 2})");
    ASSERT_TRUE(doc.ok) << doc.message;
    // Objects compare by key and value, so the position of the repeated "a" does not matter, just
    // that 2 replaced 1.
    EXPECT_EQ(doc.value, Record::parse(R"({"a": 2, "b": {"c": [true, null]}})"));
}
