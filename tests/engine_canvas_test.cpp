// What the canvas puts on the software screen: frames, opacity, clipping, scaling,
// pictures, cached text; and the resource lookup behind pictures.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/font.h"
#include "engine/color_rect.h"
#include "engine/gradient_rect.h"
#include "engine/image.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/resources.h"
#include "engine/scroll_box.h"
#include "engine/software_screen.h"
#include "engine/text_cache.h"
#include "engine/texture_rect.h"
#include "support/headless.h"

namespace {

using test_support::Headless;
using test_support::near;

// BLACK doubles as the expected background: the tests that leave clear_color alone compare
// untouched pixels with it.
const Color BLACK{0, 0, 0, 1};
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};

// Returns the same reference it was given, with its concrete type, so a control can be added,
// placed and kept in one expression. The rectangle is relative to the parent, not to the screen.
template <class T>
T& put(T& c, Rect2 r) {
    c.set_position(r.pos);
    c.set_size(r.size);
    return c;
}

TEST(CanvasDrawing, ARoundedFrameHasItsFillBorderAndCutCorners) {
    Headless h;
    // The arguments are fill, corner radius, border width and border colour. The frame covers
    // columns 100 to 299 and rows 100 to 199, so its 3 px border takes rows 100 to 102 and columns
    // 297 to 299. Row 101 is therefore red, row 104 is fill and column 298 is red.
    auto& p = h.tree.root().add_child<Panel>(StyleBox::flat(BLUE, 20, 3, RED));
    put(p, {100, 100, 200, 100});
    h.frame();
    EXPECT_TRUE(near(h.pixel(200, 150), BLUE));
    EXPECT_TRUE(near(h.pixel(200, 101), RED)) << "top border";
    EXPECT_TRUE(near(h.pixel(200, 104), BLUE)) << "inside the border";
    // The corner's circle is centred at (120, 120) with radius 20. This pixel's middle, (101.5,
    // 101.5), is about 26 px from there, so it lies outside.
    EXPECT_TRUE(near(h.pixel(101, 101), BLACK)) << "outside the rounded corner";
    EXPECT_TRUE(near(h.pixel(298, 150), RED)) << "right border";
    EXPECT_TRUE(near(h.pixel(200, 201), BLACK)) << "nothing below the frame";
}

// The software renderer bakes frames into textures, painted pixel by pixel; away from
// the rounded corners the picture must be the one the geometry draws directly,
// translucent fills included. (The corners differ only in their soft edge.)
TEST(CanvasDrawing, BakedFramesMatchTheGeometryDrawnDirectly) {
    // One style for each way the layers can combine: opaque fill with a border, translucent fill
    // under a border, fill alone, and a border round a transparent middle.
    const StyleBox styles[] = {StyleBox::flat(Color::hex("#5C4030"), 10, 2, Color::hex("#8A6A45")),
                               StyleBox::flat({0.2f, 0.6f, 0.3f, 0.5f}, 18, 3, RED), StyleBox::flat(GREEN, 7, 0),
                               StyleBox::flat({0, 0, 0, 0}, 12, 2, BLUE)};
    // Both rectangles stay larger than twice the largest radius. At radius 18 the 52 px height
    // leaves 16 px of straight side between the corners, so there is something left to compare.
    const Rect2 places[] = {{20, 20, 150, 52}, {200, 100, 92, 62}};
    for (const StyleBox& style : styles) {
        Headless baked, direct;
        // Has to be set before the frame is drawn. The assertion after it makes sure the other
        // screen really bakes, or the test would compare one path with itself.
        direct.screen.canvas().set_baking(false);
        ASSERT_TRUE(baked.screen.canvas().baking());
        for (Headless* h : {&baked, &direct}) {
            h->tree.clear_color = {0.3f, 0.3f, 0.3f, 1};
            for (Rect2 r : places) put(h->tree.root().add_child<Panel>(style), r);
            h->frame();
        }
        // True only near a vertical and a horizontal edge at once, so straight edges are still
        // compared. With radius 10, k is 11: for the rectangle at (20, 20), pixel (25, 25) is
        // skipped, while (100, 20) on the top edge is not. The rectangle is grown by 1 px to take
        // in the soft edge just outside it.
        auto in_corner = [&](int x, int y) {
            float k = style.radius[0] + 1;
            for (Rect2 r : places) {
                bool near_x = x < r.left() + k || x >= r.right() - k, near_y = y < r.top() + k || y >= r.bottom() - k;
                if (r.grow(1, 1, 1, 1).contains({x + 0.5f, y + 0.5f}) && near_x && near_y) return true;
            }
            return false;
        };
        // The scanned area, 300 by 170, reaches past both rectangles, which end at (292, 162), so
        // a stray pixel outside a frame counts too. The tolerance is three steps of an 8-bit
        // channel, enough for rounding in the blend but not for a wrong colour.
        int differ = 0;
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 300; ++x)
                if (!in_corner(x, y) && !near(baked.pixel(x, y), direct.pixel(x, y), 3.0f / 255)) ++differ;
        EXPECT_EQ(differ, 0) << "radius " << style.radius[0];
    }
}

