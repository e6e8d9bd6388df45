// Frames that did not change are not drawn, and the start of a frame that stayed the same
// comes back from a kept picture: in every case the pixels must be the ones a full drawing
// of the same tree gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "engine/text_cache.h"
#include "engine/texture_rect.h"
#include "support/headless.h"

namespace {

using test_support::Headless;

// The same little screen in any Headless: a picture scaled over the whole screen, a
// translucent dim over it, a box and a label on top.
struct Scene {
    TextureRect* picture = nullptr;
    ColorRect* dim = nullptr;
    ColorRect* box = nullptr;
    Label* label = nullptr;

    explicit Scene(Headless& h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) {
                SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s, &px, SDL_MapRGBA(s->format, Uint8(x * 4), Uint8(y * 7), 90, 255));
            }
        picture = &h.tree.root().add_child<TextureRect>(Image::from_surface(s), Stretch::Scale);
        picture->set_full();
        dim = &h.tree.root().add_child<ColorRect>(Color{0, 0, 0, 0.6f});
        dim->set_full();
        box = &h.tree.root().add_child<ColorRect>(Color{1, 0.5f, 0, 1});
        box->set_position({100, 100});
        box->set_size({80, 60});
        label = &h.tree.root().add_child<Label>("灼语食堂");
        label->set_position({300, 300});
        label->set_size({300, 40});
    }
};

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// A screen drawn in full every frame, beside the one under test, changed the same way.
template <class S>
struct PairOf {
    Headless fast, full;
    S a{fast}, b{full};
    PairOf() { full.tree.skip_unchanged_frames = false; }
    void change(const std::function<void(S&)>& f) {
        f(a);
        f(b);
    }
    void frame() {
        fast.frame();
        full.frame();
        SDL_RenderFlush(fast.screen.canvas().renderer());
        SDL_RenderFlush(full.screen.canvas().renderer());
    }
    bool same() { return same_pixels(fast.screen.surface(), full.screen.surface()); }
};
using Pair = PairOf<Scene>;

