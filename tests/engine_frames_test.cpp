// Frames in which no node changed are not drawn, and kept layers are put down from their
// pictures: in every case the pixels must be the ones a fresh drawing of the same tree gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/panel.h"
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

Color faded(Color c, float a) { return {c.r, c.g, c.b, a}; }

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// A screen drawn afresh every frame (no kept picture), beside the one under test,
// changed the same way.
template <class S>
struct PairOf {
    Headless fast, full;
    S a{fast}, b{full};
    void change(const std::function<void(S&)>& f) {
        f(a);
        f(b);
    }
    void frame() {
        fast.frame();
        full.screen.canvas().forget_layers();
        full.tree.request_redraw();
        full.frame();
        SDL_RenderFlush(fast.screen.canvas().renderer());
        SDL_RenderFlush(full.screen.canvas().renderer());
    }
    bool same() { return same_pixels(fast.screen.surface(), full.screen.surface()); }
    // A picture put down against the same drawn straight: the software blitters round a
    // blend into a picture and onto the screen a little differently (glyph edges).
    bool close(int tolerance = 3) {
        SDL_Surface* a = fast.screen.surface();
        SDL_Surface* b = full.screen.surface();
        if (a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            for (int i = 0; i < a->w * 4; ++i)
                if (std::abs(ra[i] - rb[i]) > tolerance) return false;
        }
        return true;
    }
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
        {"text colour", [](Scene& s) { s.label->set_color({1, 0, 0, 1}); }},
        {"hidden", [](Scene& s) { s.box->hide(); }},
        {"faded", [](Scene& s) { s.label->set_opacity(0.5f); }},
        {"dim lighter", [](Scene& s) { s.dim->set_color({0, 0, 0, 0.3f}); }},
        {"scaled", [](Scene& s) { s.box->set_scale({1.5f, 1.5f}); }},
        {"raised", [](Scene& s) { s.dim->set_z_index(5); }},
        {"freed", [](Scene& s) { s.box->queue_free(); }},
        {"child added",
         [](Scene& s) {
             auto& k = s.box->add_child<ColorRect>(Color{0, 0, 1, 1});
             k.set_size({10, 10});
         }},
        {"picture taken away", [](Scene& s) { s.picture->set_image(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p;
        p.frame();
        EXPECT_TRUE(p.fast.tree.drew()) << "the first frame";
        p.frame();
        EXPECT_FALSE(p.fast.tree.drew()) << "nothing changed";
        p.change(c.change);
        EXPECT_EQ(p.fast.tree.idle_wait(0.1), 0) << "a change keeps the loop awake";
        p.frame();
        EXPECT_TRUE(p.fast.tree.drew());
        EXPECT_TRUE(p.same());
        p.frame();
        EXPECT_FALSE(p.fast.tree.drew()) << "still again";
        EXPECT_TRUE(p.same());
        EXPECT_TRUE(p.fast.shows_fresh_drawing());
    }
}

// Setting what a node already has changes nothing: a label given its own text every
// frame (a clock that did not tick) lets the loop sleep.
TEST(FrameSkipping, SettingTheSameValueAgainDrawsNothing) {
    Headless h;
    Scene s(h);
    h.frame();
    h.frame();
    ASSERT_FALSE(h.tree.drew());
    s.label->set_text(s.label->text());
    s.label->set_color(s.label->color());
    s.box->set_position(s.box->position());
    s.box->set_color({1, 0.5f, 0, 1});
    s.dim->set_opacity(s.dim->opacity());
    h.frame();
    EXPECT_FALSE(h.tree.drew());
}

// A kept layer is drawn into its picture once and then put down while only what lies
// around it changes; a change inside it draws it again. The pixels are always those of
// a fresh drawing.
struct LayerScene {
    Scene backdrop;
    Control* layer = nullptr;
    ColorRect* inside = nullptr;
    Label* text = nullptr;

    explicit LayerScene(Headless& h) : backdrop(h) {
        layer = &h.tree.root().add_child<Control>();
        layer->set_position({200, 150});
        layer->set_size({500, 300});
        layer->set_layer(Control::Layer::Blend);
        // a panel's own ground under the rest: the software renderer puts what is
        // translucent over nothing in a picture down darker than drawn straight (see
        // Canvas::end_layer), and the layer here may be drawn either way
        layer->add_child<ColorRect>(Color{0.3f, 0.2f, 0.1f, 1}).set_size({500, 300});
        inside = &layer->add_child<ColorRect>(Color{0.2f, 0.6f, 0.9f, 0.8f});
        inside->set_position({20, 20});
        inside->set_size({200, 120});
        text = &layer->add_child<Label>("开门营业");
        text->set_position({40, 160});
        text->set_size({300, 40});
    }
};

TEST(KeptLayers, ALayerIsDrawnOnlyWhenSomethingInItChanged) {
    PairOf<LayerScene> p;
    Canvas& canvas = p.fast.screen.canvas();
    p.frame();
    ASSERT_TRUE(p.close());
    const std::size_t drawn = canvas.layers_drawn();
    ASSERT_GT(drawn, 0u);

    p.change([](LayerScene& s) { s.backdrop.box->set_position({120, 500}); });
    p.frame();
    EXPECT_TRUE(p.close()) << "moved beside the layer";
    EXPECT_EQ(canvas.layers_drawn(), drawn) << "the layer was put down from its picture";

    p.change([](LayerScene& s) { s.text->set_text("打烊"); });
    p.frame();
    EXPECT_TRUE(p.close()) << "a text inside the layer";
    EXPECT_EQ(canvas.layers_drawn(), drawn + 1);

    p.frame();
    p.change([](LayerScene& s) { s.layer->set_position({260, 150}); });
    p.frame();
    EXPECT_TRUE(p.close()) << "the layer moved";
    EXPECT_EQ(canvas.layers_drawn(), drawn + 2);
    p.frame();

    p.change([](LayerScene& s) { s.layer->hide(); });
    p.frame();
    p.change([](LayerScene& s) { s.layer->show(); });
    p.frame();
    EXPECT_TRUE(p.close()) << "shown again";

    // a parent moving carries the layer with it: its picture no longer fits
    p.change([](LayerScene& s) {
        s.layer->set_scale({0.5f, 0.5f});
        s.inside->set_color({1, 0, 0, 1});
    });
    p.frame();
    EXPECT_TRUE(p.close()) << "scaled";
}

// A layer that changes in every frame (the room while the day runs) is drawn straight,
// its picture let go; once it stands still it is kept again.
TEST(KeptLayers, ALayerChangingEveryFrameIsDrawnStraight) {
    PairOf<LayerScene> p;
    Canvas& canvas = p.fast.screen.canvas();
    p.frame();
    p.frame();
    const std::size_t drawn = canvas.layers_drawn();
    for (int i = 0; i < 6; ++i) {
        p.change([i](LayerScene& s) { s.inside->set_size({200.0f + 10 * static_cast<float>(i), 120}); });
        p.frame();
        EXPECT_TRUE(p.close()) << "frame " << i;
    }
    EXPECT_EQ(canvas.layers_drawn(), drawn + 1) << "into its picture only in the first changed frame";
    EXPECT_EQ(canvas.layer_pictures(), 0u);
    p.change([](LayerScene& s) { s.backdrop.box->set_color({0, 0, 1, 1}); });
    p.frame();
    p.change([](LayerScene& s) { s.backdrop.box->set_color({0, 1, 1, 1}); });
    p.frame();
    EXPECT_TRUE(p.close());
    EXPECT_EQ(canvas.layers_drawn(), drawn + 2) << "still again: a picture once, then put down";
    EXPECT_EQ(canvas.layer_pictures(), 1u);
}

// A layer inside a moved parent has a picture drawn for the old place: drawn again.
TEST(KeptLayers, ALayerMovedWithItsParentIsDrawnAgain) {
    PairOf<LayerScene> p;
    p.frame();
    p.change([](LayerScene& s) {
        Node* root = s.layer->parent();
        auto holder_owned = std::make_unique<Control>();
        Control& holder = *holder_owned;
        std::unique_ptr<Node> layer = root->remove_child(*s.layer);
        holder.add_child(std::move(layer));
        root->add_child(std::move(holder_owned));
        holder.set_size({1280, 720});
    });
    p.frame();
    ASSERT_TRUE(p.close());
    const std::size_t drawn = p.fast.screen.canvas().layers_drawn();
    p.change([](LayerScene& s) { dynamic_cast<Control*>(s.layer->parent())->set_position({30, 40}); });
    p.frame();
    EXPECT_TRUE(p.close());
    EXPECT_EQ(p.fast.screen.canvas().layers_drawn(), drawn + 1);
}

// An opaque layer (the play screen) is put down in one copy: what lay beneath it is gone.
TEST(KeptLayers, AnOpaqueLayerCoversWhatLiesBeneath) {
    Headless h;
    auto& red = h.tree.root().add_child<ColorRect>(Color{1, 0, 0, 1});
    red.set_full();
    auto& play = h.tree.root().add_child<Control>();
    play.set_full();
    play.set_layer(Control::Layer::Opaque);
    auto& floor = play.add_child<ColorRect>(Color{0.1f, 0.2f, 0.3f, 1});
    floor.set_full();
    h.frame();
    EXPECT_TRUE(test_support::near(h.pixel(640, 360), {0.1f, 0.2f, 0.3f, 1}));
    red.set_color({0, 1, 0, 1});
    h.frame();
    EXPECT_TRUE(test_support::near(h.pixel(640, 360), {0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(h.shows_fresh_drawing());
}

// Whatever opens a screen, the next frame shows it, and input is drawn in the advance
// that follows it: nothing is held back.
TEST(FrameSkipping, AScreenShowsOnTheFrameItIsOpened) {
    Headless h;
    Scene s(h);
    auto& open = h.tree.root().add_child<Button>("打开");
    open.set_position({900, 600});
    open.set_size({200, 60});
    Control* shown = nullptr;
    open.pressed.connect(open.life(), [&] {
        auto& screen = h.tree.root().add_child<ColorRect>(Color{0.9f, 0.8f, 0.1f, 1});
        screen.set_position({0, 0});
        screen.set_size({640, 360});
        shown = &screen;
    });
    h.frame();
    h.frame();
    ASSERT_FALSE(h.tree.drew());
    h.tree.click({1000, 630});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(h.tree.idle_wait(0.1), 0) << "the loop must not sleep before drawing it";
    h.frame();
    EXPECT_TRUE(h.tree.drew());
    EXPECT_TRUE(test_support::near(h.pixel(320, 180), {0.9f, 0.8f, 0.1f, 1}));

    // a key handled by the focus ring moves the ring: drawn too
    h.frame();
    ASSERT_FALSE(h.tree.drew());
    h.tree.key(Key::Tab);
    h.frame();
    EXPECT_TRUE(h.tree.drew()) << "the ring moved";
    EXPECT_TRUE(h.shows_fresh_drawing());
}

// Hovering, pressing and releasing a button change its look: each is drawn.
TEST(FrameSkipping, AButtonsLooksAreDrawn) {
    Headless h;
    auto& b = h.tree.root().add_child<Button>("按钮");
    b.set_position({100, 100});
    b.set_size({200, 60});
    b.set_style(ButtonLook::Hover, StyleBox::flat({0, 1, 0, 1}));
    b.set_style(ButtonLook::Pressed, StyleBox::flat({0, 0, 1, 1}));
    h.frame();
    h.frame();
    ASSERT_FALSE(h.tree.drew());
    const std::function<void()> steps[] = {
        [&] { h.tree.move({150, 120}); },
        [&] { h.tree.press({150, 120}); },
        [&] { h.tree.move({600, 500}); },
        [&] { h.tree.release({600, 500}); },
    };
    for (const auto& step : steps) {
        step();
        h.frame();
        EXPECT_TRUE(h.tree.drew());
        EXPECT_TRUE(h.shows_fresh_drawing());
    }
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
    const std::size_t shown = canvas.layers_drawn();

    p.change([](FadeScene& s) { s.lower->set_color({0, 1, 0, 1}); });
    p.frame();
    EXPECT_TRUE(p.same()) << "a change inside the group";
    EXPECT_EQ(canvas.layers_drawn(), shown + 1);

    p.change([](FadeScene& s) { s.group->set_opacity(1); });
    p.frame();
    EXPECT_TRUE(p.same()) << "faded in";
    EXPECT_EQ(canvas.layers_drawn(), shown + 1) << "no picture for an opaque group";
    EXPECT_EQ(canvas.layer_pictures(), 0u) << "and the fade's one let go";
}

// A screen over the game: a dim over all of it and a card in the middle, fading in.
// The card is a box of one colour, or a rounded frame with a border.
struct DimmedScreen {
    static constexpr Color CARD{0.9f, 0.7f, 0.2f, 1};
    static constexpr Color BORDER{0.2f, 0.9f, 0.4f, 1};
    Scene backdrop;
    Control* screen = nullptr;
    Control* card = nullptr;
    Label* text = nullptr;

    DimmedScreen(Headless& h, Color dim, bool rounded, Rect2 at) : backdrop(h) {
        screen = &h.tree.root().add_child<Control>();
        screen->set_full();
        screen->add_child<ColorRect>(dim).set_full();
        if (rounded) {
            auto& panel = screen->add_child<Panel>(StyleBox::flat(CARD, 18, 3, BORDER));
            panel.set_fit_children(false);
            card = &panel;
        } else {
            card = &screen->add_child<ColorRect>(CARD);
        }
        card->set_position(at.pos);
        card->set_size(at.size);
        text = &card->add_child<Label>("今日事件");
        text->set_position({40, 100});
        text->set_size({300, 40});
        screen->set_opacity(0);
    }
};

// While it fades, the dim around the card is put down as fills and only the card's part
// has a picture (a rounded card's body as an opaque copy, its edges blended); the screen
// still fades as one: the card is not darkened by the dim beneath it, its border and
// corners come out as drawn, and what the dim covers is darkened by the dim's alpha
// times the opacity.
TEST(FadingGroups, ADimmedScreenFadesAsOneWithAPictureOnlyWhereItsCardIs) {
    struct Case {
        const char* what;
        Color dim;
        bool rounded;
        Rect2 card;
    };
    // the last card covers most of the screen: one picture of it all
    const Case cases[] = {{"black dim, plain box", {0, 0, 0, 0.6f}, false, {440, 210, 400, 300}},
                          {"tinted dim, plain box", {0.2f, 0.1f, 0.3f, 0.75f}, false, {440, 210, 400, 300}},
                          {"black dim, rounded card", {0, 0, 0, 0.6f}, true, {440, 210, 400, 300}},
                          {"black dim, a card over most of it", {0, 0, 0, 0.6f}, true, {180, 100, 1000, 560}}};
    using test_support::near;
    using test_support::over;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        DimmedScreen s(h, c.dim, c.rounded, c.card);
        const int x = static_cast<int>(c.card.pos.x), y = static_cast<int>(c.card.pos.y);
        const int grown_x = x + static_cast<int>(c.card.size.x) + 50, grown_y = y + static_cast<int>(c.card.size.y) + 20;
        s.screen->hide();
        h.frame();
        const Color beside = h.pixel(100, 50), under = h.pixel(x + 60, y + 190), by_border = h.pixel(x + 1, y + 150),
                    corner = h.pixel(x + 1, y + 1), past = h.pixel(grown_x, grown_y);
        s.screen->show();
        Canvas& canvas = h.screen.canvas();
        for (float o : {0.2f, 0.5f, 0.8f}) {
            s.screen->set_opacity(o);
            h.frame();
            ASSERT_EQ(canvas.layer_pictures(), 1u);
            const Color dimmed{c.dim.r, c.dim.g, c.dim.b, c.dim.a * o};
            EXPECT_TRUE(near(h.pixel(100, 50), over(beside, dimmed))) << "the dim around the card at " << o;
            EXPECT_TRUE(near(h.pixel(x + 60, y + 190), over(under, faded(DimmedScreen::CARD, o)))) << "the card at " << o;
            if (c.rounded) {
                EXPECT_TRUE(near(h.pixel(x + 1, y + 150), over(by_border, faded(DimmedScreen::BORDER, o))))
                    << "the border at " << o;
                EXPECT_TRUE(near(h.pixel(x + 1, y + 1), over(corner, dimmed))) << "outside the rounded corner at " << o;
            }
            // the card's label still shows in the picture
            EXPECT_TRUE(h.shows_fresh_drawing());
        }
        const std::size_t made = canvas.pictures_created();
        s.screen->set_opacity(0.9f);
        h.frame();
        EXPECT_EQ(canvas.pictures_created(), made) << "the card's picture is kept while only the opacity moves";
        // a card that grows past its picture is drawn again, whole
        s.card->set_size(c.card.size + Vec2{60, 40});
        h.frame();
        EXPECT_TRUE(near(h.pixel(grown_x, grown_y), over(past, faded(DimmedScreen::CARD, 0.9f)), 6.0f / 255));
    }
}

// Screens open and close with a fade each: a picture let go is kept aside and the next
// fade of its size draws into it instead of a new one; an opaque screen's fade is an
// even blend of its colour over what lies beneath.
TEST(FadingGroups, AFadesPictureIsUsedAgainByTheNextScreen) {
    Headless h;
    Scene backdrop(h);
    h.frame();
    const Color under = h.pixel(640, 500);
    Canvas& canvas = h.screen.canvas();
    auto open = [&](Color ground, Control::Layer layer) {
        auto& screen = h.tree.root().add_child<Control>();
        screen.set_full();
        screen.set_layer(layer);
        screen.add_child<ColorRect>(ground).set_full();
        screen.set_opacity(0.4f);
        h.frame();
        EXPECT_TRUE(test_support::near(h.pixel(640, 500), test_support::over(under, {ground.r, ground.g, ground.b, 0.4f})));
        screen.set_opacity(1);
        h.frame();
        screen.queue_free();
        h.frame();
    };
    open({0.1f, 0.4f, 0.3f, 1}, Control::Layer::Opaque);
    const std::size_t made = canvas.pictures_created();
    ASSERT_GT(made, 0u);
    EXPECT_EQ(canvas.spare_pictures(), 1u);
    open({0.5f, 0.2f, 0.1f, 1}, Control::Layer::Opaque);
    open({0.3f, 0.3f, 0.6f, 1}, Control::Layer::Opaque);
    EXPECT_EQ(canvas.pictures_created(), made) << "each screen after the first drew into the same picture";
    EXPECT_TRUE(h.shows_fresh_drawing());
    canvas.forget_layers();
    EXPECT_EQ(canvas.spare_pictures(), 0u);
}

// A large translucent fill (a dim) is put down as copies of a band of its colour where
// nothing beneath can show through; inside a translucent picture it stays a blended fill,
// so the picture keeps the dim's alpha. Either way the dim darkens what lies beneath by
// its alpha, within a grey level.
TEST(FadingGroups, ALargeDimDarkensByItsAlphaOnTheScreenAndInsidePictures) {
    struct Case {
        const char* what;
        Control::Layer layer;
        float opacity;
        Rect2 dim;
    };
    const Case cases[] = {
        {"on the screen", Control::Layer::None, 1, {0, 0, 1280, 720}},
        {"in a band not a band high", Control::Layer::None, 1, {0, 100, 1280, 333}},
        {"in a fading group", Control::Layer::None, 0.5f, {0, 0, 1280, 720}},
        {"in an opaque layer", Control::Layer::Opaque, 1, {0, 0, 1280, 720}},
    };
    const Color ground{0.3f, 0.6f, 0.9f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        auto& group = h.tree.root().add_child<Control>();
        group.set_full();
        group.set_layer(c.layer);
        if (c.layer == Control::Layer::Opaque) group.add_child<ColorRect>(ground).set_full();
        auto& dim = group.add_child<ColorRect>(Color{0, 0, 0, 0.6f});
        dim.set_position(c.dim.pos);
        dim.set_size(c.dim.size);
        // beneath the group, unless the group covers it
        auto& below = h.tree.root().add_child<ColorRect>(ground);
        below.set_full();
        h.tree.root().move_child(below, 0);
        group.set_opacity(c.opacity);
        h.frame();
        h.frame();
        const Color dimmed = test_support::over(ground, {0, 0, 0, 0.6f * c.opacity});
        for (Vec2 at : {Vec2{5, 105}, Vec2{640, 300}, Vec2{1270, 430}})
            EXPECT_TRUE(test_support::near(h.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), dimmed))
                << at.x << ", " << at.y;
        EXPECT_TRUE(test_support::near(h.pixel(640, 600), c.dim.size.y < 720 ? ground : dimmed)) << "below the dim";
    }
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
    h.frame();
    box.set_color({0, 1, 0, 1});
    EXPECT_EQ(h.tree.idle_wait(0.1), 0) << "a node changed since the last frame";
}

}  // namespace