TEST(CanvasDrawing, RoundedCornersFadeSmoothlyFromOutsideToTheBorder) {
    Headless h;
    // Background and fill both have no red, so the red channel alone tells how much border a pixel
    // holds.
    put(h.tree.root().add_child<Panel>(StyleBox::flat(BLUE, 16, 3, RED)), {100, 100, 200, 100});
    h.frame();
    // along the top-left corner's diagonal: background, then softly into the border, then the fill
    std::vector<float> red;
    // The corner's circle is centred at (116, 116), so pixel i on the diagonal is about 1.41 *
    // (15.5 - i) px from it. For i = 1 that is 20.5, outside radius 16; for i = 5 it is 14.8,
    // within the border between 13 and 16; for i = 11 it is 6.4, in the fill.
    for (int i = 0; i < 12; ++i) red.push_back(h.pixel(100 + i, 100 + i).r);
    EXPECT_TRUE(near(h.pixel(101, 101), BLACK));
    EXPECT_TRUE(near(h.pixel(105, 105), RED));
    EXPECT_TRUE(near(h.pixel(111, 111), BLUE));
    int partial = 0;
    // Stops at 5, inside the border, because red falls again further in where the fill begins. The
    // soft pixel is expected about i = 4, whose distance of 16.3 straddles the outer edge.
    for (int i = 1; i < 6; ++i) {
        EXPECT_GE(red[i] + 0.01f, red[i - 1]) << "no dip on the way in, at " << i;
        if (red[i] > 0.05f && red[i] < 0.95f) ++partial;
    }
    EXPECT_GE(partial, 1) << "an anti-aliased edge pixel";
}

TEST(CanvasDrawing, SquareFramesKeepHardEdges) {
    Headless h;
    // With only a colour given, the box has neither rounding nor border, so the very first pixel
    // (10, 10) must already be full green. The last covered column is 59, which makes 60 the first
    // one outside.
    auto& p = h.tree.root().add_child<Panel>(StyleBox::flat(GREEN));
    put(p, {10, 10, 50, 50});
    h.frame();
    EXPECT_TRUE(near(h.pixel(10, 10), GREEN));
    EXPECT_TRUE(near(h.pixel(9, 10), BLACK));
    EXPECT_TRUE(near(h.pixel(60, 30), BLACK));
}

TEST(CanvasDrawing, OpacityMultipliesDownTheTree) {
    Headless h;
    auto& parent = put(h.tree.root().add_child<Control>(), {0, 0, 100, 100});
    parent.set_opacity(0.5f);
    auto& child = put(parent.add_child<ColorRect>(Color{1, 1, 1, 1}), {0, 0, 100, 100});
    child.set_modulate({1, 1, 1, 0.5f});
    h.frame();
    Color c = h.pixel(50, 50);
    // White at the parent's 0.5 times the child's own 0.5 covers a quarter of the black behind it,
    // hence 0.25.
    EXPECT_NEAR(c.r, 0.25, 0.01);
    // The child keeps its own alpha of 0.5; the parent's zero alone has to make it vanish.
    parent.set_opacity(0);
    h.frame();
    EXPECT_TRUE(near(h.pixel(50, 50), BLACK));
}

