// Containers and anchors: where each child lands.
#include <gtest/gtest.h>

#include "engine/box.h"
#include "engine/center_box.h"
#include "engine/color_rect.h"
#include "engine/grid.h"
#include "engine/label.h"
#include "engine/margin_box.h"
#include "engine/panel.h"
#include "engine/scene_tree.h"
#include "engine/scroll_box.h"
#include "engine/theme.h"
#include "support/headless.h"

namespace {

// The returned reference is to a child the parent owns, so it is valid only while the parent keeps
// that child. By default it fills its slot on both axes without asking for extra room, so a test
// names flags only where a child must expand or shrink.
Control& sized(Node& parent, Vec2 min, unsigned h = SIZE_FILL, unsigned v = SIZE_FILL) {
    auto& c = parent.add_child<Control>();
    c.set_custom_minimum_size(min);
    c.set_h_size_flags(h);
    c.set_v_size_flags(v);
    return c;
}

TEST(BoxLayout, ColumnStacksWithSeparationAndExpandersShareTheRest) {
    SceneTree tree;
    auto& col = tree.root().add_child<VBox>();
    col.set_separation(10);
    col.set_position({0, 0});
    col.set_size({200, 300});
    auto& a = sized(col, {50, 40});
    // The ratio divides the room itself and not what is left above the minimums, so b ends at 60
    // and c at 180 and their minimums of 20 and 30 add nothing. Each start is the previous end
    // plus 10: 40 + 10 = 50, then 50 + 60 + 10 = 120.
    auto& b = sized(col, {0, 20}, SIZE_FILL, SIZE_EXPAND_FILL);
    auto& c = sized(col, {0, 30}, SIZE_FILL, SIZE_EXPAND_FILL);
    c.set_stretch_ratio(3);
    tree.layout();
    // 300 - 40 - 2 * 10 = 240 shared 1:3
    EXPECT_EQ(a.rect(), Rect2(0, 0, 200, 40));
    EXPECT_EQ(b.rect(), Rect2(0, 50, 200, 60));
    EXPECT_EQ(c.rect(), Rect2(0, 120, 200, 180));
    // The minimum ignores the size the column was given: the widest child sets 50 across, and 40 +
    // 20 + 30 plus two gaps of 10 gives 110 down.
    EXPECT_EQ(col.minimum_size(), Vec2(50, 110));
}

TEST(BoxLayout, AnExpanderWhoseShareIsBelowItsMinimumKeepsTheMinimum) {
    SceneTree tree;
    auto& row = tree.root().add_child<HBox>();
    row.set_separation(0);
    row.set_size({300, 20});
    // An even split of 300 would give each 150, less than the 250 this child needs. It is held at
    // 250 and the other expander gets only the 50 that remain, so the row doesn't overflow.
    auto& big = sized(row, {250, 0}, SIZE_EXPAND_FILL);
    auto& small = sized(row, {0, 0}, SIZE_EXPAND_FILL);
    tree.layout();
    EXPECT_EQ(big.size().x, 250);
    EXPECT_EQ(small.rect(), Rect2(250, 0, 50, 20));
}

TEST(BoxLayout, AlignmentPlacesAGroupWithoutExpanders) {
    struct Case {
        BoxAlign align;
        float first_x;
    };
    // The group is 50 + 20 + 50 = 120 wide in a row of 200, which leaves 80: none, half or all of
    // it goes before the first child. Neither child expands along the row, since an expander would
    // take that 80 and leave nothing to align.
    for (Case k : {Case{BoxAlign::Begin, 0}, Case{BoxAlign::Center, 40}, Case{BoxAlign::End, 80}}) {
        SceneTree tree;
        auto& row = tree.root().add_child<HBox>();
        row.set_separation(20);
        row.set_alignment(k.align);
        row.set_size({200, 30});
        auto& a = sized(row, {50, 10}, SIZE_FILL, SIZE_SHRINK_CENTER);
        sized(row, {50, 10});
        tree.layout();
        EXPECT_EQ(a.position().x, k.first_x) << static_cast<int>(k.align);
        // Across the row the child shrinks to its minimum of 10 in a height of 30, so (30 - 10) /
        // 2 = 10 lies above it.
        EXPECT_EQ(a.rect().pos.y, 10) << "shrunk and centred across";
        EXPECT_EQ(a.size().y, 10);
    }
}

TEST(BoxLayout, HiddenChildrenTakeNoRoom) {
    SceneTree tree;
    auto& col = tree.root().add_child<VBox>();
    col.set_separation(8);
    col.set_size({100, 200});
    // The hidden child must give up its gap as well as its height: with only the height gone, b
    // would start at 8 and the minimum would be 38.
    sized(col, {0, 30}).hide();
    auto& b = sized(col, {0, 30});
    tree.layout();
    EXPECT_EQ(b.position().y, 0);
    EXPECT_EQ(col.minimum_size().y, 30);
}

TEST(GridLayout, ColumnsTakeTheirWidestChildAndRowsWrap) {
    SceneTree tree;
    auto& g = tree.root().add_child<Grid>(3);
    g.set_separation(5, 7);
    g.set_size({400, 400});
    std::vector<Control*> cells;
    // Five cells in three columns leave the second row short. The 100 sits in the middle column
    // and the 70 in the second row, so a width or height taken from the wrong cell shows up in the
    // rectangles below.
    for (Vec2 m : {Vec2{92, 62}, Vec2{100, 62}, Vec2{92, 62}, Vec2{92, 70}, Vec2{92, 62}})
        cells.push_back(&sized(g, m, SIZE_FILL, SIZE_FILL));
    tree.layout();
    EXPECT_EQ(cells[1]->rect(), Rect2(97, 0, 100, 62));
    // The third column starts after both earlier ones and their gaps: 92 + 5 + 100 + 5 = 202. The
    // grid is 400 wide, but no column expands, so the spare width stays unused.
    EXPECT_EQ(cells[2]->position(), Vec2(202, 0));
    EXPECT_EQ(cells[3]->rect(), Rect2(0, 69, 92, 70));
    // This cell asks for only 92 by 62 but fills its slot: the column is 100 wide because of the
    // cell above, and the row is 70 tall because of its neighbour. The row starts at 62 + 7 = 69.
    EXPECT_EQ(cells[4]->rect(), Rect2(97, 69, 100, 70));
    EXPECT_EQ(g.minimum_size(), Vec2(92 + 100 + 92 + 10, 62 + 70 + 7));
}

TEST(GridLayout, ExpandingColumnsShareTheExtraWidth) {
    SceneTree tree;
    auto& g = tree.root().add_child<Grid>(2);
    g.set_separation(0, 0);
    g.set_size({300, 50});
    auto& a = sized(g, {50, 10});
    auto& b = sized(g, {50, 10}, SIZE_EXPAND_FILL);
    tree.layout();
    EXPECT_EQ(a.size().x, 50);
    // The first column keeps its 50 and the expanding one takes the other 250. Nothing expands
    // downwards, so the row stays 10 tall in a grid of 50.
    EXPECT_EQ(b.rect(), Rect2(50, 0, 250, 10));
}

TEST(MarginAndCentre, MarginsInsetAndCentreKeepsMinimumSize) {
    SceneTree tree;
    // The margins run left, top, right, bottom, and all four differ so that a swapped pair would
    // fail: the child gets 200 - 10 - 30 = 160 across and 200 - 20 - 40 = 140 down, and the
    // minimum is 5 + 40 by 5 + 60.
    auto& m = tree.root().add_child<MarginBox>(10, 20, 30, 40);
    m.set_size({200, 200});
    auto& inner = sized(m, {5, 5});
    auto& c = tree.root().add_child<CenterBox>();
    c.set_position({300, 0});
    c.set_size({100, 60});
    auto& centred = sized(c, {40, 20});
    tree.layout();
    EXPECT_EQ(inner.rect(), Rect2(10, 20, 160, 140));
    EXPECT_EQ(m.minimum_size(), Vec2(45, 65));
    // Child rectangles are relative to the parent, so the box's own x of 300 doesn't appear: (100
    // - 40) / 2 = 30 and (60 - 20) / 2 = 20.
    EXPECT_EQ(centred.rect(), Rect2(30, 20, 40, 20));
}

TEST(Anchors, FullFillsTheParentAndCentredStaysCentred) {
    SceneTree tree;
    auto& holder = tree.root().add_child<Control>();
    holder.set_position({100, 100});
    holder.set_size({400, 300});
    auto& full = holder.add_child<Control>();
    full.set_full();
    auto& mid = holder.add_child<Control>();
    mid.set_size({100, 50});
    mid.set_centered();
    tree.layout();
    EXPECT_EQ(full.rect(), Rect2(0, 0, 400, 300));
    EXPECT_EQ(mid.rect(), Rect2(150, 125, 100, 50));
    // Resizing the holder checks that anchors are applied again at each layout and not turned into
    // a fixed place once. The centred child moves from (150, 125) to (200 - 100) / 2 = 50 and (100
    // - 50) / 2 = 25.
    holder.set_size({200, 100});
    tree.layout();
    EXPECT_EQ(full.size(), Vec2(200, 100));
    EXPECT_EQ(mid.position(), Vec2(50, 25));
}

TEST(Anchors, FreeChildrenKeepTheirPlaceAndGrowToTheirMinimum) {
    SceneTree tree;
    auto& c = sized(tree.root(), {80, 30});
    c.set_position({12, 34});
    // The size asked for is below the minimum on both axes. Layout raises it to 80 by 30 and
    // leaves the position alone, as the root doesn't arrange this child.
    c.set_size({10, 10});
    tree.layout();
    EXPECT_EQ(c.rect(), Rect2(12, 34, 80, 30));
}

TEST(PanelLayout, ChildrenFitInsideTheContentMarginsUnlessTheyArePlacedFreely) {
    SceneTree tree;
    StyleBox s;
    s.set_margins(16, 12, 16, 12);
    auto& p = tree.root().add_child<Panel>(s);
    p.set_size({520, 392});
    auto& col = p.add_child<VBox>();
    auto& card = tree.root().add_child<Panel>(s);
    // With fitting off, the margins no longer apply to the children: the icon keeps its x of 8,
    // although the left margin is 16.
    card.set_fit_children(false);
    card.set_size({492, 100});
    auto& icon = card.add_child<Control>();
    icon.set_position({8, 14});
    icon.set_size({72, 72});
    tree.layout();
    EXPECT_EQ(col.rect(), Rect2(16, 12, 488, 368));
    EXPECT_EQ(icon.rect(), Rect2(8, 14, 72, 72));
}

TEST(WrappedText, AColumnMakesRoomForEveryLineOfAWrappedLabel) {
    test_support::Headless h;
    auto& col = h.tree.root().add_child<VBox>();
    // The column has a width but no height of its own, so the label's height can come only from
    // its wrapped lines, and those are known only once the 200 has reached it.
    col.set_size({200, 0});
    auto& text = col.add_child<Label>("这是一段很长的中文句子，需要在两百像素的宽度里换成好几行。");
    text.set_font_size(20);
    text.set_autowrap(true);
    auto& below = col.add_child<Label>("下一行");
    h.frame();
    int line = test_support::game_font()->line_height(20);
    // A lower bound is used because the exact number of lines depends on how the font breaks the
    // text. The next check ties the following label to whatever height resulted.
    EXPECT_GE(text.size().y, 3 * line);
    EXPECT_EQ(below.position().y, text.size().y + col.separation());
    EXPECT_LE(text.text_size().x, 200);
}

// One that never gets a width keeps the height of its text broken only at "\n",
// outline included, as the measured block has it.
TEST(WrappedText, ALabelThatGetsNoWidthIsAsTallAsItsUnwrappedText) {
    test_support::Headless h;
    for (int outline : {0, 2}) {
        SCOPED_TRACE(outline);
        auto& text = h.tree.root().add_child<Label>("没有宽度的说明，\n照样有两行高。");
        text.set_font(test_support::game_font());
        text.set_font_size(18);
        text.set_autowrap(true);
        if (outline > 0) text.set_outline(outline, Color{0, 0, 0, 1});
        h.frame();
        // The expected height is measured through the tree's own text cache at the canvas's output
        // scale, so it can be compared exactly. The outline is added twice, once above and once
        // below the block.
        TextRequest r{test_support::game_font().get(), 18, text.text(), 0, TextAlign::Left, 0,
                      h.tree.canvas()->output_scale()};
        const float measured = h.tree.canvas()->text_cache().measure(r).h + 2.0f * static_cast<float>(outline);
        EXPECT_EQ(text.size().x, 0.0f);
        EXPECT_EQ(text.size().y, measured);
        EXPECT_EQ(text.minimum_size().y, measured);
        // The label is freed, and a frame run to carry that out, so that the next outline starts
        // without the previous label in the tree.
        text.queue_free();
        h.frame();
    }
}

// A label keeps the theme it found up the tree between frames; a theme set above it,
// taken away, or a move under another parent must still reach its size.
TEST(ThemedText, ALabelFollowsItsInheritedThemeAfterItWasLaidOut) {
    test_support::Headless h;
    auto font = test_support::game_font();
    auto& a = h.tree.root().add_child<Control>();
    auto& b = h.tree.root().add_child<Control>();
    a.set_theme(Theme{font, 16});
    b.set_theme(Theme{font, 40});
    Label* text = &a.add_child<Label>("主题");
    // A frame runs before the height is read, so each change has had its chance to reach the
    // label. The pointer is captured by reference, and so follows the label when it is reassigned
    // after a move.
    const auto height = [&] {
        h.frame();
        return text->minimum_size().y;
    };
    EXPECT_EQ(height(), font->line_height(16));
    a.set_theme(Theme{font, 28});
    EXPECT_EQ(height(), font->line_height(28));
    auto& inner = a.add_child<Control>();
    inner.set_theme(Theme{font, 22});
    // The same label changes parents: the removed node's ownership is released, cast back to its
    // real type and handed on. A new label would have no theme kept from before and would prove
    // nothing.
    text = &inner.add_child(std::unique_ptr<Label>(static_cast<Label*>(a.remove_child(*text).release())));
    EXPECT_EQ(height(), font->line_height(22));
    // With the nearer theme cleared, the lookup must go on up to the outer parent and find 28
    // again, not stay at 22.
    inner.clear_theme();
    EXPECT_EQ(height(), font->line_height(28));
    text = &b.add_child(std::unique_ptr<Label>(static_cast<Label*>(inner.remove_child(*text).release())));
    EXPECT_EQ(height(), font->line_height(40));
}

TEST(ScrollLayout, ContentIsAsWideAsTheAreaAndAtLeastAsTall) {
    SceneTree tree;
    auto& sb = tree.root().add_child<ScrollBox>();
    sb.set_size({492, 206});
    auto& content = sb.add_child<VBox>();
    sized(content, {300, 500});
    tree.layout();
    EXPECT_EQ(content.rect(), Rect2(0, 0, 492, 500));
    EXPECT_EQ(sb.max_scroll(), 294);
    sb.set_scroll(1000);
    // The scroll is clamped as soon as it is set, to 500 - 206 = 294, but the content is moved
    // there by the next layout.
    EXPECT_EQ(sb.scroll(), 294);
    tree.layout();
    EXPECT_EQ(content.position(), Vec2(0, -294));
}

// A list that scrolls shows it: a thin thumb at the right edge, over the rows, as long
// as the share of the content in view and as far down as the view; none when all of
// it fits.
TEST(ScrollLayout, ThumbShowsThatAndWhereTheContentScrolls) {
    test_support::Headless h(Vec2{200, 100});
    auto& sb = h.tree.root().add_child<ScrollBox>();
    sb.set_size({200, 100});
    auto& rows = sb.add_child<ColorRect>(Color{0, 0, 1, 1});
    rows.set_custom_minimum_size({0, 400});
    h.frame();
    const Rect2 top = sb.thumb_rect();
    // The view shows 100 of 400, a quarter, so the thumb is a quarter of the 100 tall area: 25.
    EXPECT_EQ(top, Rect2(200 - ScrollBox::THUMB_INSET - ScrollBox::THUMB_WIDTH, 0, ScrollBox::THUMB_WIDTH, 25));
    const int x = static_cast<int>(top.pos.x + 1);
    // The expected colour is the thumb blended over the blue rows, so the check still holds if the
    // thumb is translucent.
    const Color thumb = test_support::over(Color{0, 0, 1, 1}, sb.thumb_color);
    EXPECT_TRUE(test_support::near(h.pixel(x, 10), thumb)) << "drawn over the rows";
    EXPECT_TRUE(test_support::near(h.pixel(x, 60), Color{0, 0, 1, 1}));

    sb.set_scroll(sb.max_scroll());
    h.frame();
    // The thumb has 100 - 25 = 75 to travel, and at full scroll it has used all of it.
    EXPECT_EQ(sb.thumb_rect().pos.y, 75) << "at the bottom with the view";
    EXPECT_TRUE(test_support::near(h.pixel(x, 90), thumb));
    EXPECT_TRUE(test_support::near(h.pixel(x, 10), Color{0, 0, 1, 1}));

    // A true share would be 100 * 100 / 5000 = 2, so the lower limit decides the length here.
    rows.set_custom_minimum_size({0, 5000});
    h.frame();
    EXPECT_EQ(sb.thumb_rect().size.y, ScrollBox::THUMB_MIN) << "never thinner than a finger's mark";

    rows.set_custom_minimum_size({0, 100});
    h.frame();
    EXPECT_EQ(sb.thumb_rect().size, Vec2(0, 0)) << "nothing to scroll, no thumb";
    EXPECT_TRUE(test_support::near(h.pixel(x, 10), Color{0, 0, 1, 1}));
}

}  // namespace