TEST(FrameSkipping, AStillTreeIsDrawnOnceAndEveryChangeIsDrawnAgain) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"moved", [](Scene& s) { s.box->set_position({140, 120}); }},
        {"resized", [](Scene& s) { s.box->set_size({20, 200}); }},
        {"recoloured", [](Scene& s) { s.box->set_color({0, 1, 0, 1}); }},
        {"new text", [](Scene& s) { s.label->set_text("今日顾客"); }},
        {"hidden", [](Scene& s) { s.box->hide(); }},
        {"faded", [](Scene& s) { s.label->set_opacity(0.5f); }},
        {"dim lighter", [](Scene& s) { s.dim->set_color({0, 0, 0, 0.3f}); }},
        {"scaled", [](Scene& s) { s.box->set_scale({1.5f, 1.5f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p;
        p.frame();
        EXPECT_TRUE(p.fast.tree.drew()) << "the first frame";
        p.frame();
        EXPECT_FALSE(p.fast.tree.drew()) << "nothing changed";
        p.change(c.change);
        p.frame();
        EXPECT_TRUE(p.fast.tree.drew());
        EXPECT_TRUE(p.same());
        p.frame();
        EXPECT_FALSE(p.fast.tree.drew()) << "still again";
        EXPECT_TRUE(p.same());
    }
}

TEST(FrameSkipping, AFrameDrawnByAnotherOnTheCanvasIsNotTakenForOurs) {
    Pair p;
    p.frame();
    p.fast.screen.canvas().begin_frame({0, 0, 1, 1});
    p.fast.frame();
    EXPECT_TRUE(p.fast.tree.drew());
    EXPECT_TRUE(p.same());

    p.fast.tree.request_redraw();
    p.fast.frame();
    EXPECT_TRUE(p.fast.tree.drew()) << "asked for";
}

TEST(FrameSkipping, ThePartThatStaysIsBlittedAndTheResultIsTheFullDrawing) {
    Pair p;
    Canvas& canvas = p.fast.screen.canvas();
    // the box moves over a still backdrop: from the third frame on the picture and the
    // dim come back as one blit
    for (int i = 0; i < 6; ++i) {
        p.change([i](Scene& s) { s.box->set_position({100.0f + 10 * i, 100}); });
        p.frame();
        EXPECT_TRUE(p.same()) << "frame " << i;
    }
    EXPECT_EQ(canvas.snapshots_taken(), 1u);
    EXPECT_EQ(canvas.reused_primitives(), 2u) << "the picture and the dim";

    // the backdrop changes under the dim: the kept picture is stale and not used
    p.change([](Scene& s) { s.dim->set_color({0.2f, 0, 0, 0.7f}); });
    p.frame();
    EXPECT_EQ(canvas.reused_primitives(), 0u);
    EXPECT_TRUE(p.same());
    for (int i = 0; i < 3; ++i) {
        p.change([i](Scene& s) { s.label->set_position({300.0f, 300.0f + 5 * i}); });
        p.frame();
        EXPECT_TRUE(p.same()) << "after the change, frame " << i;
    }
    EXPECT_GT(canvas.reused_primitives(), 2u) << "the box stands still now and joins the kept part";
}

// A screen laid over the whole play screen (the title over the day) hides it: what lies
// under an opaque fill or an opaque picture of the whole screen is neither uploaded nor
// rasterised, and the pixels stay those of a full drawing. Anything that lets the screen
// below show draws it.
TEST(FrameSkipping, WhatAnOpaqueFullScreenCoverHidesIsNotDrawn) {
    struct Case {
        const char* what;
        bool picture;   // a picture of the colour instead of a fill
        Color color;
        Vec2 pos, size;
        bool clipped;   // inside a parent that clips to a part of the screen
        bool hides;
    };
    const Case cases[] = {
        {"opaque over all", false, {0.1f, 0.2f, 0.3f, 1}, {0, 0}, {1280, 720}, false, true},
        {"bigger than the screen", false, {0.1f, 0.2f, 0.3f, 1}, {-10, -10}, {1300, 740}, false, true},
        {"nearly opaque", false, {0.1f, 0.2f, 0.3f, 0.98f}, {0, 0}, {1280, 720}, false, false},
        {"one pixel short", false, {0.1f, 0.2f, 0.3f, 1}, {1, 0}, {1279, 720}, false, false},
        {"clipped to a part", false, {0.1f, 0.2f, 0.3f, 1}, {0, 0}, {1280, 720}, true, false},
        {"opaque picture over all", true, {0.1f, 0.2f, 0.3f, 1}, {0, 0}, {1280, 720}, false, true},
        {"picture one can see through", true, {0.1f, 0.2f, 0.3f, 0.98f}, {0, 0}, {1280, 720}, false, false},
        {"opaque picture short of the edge", true, {0.1f, 0.2f, 0.3f, 1}, {0, 0}, {1280, 719}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p;
        for (Headless* h : {&p.fast, &p.full}) {
            auto& screen = h->tree.root().add_child<Control>();
            screen.set_size({1280, 720});
            screen.set_clip_children(c.clipped);
            if (c.clipped) screen.set_size({640, 720});
            Control* cover = nullptr;
            if (c.picture) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 9, 32, SDL_PIXELFORMAT_ARGB8888);
                const SDL_Color sc = c.color.to_sdl();
                SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, sc.r, sc.g, sc.b, sc.a));
                cover = &screen.add_child<TextureRect>(Image::from_surface(s), Stretch::Scale);
            } else {
                cover = &screen.add_child<ColorRect>(c.color);
            }
            cover->set_position(c.pos);
            cover->set_size(c.size);
            auto& top = screen.add_child<Label>("新游戏");
            top.set_position({500, 400});
            top.set_size({200, 40});
        }
        p.frame();
        EXPECT_TRUE(p.same());
        Canvas& fast = p.fast.screen.canvas();
        Canvas& full = p.full.screen.canvas();
        const std::size_t own = c.picture ? 1 : 0;   // the cover's own upload
        EXPECT_EQ(full.uploaded_textures(), 1u + own) << "the full drawing uploads the picture";
        EXPECT_EQ(fast.uploaded_textures(), (c.hides ? 0u : 1u) + own);
        EXPECT_EQ(fast.text_cache().rasterisations(), c.hides ? 1u : 2u) << "only the label on top";
        EXPECT_EQ(fast.covered_primitives(), c.hides ? 4u : 0u);

        // the box moves under the cover: still the full drawing's pixels
        p.change([](Scene& s) { s.box->set_position({150, 130}); });
        p.frame();
        EXPECT_TRUE(p.same());
    }
}