TEST(CanvasDrawing, LaterSiblingsAndHigherZDrawOnTop) {
    Headless h;
    auto& a = put(h.tree.root().add_child<ColorRect>(RED), {0, 0, 50, 50});
    put(h.tree.root().add_child<ColorRect>(GREEN), {0, 0, 50, 50});
    h.frame();
    EXPECT_TRUE(near(h.pixel(25, 25), GREEN));
    // Both rectangles start with the same z index, where the order of adding decides. Raising the
    // first one must overrule that order without moving it in the tree.
    a.set_z_index(50);
    h.frame();
    EXPECT_TRUE(near(h.pixel(25, 25), RED));
}

TEST(CanvasDrawing, AScrollAreaClipsItsContent) {
    Headless h;
    auto& sb = put(h.tree.root().add_child<ScrollBox>(), {100, 100, 100, 50});
    auto& tall = sb.add_child<ColorRect>(RED);
    // The content asks for 400 px of height in a box 50 px high. It asks for only 10 px of width,
    // yet column 150 is red, so the box stretches it sideways.
    tall.set_custom_minimum_size({10, 400});
    h.frame();
    EXPECT_TRUE(near(h.pixel(150, 120), RED));
    // Ten pixels below the box, where the unclipped content would still be drawn.
    EXPECT_TRUE(near(h.pixel(150, 160), BLACK));
}

// The shade behind story lines: transparent at the top, black 0.92 at the bottom, on
// either drawing path.
TEST(CanvasDrawing, AGradientShadesFromTopToBottom) {
    for (bool baking : {true, false}) {
        Headless h;
        h.screen.canvas().set_baking(baking);
        // On a white background the brightness left is one minus the shade's alpha, so each
        // reading gives the alpha directly.
        h.tree.clear_color = {1, 1, 1, 1};
        put(h.tree.root().add_child<GradientRect>(Color{0, 0, 0, 0}, Color{0, 0, 0, 0.92f}), {0, 360, 1280, 360});
        h.frame();
        EXPECT_NEAR(h.pixel(640, 360).r, 1.0, 0.01) << baking;
        // Row 540 is halfway down the 360 px, where the alpha is half of 0.92, or 0.46. Row 719 is
        // the last one and has nearly the full 0.92.
        EXPECT_NEAR(h.pixel(640, 540).r, 1 - 0.46, 0.02) << baking;
        EXPECT_NEAR(h.pixel(640, 719).r, 1 - 0.92, 0.01) << baking;
        EXPECT_NEAR(h.pixel(640, 359).r, 1.0, 0.01) << "nothing above";
        EXPECT_LT(h.pixel(640, 600).r, h.pixel(640, 500).r) << "darker further down";
    }
}

TEST(CanvasDrawing, ScaleAboutAPivotGrowsTheChildrenToo) {
    Headless h;
    auto& holder = put(h.tree.root().add_child<Control>(), {300, 300, 100, 100});
    // The pivot is in the holder's own coordinates, so it lies at (350, 350) on the screen.
    // Scaling by 1.2 takes the 50 px on each side of it to 60, and the child covers 290 to 410:
    // 292 and 408 are inside, 288 is not.
    holder.set_pivot({50, 50});
    holder.set_scale({1.2f, 1.2f});
    put(holder.add_child<ColorRect>(RED), {0, 0, 100, 100});
    h.frame();
    EXPECT_TRUE(near(h.pixel(292, 292), RED)) << "grew 10 px past the top-left corner";
    EXPECT_TRUE(near(h.pixel(288, 288), BLACK));
    EXPECT_TRUE(near(h.pixel(408, 408), RED));
}

