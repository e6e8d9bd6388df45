// The flow's printf-style texts: each placeholder with the argument kinds it meets.
#include "main_screen/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(MainTextFormat, PlaceholdersTakeTheirArgumentsInOrder) {
    const std::int64_t big = 1'000'000'000'000LL;
    struct Row {
        std::string got, want;
    };
    const Row rows[] = {
        {text_format("第 %d 天", {3}), "第 3 天"},
        {text_format("%d/%d", {big, -7}), "1000000000000/-7"},
        {text_format("%+d 口碑", {5}), "+5 口碑"},
        {text_format("%+d 口碑", {-5}), "-5 口碑"},
        {text_format("%+d", {0}), "+0"},
        {text_format("【%s】%s", {"事件", std::string("标题")}), "【事件】标题"},
        {text_format("%s 份", {12}), "12 份"},              // a number for a text
        {text_format("第 %d 天", {"三"}), "第 三 天"},      // a text for a number
        {text_format("100%% 满意 %d", {1}), "100% 满意 1"},
        {text_format("%d 与 %d", {1}), "1 与 "},            // a missing argument leaves nothing
        {text_format("%x %", {}), "%x %"},                  // not a placeholder of ours
        {text_format("", {1}), ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want);
}