// A start made of a few small things is cheaper drawn than blitted back.
TEST(FrameSkipping, ASmallStartIsNotKept) {
    Headless h;
    auto& a = h.tree.root().add_child<ColorRect>(Color{1, 0, 0, 1});
    a.set_size({50, 50});
    auto& b = h.tree.root().add_child<ColorRect>(Color{0, 1, 0, 1});
    b.set_size({50, 50});
    for (int i = 0; i < 5; ++i) {
        b.set_position({60.0f + i, 0});
        h.frame();
    }
    EXPECT_EQ(h.screen.canvas().snapshots_taken(), 0u);
}

// A screen fading in over the picture: a full-screen group with two overlapping boxes
// and a label.
struct FadeScene {
    Scene backdrop;
    Control* group = nullptr;
    ColorRect* lower = nullptr;
    ColorRect* upper = nullptr;
    Label* text = nullptr;

    explicit FadeScene(Headless& h) : backdrop(h) {
        group = &h.tree.root().add_child<Control>();
        group->set_full();
        group->set_mouse_filter(MouseFilter::Ignore);
        lower = &group->add_child<ColorRect>(Color{0, 0, 1, 1});
        lower->set_position({400, 200});
        lower->set_size({200, 200});
        upper = &group->add_child<ColorRect>(Color{1, 1, 0, 1});
        upper->set_position({500, 300});
        upper->set_size({200, 200});
        text = &group->add_child<Label>("今天的营业额");
        text->set_position({420, 220});
        text->set_size({300, 40});
        group->set_opacity(0);
    }
};

// A fading screen is put down as one picture: what its boxes cover of each other stays
// covered, the picture is drawn once while only the opacity moves, and every frame is
// the one a fresh drawing gives.
TEST(FadingGroups, AFadeIsOnePictureDrawnOnceAndPutDownAtItsOpacity) {
    PairOf<FadeScene> p;
    Canvas& canvas = p.fast.screen.canvas();
    ASSERT_TRUE(canvas.layering());
    p.frame();
    const std::size_t drawn = canvas.layers_drawn();
    for (int i = 1; i <= 5; ++i) {
        p.change([i](FadeScene& s) { s.group->set_opacity(0.15f * static_cast<float>(i)); });
        p.frame();
        EXPECT_TRUE(p.same()) << "step " << i;
    }
    EXPECT_EQ(canvas.layers_drawn(), drawn + 1) << "only the opacity moved";

    // where the boxes overlap, the backdrop shows through the upper one only
    const Color under = p.full.screen.pixel(650, 450);
    p.change([](FadeScene& s) { s.group->hide(); });
    p.frame();
    const Color backdrop = p.full.screen.pixel(650, 450);
    p.change([](FadeScene& s) { s.group->show(); });
    p.frame();
    EXPECT_TRUE(test_support::near(under, test_support::over(backdrop, {1, 1, 0, 0.75f}), 3.0f / 255));

    p.change([](FadeScene& s) { s.lower->set_color({0, 1, 0, 1}); });
    p.frame();
    EXPECT_TRUE(p.same()) << "a change inside the group";
    EXPECT_EQ(canvas.layers_drawn(), drawn + 2);

    p.change([](FadeScene& s) { s.group->set_opacity(1); });
    p.frame();
    EXPECT_TRUE(p.same()) << "faded in";
    EXPECT_EQ(canvas.layers_drawn(), drawn + 2) << "no picture for an opaque group";
}

// Draws a marker and, when asked to, needs the frame drawn even though it looks the same.
class Witness final : public Control {
public:
    bool want = false;
    int drawn = 0;
    void draw(Canvas& canvas) override {
        if (want && canvas.fingerprinting()) canvas.touch();
        if (!canvas.fingerprinting()) ++drawn;
        canvas.fill_rect({{0, 0}, {10, 10}}, {1, 1, 1, 1});
    }
};