// A picture 2 px wide and 1 px high, red then green. Its uneven sides show whether the aspect is
// kept, and its one seam shows whether neighbouring pixels are blended. The colours go through
// SDL_MapRGBA so that they fit the surface's own channel order.
std::shared_ptr<const Image> two_pixels() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    px[0] = SDL_MapRGBA(s->format, 255, 0, 0, 255);
    px[1] = SDL_MapRGBA(s->format, 0, 255, 0, 255);
    return Image::from_surface(s);
}

TEST(CanvasDrawing, PicturesKeepTheirAspectOrStretchWithSharpPixels) {
    Headless h;
    auto& kept = put(h.tree.root().add_child<TextureRect>(two_pixels()), {0, 0, 100, 100});
    put(h.tree.root().add_child<TextureRect>(two_pixels(), Stretch::Scale), {200, 0, 100, 100});
    h.frame();
    // Width allows a scale of 50 and height one of 100; the smaller wins, giving 100 by 50. The 50
    // px left over are split into 25 above and 25 below.
    EXPECT_EQ(kept.image_rect(), Rect2(0, 25, 100, 50));
    EXPECT_TRUE(near(h.pixel(49, 50), RED)) << "nearest-neighbour: no blend at the seam";
    EXPECT_TRUE(near(h.pixel(50, 50), GREEN));
    EXPECT_TRUE(near(h.pixel(50, 10), BLACK)) << "centred, bars above and below";
    // Stretched, the picture has no bars: rows 5 and 95 are coloured, with the seam at column 250.
    EXPECT_TRUE(near(h.pixel(220, 5), RED));
    EXPECT_TRUE(near(h.pixel(280, 95), GREEN));
}

TEST(CanvasDrawing, ModulateTintsAPicture) {
    Headless h;
    auto& t = put(h.tree.root().add_child<TextureRect>(two_pixels(), Stretch::Scale), {0, 0, 100, 100});
    t.set_modulate({0.5f, 0.5f, 0.5f, 1});
    h.frame();
    // The tint multiplies each channel: full red times 0.5 gives 0.5.
    EXPECT_NEAR(h.pixel(10, 10).r, 0.5, 0.01);
}

// Makes a picture in which neighbouring pixels differ, so a shift or a wrong filter shows up in a
// comparison. The largest values are 15 * 15 = 225 and 8 * 28 = 224, which still fit in a byte; a
// bigger picture would wrap round. Only the top-left pixel takes the given alpha.
SDL_Surface* gradient_surface(Uint32 format, Uint8 alpha_at_corner) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 9, 32, format);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Rect px{x, y, 1, 1};
            Uint8 a = x == 0 && y == 0 ? alpha_at_corner : 255;
            // SDL_FillRect stores the value as it is instead of blending it, so the alpha arrives
            // in the surface unchanged.
            SDL_FillRect(s, &px, SDL_MapRGBA(s->format, Uint8(x * 15), Uint8(y * 28), 200, a));
        }
    return s;
}

TEST(CanvasPicture, OnlyPicturesWithoutAnySeeThroughPixelCountAsOpaque) {
    EXPECT_TRUE(Image::from_surface(gradient_surface(SDL_PIXELFORMAT_ARGB8888, 255))->opaque());
    EXPECT_FALSE(Image::from_surface(gradient_surface(SDL_PIXELFORMAT_ARGB8888, 254))->opaque()) << "one pixel";
    // The format has no alpha channel, so the 0 passed for the corner is dropped and the pixel
    // counts as solid.
    EXPECT_TRUE(Image::from_surface(gradient_surface(SDL_PIXELFORMAT_RGB888, 0))->opaque()) << "no alpha at all";
}

