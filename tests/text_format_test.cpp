// The game's printf-style texts: each placeholder with the argument kinds it meets.
#include "ui/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Row {
    std::string got, want;
};

void check(std::initializer_list<Row> rows) {
    int i = 0;
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << "row " << i++;
}

}  // namespace

TEST(TextFormat, WholeAndTextPlaceholdersTakeTheirArgumentsInOrder) {
    const std::int64_t big = 1'000'000'000'000LL;
    check({
        {text_format("第 %d 天", {3}), "第 3 天"},
        {text_format("%d/%d", {big, -7}), "1000000000000/-7"},
        {text_format("%+d 口碑", {5}), "+5 口碑"},
        {text_format("%+d 口碑", {-5}), "-5 口碑"},
        {text_format("%+d", {0}), "+0"},
        {text_format("%d", {std::size_t{42}}), "42"},
        {text_format("%d", {42u}), "42"},
        {text_format("【%s】%s", {"事件", std::string("标题")}), "【事件】标题"},
        {text_format("%s 份", {12}), "12 份"},              // a number for a text
        {text_format("第 %d 天", {"三"}), "第 三 天"},      // a text for a number
        {text_format("100%% 满意 %d", {1}), "100% 满意 1"},
        {text_format("%d 与 %d", {1}), "1 与 "},            // a missing argument leaves nothing
        {text_format("%d", {1, 2}), "1"},                   // a spare argument is dropped
        {text_format("%x %", {}), "%x %"},                  // not a placeholder of ours
        {text_format("%+s %.f %.2d", {1}), "%+s %.f %.2d"},
        {text_format("", {1}), ""},
    });
}

TEST(TextFormat, RealPlaceholdersRoundToTheirDigits) {
    check({
        {text_format("小费 ×%.2f", {1.5}), "小费 ×1.50"},
        {text_format("×%.2f", {0.875}), "×0.88"},
        {text_format("%.1f 秒", {2.25}), "2.2 秒"},          // binary 2.25 is exact: ties to even
        {text_format("%.1f 秒", {2.26}), "2.3 秒"},
        {text_format("绿区 +%.0f%% · 加热 ×%.2f", {15.0, 0.9}), "绿区 +15% · 加热 ×0.90"},
        {text_format("%+.1f", {0.5}), "+0.5"},
        {text_format("%+.1f", {-0.5}), "-0.5"},
        {text_format("%.2f", {3}), "3.00"},                  // a whole number for a real
        {text_format("%d 位", {2.9}), "2 位"},               // a real for a whole: toward zero
        {text_format("%d 位", {-2.9}), "-2 位"},
        {text_format("%s", {0.25}), "0.25"},
        {text_format("%f", {1.0}), "1.000000"},
    });
    // no fixed buffer: the longest real still comes out whole
    EXPECT_EQ(text_format("%.2f", {1e300}).size(), 301u + 3u);
}