TEST(FrameSkipping, AControlThatNeedsTheDrawingGetsIt) {
    Headless h;
    auto& w = h.tree.root().add_child<Witness>();
    w.set_size({10, 10});
    h.frame();
    h.frame();
    EXPECT_EQ(w.drawn, 1);
    w.want = true;
    h.frame();
    EXPECT_EQ(w.drawn, 2);
    EXPECT_TRUE(h.tree.drew());
}

// A hidden list of texts prepared ahead: a few texts a frame, none in a frame that drew,
// and once shown it rasterises nothing and looks as if drawn cold.
TEST(Warming, AHiddenListIsPreparedAFewTextsAFrameAndShowsWithoutRasterising) {
    struct List {
        Label* headline = nullptr;
        Control* hidden = nullptr;
        explicit List(Headless& h) {
            headline = &h.tree.root().add_child<Label>("今日菜单");
            headline->set_size({300, 40});
            hidden = &h.tree.root().add_child<Control>();
            hidden->set_size({1280, 720});
            for (int i = 0; i < 30; ++i) {
                auto& l = hidden->add_child<Label>("第 " + std::to_string(i) + " 道菜");
                l.set_position({10.0f + 400 * static_cast<float>(i % 3), 50.0f + 20 * static_cast<float>(i / 3)});
                l.set_size({380, 20});
                l.set_color({0.9f, 0.7f, 0.3f, 1});
            }
            hidden->hide();
        }
    };
    Headless warm, cold;
    List a(warm), b(cold);
    warm.frame();
    cold.frame();
    TextCache& cache = warm.screen.canvas().text_cache();
    warm.tree.warm(*a.hidden);
    EXPECT_EQ(warm.tree.idle_wait(0.1), 0) << "awake while there is something to prepare";

    std::size_t before = cache.rasterisations();
    a.headline->set_text("明日菜单");
    warm.frame();
    EXPECT_EQ(cache.rasterisations() - before, 1u) << "the frame's own text only";

    std::size_t prepared = 0;
    for (int frame = 0; frame < 10; ++frame) {
        before = cache.rasterisations();
        warm.frame();
        const std::size_t now = cache.rasterisations() - before;
        EXPECT_LE(now, SceneTree::WARM_TEXTS_PER_FRAME);
        prepared += now;
    }
    EXPECT_EQ(prepared, 30u);
    EXPECT_DOUBLE_EQ(warm.tree.idle_wait(0.1), 0.1) << "nothing left to prepare";

    b.headline->set_text("明日菜单");
    a.hidden->show();
    b.hidden->show();
    before = cache.rasterisations();
    warm.frame();
    cold.frame();
    EXPECT_EQ(cache.rasterisations(), before) << "shown prepared";
    EXPECT_TRUE(same_pixels(warm.screen.surface(), cold.screen.surface()));

    // a control freed before it was prepared is forgotten
    a.hidden->hide();
    warm.tree.warm(*a.hidden);
    a.hidden->queue_free();
    warm.frame();
    warm.frame();
    EXPECT_DOUBLE_EQ(warm.tree.idle_wait(0.1), 0.1);
}