// Copying an opaque picture instead of blending it must not change a pixel, stretched
// sharp or smooth, tinted or not; drawn translucent (or with a see-through pixel) it is
// still blended.
TEST(CanvasPicture, AnOpaquePictureLooksAsIfBlended) {
    struct Case {
        const char* what;
        Uint8 corner_alpha;
        bool nearest;
        Color tint;
    };
    const Case cases[] = {
        {"sharp", 255, true, {1, 1, 1, 1}},
        {"smooth", 255, false, {1, 1, 1, 1}},
        {"tinted", 255, false, {0.42f, 0.38f, 0.34f, 1}},
        {"translucent", 255, false, {1, 1, 1, 0.5f}},
        {"a see-through pixel", 0, true, {1, 1, 1, 1}},
    };
    // The scale is 700 / 16 = 43.75 across and 390 / 9 = 43.33 down, so source pixels end between
    // screen pixels and any difference in rounding between the two paths would show.
    const Rect2 where{10, 20, 700, 390};   // not a whole multiple of the picture's size
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image::from_surface(gradient_surface(SDL_PIXELFORMAT_ARGB8888, c.corner_alpha));
        SoftwareScreen copied(1280, 720), blended(1280, 720);
        copied.canvas().begin_frame({0.1f, 0.6f, 0.2f, 1});
        // This side lets the canvas choose between copying and blending; the other builds its
        // texture by hand and forces blending, as the reference. Both start from the same
        // background, so the translucent cases are comparable as well.
        copied.canvas().draw_image(*image, where, c.tint, c.nearest);
        blended.canvas().begin_frame({0.1f, 0.6f, 0.2f, 1});
        // A texture belongs to the renderer that made it, so it is created with the renderer that
        // will draw it and destroyed while that screen still exists.
        SDL_Texture* tex = SDL_CreateTextureFromSurface(blended.canvas().renderer(), image->surface());
        ASSERT_NE(tex, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, c.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        blended.canvas().draw_texture(tex, where, c.tint);
        // SDL may hold draw calls back in a queue. There is no end of frame here, so both queues
        // are run before pixels are read from the surfaces.
        SDL_RenderFlush(copied.canvas().renderer());
        SDL_RenderFlush(blended.canvas().renderer());
        int differing = 0;
        // Every third pixel both ways is enough, about 100,000 samples. The tolerance is 0, so a
        // difference of a single step fails.
        for (int y = 0; y < 720; y += 3)
            for (int x = 0; x < 1280; x += 3)
                if (!near(copied.pixel(x, y), blended.pixel(x, y), 0)) ++differing;
        EXPECT_EQ(differing, 0);
        SDL_DestroyTexture(tex);
    }
}

TEST(CanvasText, UnchangedTextIsNeverRasterisedAgain) {
    Headless h;
    auto& a = h.tree.root().add_child<Label>("口碑 18");
    a.set_shadow({0, 0, 0, 0.8f}, {2, 2}, 2);
    auto& b = h.tree.root().add_child<Label>("第 3 天");
    b.set_outline(4, BLACK);
    b.set_position({0, 40});
    h.frame();
    TextCache& cache = h.screen.canvas().text_cache();
    // Later checks compare with this count, not with a fixed number, because the cache may
    // rasterise more than the four entries that are certain: two labels with two layers each.
    std::size_t first = cache.rasterisations();
    EXPECT_GE(first, 4u) << "plain and shadow, plain and outline";
    // Half a second of frames with nothing changed; it adds to the chance of catching a text that
    // is rebuilt per frame.
    h.run(0.5);
    b.set_opacity(0.3f);
    h.frame();
    EXPECT_EQ(cache.rasterisations(), first) << "opacity is a tint";
    // on the software renderer a new colour is one block put together in it, from
    // glyphs the atlas holds already
    Font& font = *a.effective_theme().font;
    // Two counters are watched: the cache counts finished text blocks, the font's atlas counts
    // single glyphs. A new colour may raise the first by one but must leave the second alone.
    const std::size_t glyphs = font.atlas_rasterisations();
    a.set_color(RED);
    h.frame();
    EXPECT_EQ(cache.rasterisations(), first + 1) << "one coloured copy, the shadow kept";
    EXPECT_EQ(font.atlas_rasterisations(), glyphs) << "no glyph rasterised again";
    // Counting starts afresh here. The new text needs its plain and its shadow block again, which
    // makes the two expected below.
    first = cache.rasterisations();
    a.set_text("口碑 19");
    h.frame();
    EXPECT_EQ(cache.rasterisations(), first + 2);
}

