// The overlay layer's bookkeeping: one holding overlay at a time with the mode beneath
// it, the flow's screens shown beneath it, and clearing that forgets what was open.
#include "main_screen/overlay_stack.h"

#include <gtest/gtest.h>

#include "engine/label.h"

namespace {

using Kind = OverlayStack::Kind;

TEST(OverlayStack, OpenCloseAndClear) {
    Control layer;
    OverlayStack stack(layer);
    auto& report = stack.show(std::make_unique<Label>());
    EXPECT_EQ(stack.open_kind(), Kind::NONE);
    EXPECT_EQ(stack.close(), ScreenMode::PLAY) << "nothing open: the default beneath";

    auto& pause = stack.open(Kind::PAUSE, ScreenMode::SETTLE, std::make_unique<Control>());
    EXPECT_TRUE(stack.is_open(Kind::PAUSE));
    EXPECT_FALSE(stack.is_open(Kind::HELP));
    EXPECT_EQ(stack.find<Control>(), &pause) << "the topmost screen";
    EXPECT_EQ(stack.find<Label>(), &report);

    EXPECT_EQ(stack.close(), ScreenMode::SETTLE);
    EXPECT_EQ(stack.open_kind(), Kind::NONE);
    EXPECT_TRUE(pause.is_queued_for_deletion());
    EXPECT_FALSE(report.is_queued_for_deletion()) << "the report beneath stays";
    EXPECT_EQ(stack.find<Control>(), &report) << "a screen on its way out is not found";
    EXPECT_EQ(stack.beneath(), ScreenMode::SETTLE) << "remembered after closing";

    stack.open(Kind::SHOP, ScreenMode::PLAY, std::make_unique<Control>());
    stack.clear();
    EXPECT_EQ(stack.open_kind(), Kind::NONE);
    EXPECT_EQ(stack.find<Control>(), nullptr);
}

}  // namespace