// A screen just built is held back while its texts are prepared, a few a frame even in
// frames that draw; it shows within the bound with nothing left to rasterise, and the
// clicks and keys meanwhile stop at it instead of reaching what lies beneath. A part of
// a screen held the same way lets them by, as if it were not there yet.
TEST(Warming, AScreenJustBuiltShowsPreparedWithinAFewFramesAndTakesTheInputMeanwhile) {
    struct Below : Control {
        int keys = 0;
        bool unhandled_key(const KeyEvent&) override {
            ++keys;
            return true;
        }
    };
    for (const SceneTree::Input input : {SceneTree::Input::STOP, SceneTree::Input::PASS}) {
        SCOPED_TRACE(input == SceneTree::Input::STOP ? "stops the input" : "lets the input by");
        Headless h;
        auto& below = h.tree.root().add_child<Below>();
        below.set_size({1280, 720});
        auto& button = below.add_child<Button>("开门");
        button.set_position({100, 100});
        button.set_size({200, 60});
        int presses = 0;
        button.pressed.connect([&] { ++presses; });
        auto& ticker = below.add_child<Label>("0");
        ticker.set_position({600, 10});
        ticker.set_size({100, 30});
        h.frame();
        const Color under = h.pixel(640, 400);

        auto& screen = h.tree.root().add_child<Control>();
        screen.set_size({1280, 720});
        screen.add_child<ColorRect>(Color{1, 0, 0, 1}).set_size({1280, 720});
        for (int i = 0; i < 30; ++i) {
            auto& l = screen.add_child<Label>("第 " + std::to_string(i) + " 行");
            l.set_position({10.0f + 400 * static_cast<float>(i % 3), 200.0f + 30 * static_cast<float>(i / 3)});
            l.set_size({380, 30});
        }
        h.tree.prepare(screen, SceneTree::PREPARE_FRAMES, input);
        TextCache& cache = h.screen.canvas().text_cache();
        int held = 0;
        for (; h.tree.holding() && held < 10; ++held) {
            h.tree.click(button.to_global(button.size() * 0.5f));
            h.tree.key(Key::Return);
            ticker.set_text(std::to_string(held + 1));   // the room beneath keeps drawing
            const std::size_t before = cache.rasterisations();
            h.frame();
            EXPECT_LE(cache.rasterisations() - before, SceneTree::WARM_TEXTS_PER_FRAME + 1) << "frame " << held;
            if (h.tree.holding()) {
                EXPECT_EQ(h.pixel(640, 400), under) << "not shown while held";
            }
        }
        EXPECT_GE(held, 2) << "30 texts take more than one frame";
        EXPECT_LE(held, SceneTree::PREPARE_FRAMES);
        const int passed = input == SceneTree::Input::PASS ? held : 0;
        EXPECT_EQ(presses, passed);
        EXPECT_EQ(below.keys, passed);

        const std::size_t before = cache.rasterisations();
        h.frame();
        EXPECT_EQ(h.pixel(640, 400), (Color{1, 0, 0, 1})) << "shown";
        EXPECT_EQ(cache.rasterisations(), before) << "shown prepared";
    }

    Headless h;
    // held no longer than the bound, however much is left
    auto& big = h.tree.root().add_child<Control>();
    big.set_size({1280, 720});
    for (int i = 0; i < 200; ++i) big.add_child<Label>("长长的一行 " + std::to_string(i)).set_size({300, 20});
    h.tree.prepare(big);
    for (int i = 0; i < SceneTree::PREPARE_FRAMES; ++i) h.frame();
    EXPECT_FALSE(h.tree.holding());
}

// What an opaque cover hides is not drawn, but it is prepared in the frames with nothing
// to draw: taking the cover away (the title leaving the play screen) rasterises nothing.
TEST(Warming, WhatACoverHidesIsPreparedWhileItIsStill) {
    Headless h;
    auto& room = h.tree.root().add_child<Control>();
    room.set_size({1280, 720});
    for (int i = 0; i < 20; ++i) {
        auto& l = room.add_child<Label>("桌 " + std::to_string(i));
        l.set_position({10.0f + 60 * static_cast<float>(i), 100});
        l.set_size({60, 30});
    }
    auto& cover = h.tree.root().add_child<ColorRect>(Color{0, 0, 1, 1});
    cover.set_size({1280, 720});
    TextCache& cache = h.screen.canvas().text_cache();
    const std::size_t start = cache.rasterisations();
    h.frame();
    EXPECT_EQ(cache.rasterisations(), start) << "hidden texts are not drawn";
    EXPECT_EQ(h.tree.idle_wait(0.1), 0) << "awake to prepare them";
    for (int i = 0; i < 4; ++i) h.frame();
    EXPECT_EQ(cache.rasterisations() - start, 20u);
    EXPECT_DOUBLE_EQ(h.tree.idle_wait(0.1), 0.1) << "asleep once they are ready";

    cover.queue_free();
    const std::size_t before = cache.rasterisations();
    h.frame();
    EXPECT_EQ(cache.rasterisations(), before);
    EXPECT_NE(h.pixel(640, 400), (Color{0, 0, 1, 1}));
}