TEST(CanvasText, ALabelDrawsItsGlyphsInItsColourInsideItsRectangle) {
    Headless h;
    auto& l = h.tree.root().add_child<Label>("灼");
    l.set_font_size(60);
    l.set_color(GREEN);
    l.set_position({100, 100});
    l.set_size({200, 100});
    l.set_h_align(TextAlign::Center);
    l.set_v_align(VAlign::Center);
    h.frame();
    int green = 0, outside = 0;
    // The scan goes 20 px beyond the label on each side, so glyph pixels that leave the rectangle
    // are counted too.
    for (int y = 80; y < 220; ++y)
        for (int x = 80; x < 320; ++x) {
            Color c = h.pixel(x, y);
            // Takes only nearly pure green, leaving out the soft edge pixels whose colour is mixed
            // with the background.
            if (c.g > 0.9f && c.r < 0.1f) {
                ++green;
                // The label's middle is column 200. A glyph of 60 px centred there spans about 170
                // to 230, so the limits 160 and 240 leave 10 px to spare on each side; a
                // left-aligned glyph would start near 100 and fail.
                if (x < 160 || x > 240) ++outside;
            }
        }
    EXPECT_GT(green, 100);
    EXPECT_EQ(outside, 0) << "centred: the glyph stays in the middle";
}

// A button's key label: a badge over its children (an ingredient's picture fills its
// button), in the badge's colours, and nothing once cleared.
TEST(CanvasText, AKeyLabelIsDrawnOverTheButtonsChildrenUntilCleared) {
    Headless h;
    auto& b = put(h.tree.root().add_child<Button>(""), {{100, 100}, {120, 80}});
    // The child covers the whole button, so any other colour found there must come from the badge.
    put(b.add_child<ColorRect>(BLUE), {{0, 0}, {120, 80}}).set_mouse_filter(MouseFilter::Ignore);
    b.hint_style = StyleBox::flat(RED);
    b.hint_color = GREEN;
    b.set_key_hint("Z", Button::HintPlace::TopLeft);
    h.frame();
    const Rect2 badge = b.key_hint_rect();
    ASSERT_GT(badge.size.x, 0);
    // Passes each pixel's colour with its position relative to the button's corner, because
    // key_hint_rect is in the button's own coordinates. The screen pixel (110, 105) is tested as
    // (10, 5).
    auto count = [&](auto want) {
        int n = 0;
        for (int y = 100; y < 180; ++y)
            for (int x = 100; x < 220; ++x) n += want(h.pixel(x, y), Vec2{x - 100.0f, y - 100.0f});
        return n;
    };
    auto inside = [&](Vec2 p) { return badge.contains(p); };
    EXPECT_GT(count([&](Color c, Vec2 p) { return inside(p) && near(c, RED); }), 0) << "the badge";
    // The limits are loose because the letter is small and much of it is soft edge, green mixed
    // with the red badge.
    EXPECT_GT(count([&](Color c, Vec2 p) { return inside(p) && c.g > 0.6f && c.r < 0.5f; }), 0) << "its letter";
    EXPECT_EQ(count([&](Color c, Vec2 p) { return !inside(p) && !near(c, BLUE); }), 0) << "nothing outside it";

    b.set_key_hint("");
    h.frame();
    // Every one of the button's 120 by 80 pixels must be the child's blue again, so the badge
    // leaves no trace once its text is empty.
    EXPECT_EQ(count([](Color c, Vec2) { return !near(c, BLUE); }), 0);
}

