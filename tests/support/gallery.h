// Every kit widget on one 1280 x 720 screen, with Chinese text: looked at by people
// (build/gallery.png, the window demo) to catch what pixel checks miss.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/box.h"
#include "engine/gradient_rect.h"
#include "engine/grid.h"
#include "engine/image.h"
#include "engine/scroll_box.h"
#include "ui/ui_kit.h"

namespace test_support {

// Borrowed pointers to widgets a caller still has to act on once the screen is built. The tree
// under root owns them, so they last only as long as those children do. They start null, and
// build_gallery fills all four before it returns.
struct Gallery {
    Button* hover_sample = nullptr;
    Button* pressed_sample = nullptr;
    Control* float_host = nullptr;
    ScrollBox* basket = nullptr;
};

// A small picture of 4 x 4 coloured squares, to show nearest-neighbour scaling.
inline std::shared_ptr<const Image> gallery_checker() {
    // The top-left square has x + y = 0, which is even, and gets the dark colour; its neighbour at
    // x = 1 gets the light one.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    // Four 32-bit pixels make a 16-byte row with no padding, which is why y * 4 + x finds a pixel
    // without using the surface's pitch. Another width or pixel format has to keep that true.
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px[y * 4 + x] = ((x + y) % 2) ? SDL_MapRGBA(s->format, 240, 192, 96, 255)
                                          : SDL_MapRGBA(s->format, 90, 60, 40, 255);
    return Image::from_surface(s);
}

// Fills root from back to front: later siblings are drawn over earlier ones, so the background
// comes first and the order of the additions matters. Widgets placed directly under root use 1280
// x 720 screen coordinates, while those inside a host or card count from its corner.
inline Gallery build_gallery(Control& root) {
    Gallery g;
    root.set_theme(UiKit::make_theme(20));
    auto& bg = root.add_child<ColorRect>(UiKit::C_BG);
    bg.set_full();
    // The background covers the whole screen, so it must not take the mouse.
    bg.set_mouse_filter(MouseFilter::Ignore);

    // ---- titles and labels ----
    auto& title = root.add_child(UiKit::label("灼 语 食 堂", 56, UiKit::C_GOLD));
    title.set_shadow({0, 0, 0, 0.75f}, {4, 4});
    UiKit::place(title, {24, 8}, {420, 80});
    auto& sub = root.add_child(UiKit::label("良心小店的日与夜 · 完整版", 20, UiKit::C_TEXT));
    UiKit::place(sub, {28, 84}, {400, 28});
    auto& dim_text = root.add_child(UiKit::label("次要文字 C_TEXT_DIM，提示与说明", 16, UiKit::C_TEXT_DIM));
    UiKit::place(dim_text, {28, 112}, {400, 24});
    auto& para = root.add_child(UiKit::rich(
        "换行测试：顾客说“老板，来一份番茄炒蛋！不要葱，谢谢。”标点不会出现在行首（比如，。！？）；"
        "English words wrap at spaces only.",
        17, UiKit::C_TEXT));
    UiKit::place(para, {28, 140}, {400, 100});
    auto& outlined = root.add_child(UiKit::label("剧情 · 描边文字", 26, UiKit::C_TEXT));
    outlined.set_outline(6, {0, 0, 0, 0.9f});
    UiKit::place(outlined, {28, 240}, {400, 44});
    auto& cut = root.add_child(UiKit::label("今日事件：满嘴香搞促销，一条很长很长很长的事件标题会被剪掉", 13, UiKit::C_ORANGE));
    // The 29 full-width characters at 13 px need about 377 px, more than the 300 px box below, so
    // there is something to cut.
    cut.set_clip_text(true);
    UiKit::place(cut, {28, 290}, {300, 20});
    auto& right = root.add_child(UiKit::label("Esc 暂停", 15, Color::hex("#8A7A68")));
    right.set_h_align(TextAlign::Right);
    // The right edge is 218 + 210 = 428, the same as that of the 400 px texts starting at 28.
    UiKit::place(right, {218, 312}, {210, 26});

    // ---- buttons in their four looks ----
    auto& row = root.add_child<HBox>();
    row.set_separation(12);
    // Four buttons of 150 and three gaps of 12 take 636 of the 800 px.
    UiKit::place(row, {460, 16}, {800, 52});
    row.add_child(UiKit::button("普通", 20, {150, 52}));
    // This button and the next are built in their normal look; their pointers go out so the caller
    // can bring about hovering and pressing. Being disabled is a plain property, so the fourth is
    // finished here.
    g.hover_sample = &row.add_child(UiKit::button("悬停", 20, {150, 52}));
    g.pressed_sample = &row.add_child(UiKit::button("按下", 20, {150, 52}));
    row.add_child(UiKit::button("禁用", 20, {150, 52})).set_disabled(true);

    // ---- a speech bubble with reply buttons ----
    auto& bubble = root.add_child(UiKit::panel(Color::hex("#2E2118"), 14, 2, Color::hex("#8A6A45")));
    // The style is edited as a copy, which keeps the panel's colour, corners and border; the new
    // margins count only once set_style hands it back.
    StyleBox bs = bubble.style();
    bs.set_margins(16, 12, 16, 12);
    bubble.set_style(bs);
    UiKit::place(bubble, {460, 84}, {520, 330});
    auto& col = bubble.add_child<VBox>();
    col.set_separation(8);
    col.add_child(UiKit::label("王阿姨：", 22, UiKit::C_GOLD));
    auto& line = col.add_child(UiKit::rich("小伙子，今天的汤怎么有点咸？是不是盐罐子打翻了？", 24, UiKit::C_TEXT));
    // The 24 characters at 24 px would run to 576 px, so a width of 450 shows the speech wrapping.
    // The height of 0 sets no minimum.
    line.set_custom_minimum_size({450, 0});
    col.add_child(UiKit::label("点单：番茄炒蛋（不要葱）\u3000提示：她其实想听一句暖心话", 18, UiKit::C_TEXT_DIM));
    auto& opts = col.add_child<VBox>();
    opts.set_separation(8);
    opts.add_child(UiKit::option_button("阿姨，咸是生活的味道，我给您加碗汤。", 21));
    opts.add_child(UiKit::option_button("不可能，我们的盐都是称过的。", 21)).set_disabled(true);

    // ---- panels, bars ----
    auto& card = root.add_child(UiKit::panel(UiKit::C_PANEL, 12, 2, Color::hex("#8A6A45")));
    // The card's children are placed by hand, unlike the bubble's single column, so the panel must
    // not fit them itself. Their rectangles have to stay within 264 x 150: the last text ends at 8
    // + 250 = 258 and 96 + 44 = 140.
    card.set_fit_children(false);
    UiKit::place(card, {996, 84}, {264, 150});
    UiKit::place(card.add_child(UiKit::placeholder({72, 72}, Color::hex("#6B4A2F"))), {8, 14}, {72, 72});
    UiKit::place(card.add_child(UiKit::label("番茄炒蛋（炒）", 20, UiKit::C_GOLD_LIGHT)), {90, 8}, {170, 28});
    UiKit::place(card.add_child(UiKit::label("顾客耐心", 14, UiKit::C_TEXT_DIM)), {90, 40}, {120, 20});
    auto& patience = card.add_child(UiKit::bar(UiKit::C_GREEN));
    UiKit::place(patience, {90, 62}, {160, 10});
    patience.set_ratio(0.7f);
    auto& low = card.add_child(UiKit::bar(UiKit::C_RED));
    UiKit::place(low, {90, 80}, {160, 10});
    low.set_ratio(0.2f);
    UiKit::place(card.add_child(UiKit::rich("需要：鸡蛋、番茄\u3000可选：葱花", 15, UiKit::C_TEXT_DIM)), {8, 96},
                 {250, 44});

    auto& heat_hint = root.add_child(UiKit::label("火候条（绿区出锅）", 14, UiKit::C_TEXT_DIM));
    UiKit::place(heat_hint, {460, 424}, {340, 20});
    auto& heat = root.add_child(UiKit::bar(UiKit::C_ORANGE, UiKit::C_BG));
    UiKit::place(heat, {460, 444}, {340, 20});
    heat.set_ratio(0.6f);
    // On the 340 px bar the zone runs from 153 to 255, and the ratio of 0.6 stands at 204, inside
    // it.
    heat.set_zone(0.45f, 0.75f);

    // ---- pictures and placeholders ----
    auto& pic = root.add_child<TextureRect>(gallery_checker(), Stretch::KeepAspectCentered);
    UiKit::place(pic, {996, 248}, {80, 80});
    // Stretched to 174 x 80, each square becomes 43.5 x 20, in contrast to the picture before it,
    // which keeps its proportions.
    auto& stretched = root.add_child<TextureRect>(gallery_checker(), Stretch::Scale);
    stretched.set_modulate({0.55f, 0.5f, 0.45f, 1});
    UiKit::place(stretched, {1086, 248}, {174, 80});
    UiKit::place(root.add_child(UiKit::placeholder({130, 130}, Color::hex("#4A3524"), "炒")), {996, 340}, {130, 130});
    UiKit::place(root.add_child(UiKit::placeholder({124, 130}, Color::hex("#5A4632"), "大堂背景占位（给美术组）")),
                 {1136, 340}, {124, 130});

    // ---- a scrolling basket of ingredient buttons ----
    g.basket = &root.add_child<ScrollBox>();
    UiKit::place(*g.basket, {28, 350}, {412, 206});
    // Four columns take 4 * 98 + 3 * 5 = 407 of the 412 px. The five rows take 5 * 62 + 4 * 5 =
    // 330, more than the 206 px height, so the basket really has something to scroll.
    auto& grid = g.basket->add_child<Grid>(4);
    grid.set_separation(5, 5);
    const char* names[] = {"鸡蛋", "番茄", "葱花", "米饭", "面条", "青菜", "猪肉", "牛肉", "豆腐", "辣椒", "酱油", "皮蛋",
                           "土豆", "茄子", "虾仁", "香菇", "白糖", "醋", "姜", "蒜"};
    // The count must match the names above, as names[i] is read without a check.
    for (int i = 0; i < 20; ++i) {
        // The caption is empty because the square and the name below it are children of the
        // button.
        auto& b = grid.add_child(UiKit::button("", 13, {98, 62}));
        auto& block = b.add_child<ColorRect>(Color::hex(i % 2 ? "#C0392B" : "#F2D16B"));
        UiKit::place(block, {37, 9}, {24, 24});
        // Lets a press on the coloured square reach the button beneath.
        block.set_mouse_filter(MouseFilter::Ignore);
        auto& name = b.add_child(UiKit::label(names[i], 13));
        name.set_h_align(TextAlign::Center);
        name.set_v_align(VAlign::Center);
        UiKit::place(name, {0, 40}, {98, 18});
    }

    // ---- dimmed area, pop scale, floating text ----
    auto& dimmed = root.add_child<Control>();
    UiKit::place(dimmed, {820, 424}, {160, 140});
    // Keeps what the children draw, the shade included, inside this 160 x 140 area.
    dimmed.set_clip_children(true);
    auto& under = dimmed.add_child(UiKit::button("被遮住", 18, {140, 48}));
    UiKit::place(under, {10, 10}, {140, 48});
    dimmed.add_child(UiKit::dim(0.65f));
    auto& popped = root.add_child(UiKit::button("放大 1.08", 18, {140, 48}));
    UiKit::place(popped, {1060, 500}, {140, 48});
    // The pivot is the middle of the 140 x 48 button, so scaling by 1.08 adds 5.6 px on the left
    // and right alike.
    popped.set_pivot({70, 24});
    popped.set_scale({1.08f, 1.08f});

    g.float_host = &root.add_child<Control>();
    UiKit::place(*g.float_host, {460, 480}, {340, 200});
    g.float_host->set_mouse_filter(MouseFilter::Ignore);
    UiKit::float_text(*g.float_host, "+12 金币", {20, 40}, UiKit::C_GOLD, 30);
    UiKit::float_text(*g.float_host, "金句连击 ×1.5", {180, 60}, UiKit::C_ORANGE, 24);

    // ---- the story shade behind outlined text ----
    auto& shade_host = root.add_child<Control>();
    UiKit::place(shade_host, {28, 566}, {412, 104});
    shade_host.set_mouse_filter(MouseFilter::Ignore);
    shade_host.add_child<ColorRect>(Color::hex("#6FA8C8")).set_full();
    // Goes over the light blue and under the text. At the 0.92 end only 8% of the blue is left:
    // its red of 111 drops to about 9.
    shade_host.add_child<GradientRect>(Color{0, 0, 0, 0}, Color{0, 0, 0, 0.92f}).set_full();
    auto& story = shade_host.add_child(UiKit::label("贺满仓：小子，你这店撑不过三天。", 20));
    story.set_outline(5, {0, 0, 0, 0.9f});
    UiKit::place(story, {10, 60}, {400, 40});

    // ---- the bottom strip ----
    auto& strip = root.add_child(UiKit::panel(UiKit::C_PANEL_DARK, 0));
    UiKit::place(strip, {0, 676}, {1280, 44});
    strip.set_mouse_filter(MouseFilter::Ignore);
    auto& rule = root.add_child<ColorRect>(Color::hex("#8A6A45"));
    // Added after the strip so that this one-pixel line shows on its top edge; the strip itself
    // ends at 676 + 44 = 720.
    UiKit::place(rule, {0, 676}, {1280, 1});
    UiKit::place(root.add_child(UiKit::label("提示：点击食材，再点「切菜」。", 18)), {16, 684}, {1040, 28});
    return g;
}

}  // namespace test_support