// The pictures a fade needs are made ahead in still frames, a piece a frame (all at once
// they would make one frame long), and the loop stays awake until they are all there.
TEST(Warming, TheFirstFadesPicturesAreMadeInStillFramesBeforeTheLoopSleeps) {
    SoftwareScreen screen(1280, 720);
    SceneTree tree({1280, 720});
    tree.set_canvas(&screen.canvas());
    tree.root().add_child<ColorRect>(Color{0, 0, 1, 1}).set_size({1280, 720});
    ASSERT_TRUE(screen.canvas().layering());
    tree.advance(1.0 / 60);
    int awake = 0;
    while (tree.idle_wait(0.1) == 0 && awake < 20) {
        tree.advance(1.0 / 60);
        ++awake;
    }
    EXPECT_GE(awake, 3) << "spread over several frames";
    EXPECT_LT(awake, 20) << "and then asleep";
    EXPECT_FALSE(screen.canvas().prepare_fade()) << "nothing left to make";
}

// Out of time in a frame: a held screen prepares at most one piece a frame and shows when
// its frames are up; a hidden control still gets one text a frame, so it is done in the end.
TEST(Warming, AFrameOutOfTimePreparesNoMoreThanItMust) {
    Headless h;
    h.tree.warm_seconds = 1e-9;
    h.frame();
    TextCache& cache = h.screen.canvas().text_cache();
    auto& screen = h.tree.root().add_child<Control>();
    screen.set_size({1280, 720});
    for (int i = 0; i < 10; ++i) screen.add_child<Label>("第 " + std::to_string(i) + " 行").set_size({300, 20});
    h.tree.prepare(screen);
    std::size_t before = cache.rasterisations();
    for (int i = 0; i < SceneTree::PREPARE_FRAMES - 1; ++i) {
        before = cache.rasterisations();
        h.frame();
        // a frame not yet busy takes on one piece, never more
        EXPECT_LE(cache.rasterisations() - before, 1u) << "held frame " << i;
    }
    EXPECT_TRUE(h.tree.holding());
    h.frame();
    EXPECT_FALSE(h.tree.holding()) << "held no longer than its frames";

    auto& hidden = h.tree.root().add_child<Control>();
    hidden.set_size({1280, 720});
    for (int i = 0; i < 5; ++i) hidden.add_child<Label>("备 " + std::to_string(i)).set_size({300, 20});
    hidden.hide();
    h.frame();
    h.frame();
    h.tree.warm(hidden);
    for (int i = 0; i < 5; ++i) {
        before = cache.rasterisations();
        h.frame();
        EXPECT_EQ(cache.rasterisations() - before, 1u) << "frame " << i;
    }
    EXPECT_DOUBLE_EQ(h.tree.idle_wait(0.1), 0.1);
}

TEST(IdleWait, ZeroWhileSomethingMovesElseUntilTheNextTimer) {
    Headless h;
    auto& box = h.tree.root().add_child<ColorRect>(Color{1, 0, 0, 1});
    box.set_size({10, 10});
    h.frame();
    EXPECT_EQ(h.tree.idle_wait(0.1), 0) << "the frame drew";
    h.frame();
    EXPECT_DOUBLE_EQ(h.tree.idle_wait(0.1), 0.1) << "still, nothing due";

    box.after(0.04, [] {});
    EXPECT_NEAR(h.tree.idle_wait(0.1), 0.04, 1e-9) << "a timer falls due first";
    box.cancel_timers();
    EXPECT_DOUBLE_EQ(h.tree.idle_wait(0.1), 0.1);

    // a tween keeps the loop awake even while what it moves looks the same
    double value = 0;
    box.create_tween().prop<double>([&value](double v) { value = v; }, 0.0, 1.0, 0.2);
    EXPECT_EQ(h.tree.idle_wait(0.1), 0);
    h.run(0.3);
    h.frame();
    EXPECT_DOUBLE_EQ(h.tree.idle_wait(0.1), 0.1) << "the tween ended";

    h.tree.request_redraw();
    EXPECT_EQ(h.tree.idle_wait(0.1), 0) << "a redraw was asked for";
}

}  // namespace