// A window resized and back: meanwhile the texts are measured for the other output
// size (a little wider after rounding, much wider for a sliver of a window), and the
// controls placed at their own size must come back at that size.
TEST(CanvasText, AResizedWindowLeavesPlacedControlsTheirSizeAfterwards) {
    Headless h;
    std::vector<Control*> placed;
    // Mixed Chinese, digits, Latin and punctuation, since their widths round differently at other
    // scales.
    const char* texts[] = {"店铺", "今日顾客 0/6", "口碑 10022", "Lv.10 · 城市名店 · 无尽", "员工：小陈 · 日薪 60"};
    float y = 0;
    for (int px : {13, 16, 17, 20, 23}) {
        for (const char* t : texts) {
            auto& l = h.tree.root().add_child<Label>(t);
            l.set_font_size(px);
            h.frame();
            put(l, {0, y, l.minimum_size().x + 2, l.minimum_size().y + 2});   // snug, as the screens place them
            placed.push_back(&l);
            // The labels overlap, only 1 px apart. That does no harm, as this test compares sizes
            // and never looks at pixels.
            y += 1;
        }
        auto& b = put(h.tree.root().add_child<Button>("设置"), {300, y, 82, 40});
        b.set_font_size(px);
        placed.push_back(&b);
    }
    h.frame();
    std::vector<Vec2> before;
    // Taken after a frame at the normal size, so the reference includes whatever layout does to
    // the sizes just set.
    for (Control* c : placed) before.push_back(c->size());

    // From a slight change of scale, 1100 / 1280 = 0.86, through an exact half, down to a window
    // 12 px wide where rounding weighs most.
    for (auto [w, ht] : {std::pair{1100, 619}, std::pair{640, 360}, std::pair{200, 112}, std::pair{12, 7}}) {
        SoftwareScreen other(w, ht, {1280, 720});
        ASSERT_TRUE(other.ok());
        h.tree.set_canvas(&other.canvas());
        h.frame();
        // The tree goes back to the first canvas before the loop body ends. The other screen is
        // destroyed there, and the tree would otherwise keep a pointer to it.
        h.tree.set_canvas(&h.screen.canvas());
        h.frame();
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i]->size(), before[i]) << w << "x" << ht << ": " << i;
    }
    // a text that needs more room still gets it, and gives it back
    auto& l = static_cast<Label&>(*placed[0]);
    l.set_text("店铺 · 把钱花在刀刃上");
    h.frame();
    EXPECT_GT(l.size().x, before[0].x);
    l.set_text("店铺");
    h.frame();
    EXPECT_EQ(l.size(), before[0]);
}

TEST(CanvasPicture, AFrameIsWrittenAsPngAndAnUnwritablePathAnswersAnError) {
    Headless h;
    put(h.tree.root().add_child<ColorRect>(RED), {0, 0, 10, 10});
    h.frame();
    auto file = std::filesystem::path(ZHUOYU_BUILD_DIR) / "canvas_test_frame.png";
    // The result is an error code: 0 means written, anything else failure.
    EXPECT_EQ(h.screen.canvas().save_png(file), 0);
    SDL_Surface* back = IMG_Load(file.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 1280);
    Uint8 r, g, b;
    // The first pixel is the screen's top-left corner, inside the 10 by 10 red square.
    SDL_GetRGB(static_cast<Uint32*>(back->pixels)[0], back->format, &r, &g, &b);
    EXPECT_EQ(r, 255);
    SDL_FreeSurface(back);
    EXPECT_NE(h.screen.canvas().save_png("/nonexistent-dir/x/y.png"), 0);
}

// At a window size whose letterbox scale is fractional, SDL reads a column and a row
// more than the viewport it reports: the frame the canvas reads back (a kept picture, a
// fade, a screenshot) must be as large as what SDL writes, or the read runs past its
// buffer (the abort at the end of a day in a large window).
TEST(CanvasPicture, AFrameReadBackIsAsLargeAsWhatTheRendererWrites) {
    // The scale is the smaller of width / 1280 and height / 720. For 1918 by 1055 it is 1.465,
    // making the picture 1875.6 px wide; 1920 by 1080 gives exactly 1.5 and serves as the case
    // without a fraction.
    const std::pair<int, int> sizes[] = {{1918, 1055}, {1900, 1000}, {1366, 768}, {1279, 719}, {1000, 700}, {1920, 1080}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SoftwareScreen screen(width, height, {1280, 720});
        ASSERT_TRUE(screen.ok());
        // what SDL writes, measured on a buffer with room to spare, by a renderer like the canvas's
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen.surface());
        ASSERT_NE(r, nullptr);
        SDL_RenderSetLogicalSize(r, 1280, 720);
        const int room_w = width + 16, room_h = height + 16;
        // The whole buffer is filled with a marker value. Wherever it is still found after the
        // read, SDL has written nothing.
        std::vector<Uint32> room(static_cast<std::size_t>(room_w) * room_h, 0xDEADBEEFu);
        // The pitch is in bytes and follows the roomy buffer, not the window, so the extra column
        // lands in the spare space and not at the start of the next row.
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, room.data(), room_w * 4), 0);
        SDL_DestroyRenderer(r);
        // Counts from the top-left corner along the first row and down the first column until the
        // marker appears. The 16 px to spare on each side let the marker survive past the extra
        // column and row.
        int wrote_w = 0, wrote_h = 0;
        while (wrote_w < room_w && room[static_cast<std::size_t>(wrote_w)] != 0xDEADBEEFu) ++wrote_w;
        while (wrote_h < room_h && room[static_cast<std::size_t>(wrote_h) * room_w] != 0xDEADBEEFu) ++wrote_h;

        const auto file = std::filesystem::path(ZHUOYU_BUILD_DIR) / "canvas_test_letterbox.png";
        ASSERT_EQ(screen.canvas().save_png(file), 0);
        SDL_Surface* back = IMG_Load(file.string().c_str());
        ASSERT_NE(back, nullptr);
        // The saved picture must match the measured size exactly: smaller would mean lost pixels,
        // larger would mean pixels nobody wrote.
        EXPECT_EQ(back->w, wrote_w);
        EXPECT_EQ(back->h, wrote_h);
        SDL_FreeSurface(back);
    }
}

TEST(ResourceLookup, RelativePathsOnlyAndPicturesDecodedOnce) {
    auto dir = std::filesystem::path(ZHUOYU_BUILD_DIR) / "resources_test";
    std::filesystem::create_directories(dir / "assets");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, (dir / "assets/pic.png").string().c_str());
    SDL_FreeSurface(s);
    // The name ends in .png but the content is plain text, so the lookup finds a file and only the
    // decoding fails.
    std::ofstream(dir / "assets/not_a_picture.png") << "hello";

    Resources res(dir);
    EXPECT_FALSE(res.find("assets/pic.png").empty());
    // The two paths with ".." lead to the picture that exists, yet are refused for their form.
    // "assets" exists as well, but is a directory.
    for (const char* bad : {"", "assets/missing.png", "../resources_test/assets/pic.png", "assets/../assets/pic.png",
                            "/etc/passwd", "assets"})
        EXPECT_TRUE(res.find(bad).empty()) << bad;
    auto a = res.image("assets/pic.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 4);
    // Compares the pointers, not the contents: a second decoding would give an equal picture at
    // another address.
    EXPECT_EQ(res.image("assets/pic.png"), a) << "decoded once";
    EXPECT_EQ(res.image("assets/not_a_picture.png"), nullptr);
    EXPECT_EQ(res.image("assets/missing.png"), nullptr);
}

TEST(ResourceLookup, TheCacheIsBounded) {
    auto dir = std::filesystem::path(ZHUOYU_BUILD_DIR) / "resources_test";
    Resources res(dir, 3);
    // None of these files exists, so failed lookups take places in the cache too. Ten names with a
    // limit of 3 must leave exactly 3 entries, or a stream of wrong names could grow it without
    // end.
    for (int i = 0; i < 10; ++i) res.image("assets/missing_" + std::to_string(i) + ".png");
    EXPECT_EQ(res.cached_images(), 3u);
}

}  // namespace
