// What the drawing and picture caches keep over a long game: a coloured text once (its
// tinted copy), each kind of baked pixels under its byte cap with the newest kept, and
// decoded pictures bounded but never decoded twice while something shows them.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/resources.h"
#include "engine/texture_rect.h"
#include "support/headless.h"

namespace {

using test_support::Headless;

const Color GOLD = Color::hex("#F0C060");

SDL_Surface* square(int side, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_FillRect(s, nullptr, argb);
    return s;
}

TEST(CanvasCaches, AColouredTextKeepsOnlyItsTintedCopy) {
    Headless h;
    Canvas& canvas = h.screen.canvas();
    ASSERT_TRUE(canvas.baking());
    auto& label = h.tree.root().add_child<Label>("今天的招牌菜是红烧肉");
    label.set_color(GOLD);
    label.set_font_size(32);
    label.set_position({40, 40});
    label.set_size({600, 60});
    h.frame();

    TextCache& text = canvas.text_cache();
    EXPECT_EQ(text.texture_bytes(), 0u) << "the white block is let go once tinted";
    EXPECT_EQ(canvas.cache_use().tints, 1u);
    EXPECT_GT(canvas.cache_use().tint_bytes, 0u);
    bool gold_ink = false;
    for (int y = 40; y < 100 && !gold_ink; ++y)
        for (int x = 40; x < 400 && !gold_ink; ++x) gold_ink = test_support::near(h.pixel(x, y), GOLD, 4.0f / 255);
    EXPECT_TRUE(gold_ink) << "drawn in its colour";

    // drawn again from the tinted copy alone
    const std::size_t rasterised = text.rasterisations();
    label.set_position({41, 40});
    h.frame();
    EXPECT_EQ(text.rasterisations(), rasterised);
    EXPECT_EQ(canvas.cache_use().tints, 1u);

    // a cleared text cache (its font gone) makes every copy stale: rasterised and tinted anew
    const std::size_t made = canvas.cache_use().made;
    text.clear();
    label.set_position({40, 40});
    h.frame();
    EXPECT_EQ(text.rasterisations(), rasterised + 1);
    EXPECT_EQ(canvas.cache_use().made, made + 1);
    EXPECT_EQ(text.texture_bytes(), 0u);
}

// Far more of each kind than its cap holds, one new one drawn per frame: the cache stays
// under its cap yet keeps what the frame just drew (drawn again, nothing new is made).
TEST(CanvasCaches, EachKindStaysUnderItsCapAndKeepsTheNewest) {
    struct Case {
        const char* kind;
        std::size_t cap;
        std::function<std::size_t(const Canvas::CacheUse&)> bytes;
        std::function<std::size_t(const Canvas::CacheUse&)> entries;
        std::function<void(Control& host, int i)> show;   // replaces what host shows by the i-th
    };
    // pictures still alive elsewhere: a freed one's texture would go with it
    std::vector<std::shared_ptr<const Image>> alive;
    const Case cases[] = {
        {"pictures", Canvas::MAX_PICTURE_BYTES, [](const Canvas::CacheUse& u) { return u.picture_bytes; },
         [](const Canvas::CacheUse& u) { return u.pictures; },
         [&alive](Control& host, int i) {
             // 256 KB each
             alive.push_back(Image::from_surface(square(256, 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8))));
             auto& pic = host.add_child<TextureRect>(alive.back());
             pic.set_size({256, 256});
         }},
        {"frames", Canvas::MAX_FRAME_BYTES, [](const Canvas::CacheUse& u) { return u.frame_bytes; },
         [](const Canvas::CacheUse& u) { return u.frames; },
         [](Control& host, int i) {
             // about 1 MB each: a big panel of a size never seen before
             auto& panel = host.add_child<Panel>(StyleBox::flat(Color::hex("#3A2A1E"), 18, 3, GOLD));
             panel.set_size({float(600 + i), 420});
         }},
        {"tinted texts", Canvas::MAX_TINT_BYTES, [](const Canvas::CacheUse& u) { return u.tint_bytes; },
         [](const Canvas::CacheUse& u) { return u.tints; },
         [](Control& host, int i) {
             auto& label = host.add_child<Label>("第" + std::to_string(i) + "位客人点了一份红烧肉和一碗米饭");
             label.set_color(GOLD);
             label.set_font_size(72);
             label.set_size({1200, 100});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Headless h;
        Canvas& canvas = h.screen.canvas();
        auto& host = h.tree.root().add_child<Control>();
        host.set_size({1280, 720});
        std::size_t most = 0;
        for (int i = 0; i < 40; ++i) {
            host.free_children();
            c.show(host, i);
            h.frame();
            most = std::max(most, c.bytes(canvas.cache_use()));
            ASSERT_LE(c.bytes(canvas.cache_use()), c.cap) << "after " << i + 1;
        }
        EXPECT_GT(most, c.cap / 2) << "it does cache";
        EXPECT_LT(c.entries(canvas.cache_use()), 40u);

        // the newest is still there: drawn again (moved), nothing is made or uploaded
        const Canvas::CacheUse before = canvas.cache_use();
        const std::size_t rasterised = canvas.text_cache().rasterisations();
        host.set_position({3, 3});
        h.frame();
        EXPECT_EQ(canvas.cache_use().made, before.made);
        EXPECT_EQ(c.entries(canvas.cache_use()), c.entries(before));
        EXPECT_EQ(canvas.text_cache().rasterisations(), rasterised);
    }
}

// A screen that makes its pictures anew each time it opens, closed and opened many
// times: the freed pictures' textures go on the next frame, not when the byte cap pushes
// them out, and the live pictures drawn earlier stay uploaded through it all.
TEST(CanvasCaches, AFreedPictureTakesItsTextureWhileLiveOnesAreKept) {
    constexpr std::size_t one = 256 * 256 * 4;
    static_assert(Canvas::MAX_PICTURE_BYTES / one > 8, "the live ones and the churn fit under the cap");
    Headless h;
    Canvas& canvas = h.screen.canvas();
    auto& kept_host = h.tree.root().add_child<Control>();
    std::vector<TextureRect*> kept;
    for (int i = 0; i < 6; ++i) {
        auto& pic = kept_host.add_child<TextureRect>(Image::from_surface(square(256, 0xFF203040u + i)));
        pic.set_size({256, 256});
        kept.push_back(&pic);
    }
    h.frame();
    ASSERT_EQ(canvas.cache_use().pictures, 6u);
    ASSERT_EQ(canvas.cache_use().picture_bytes, 6 * one);
    kept_host.set_visible(false);   // alive but not drawn: the oldest in the cache

    auto& screen = h.tree.root().add_child<Control>();
    for (int open = 0; open < 30; ++open) {
        auto& pic = screen.add_child<TextureRect>(Image::from_surface(square(256, 0xFF000000u | (open * 40503u))));
        pic.set_size({256, 256});
        h.frame();
        EXPECT_EQ(canvas.cache_use().pictures, 7u) << "open " << open;
        screen.remove_child(pic);
        h.frame();
        ASSERT_EQ(canvas.cache_use().pictures, 6u) << "the closed screen's picture went, open " << open;
        ASSERT_EQ(canvas.cache_use().picture_bytes, 6 * one);
    }

    // the live ones come back without a single upload
    const std::size_t made = canvas.cache_use().made;
    kept_host.set_visible(true);
    h.frame();
    EXPECT_EQ(canvas.cache_use().made, made);
    EXPECT_EQ(canvas.cache_use().pictures, 6u);

    // a picture shown twice is one texture, and it lives as long as the last one showing it
    auto shared = Image::from_surface(square(256, 0xFF805020u));
    auto& a = screen.add_child<TextureRect>(shared);
    auto& b = screen.add_child<TextureRect>(shared);
    a.set_size({256, 256});
    b.set_size({256, 256});
    b.set_position({300, 0});
    shared.reset();
    h.frame();
    EXPECT_EQ(canvas.cache_use().made, made + 1);
    screen.remove_child(a);
    h.frame();
    EXPECT_EQ(canvas.cache_use().pictures, 7u) << "b still shows it";
    EXPECT_EQ(canvas.cache_use().made, made + 1);
    screen.remove_child(b);
    h.frame();
    EXPECT_EQ(canvas.cache_use().pictures, 6u);
    EXPECT_EQ(canvas.cache_use().picture_bytes, 6 * one);
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(ZHUOYU_BUILD_DIR) / "resources_cap_test";
        std::filesystem::create_directories(dir_);
        for (const char* name : {"a", "b", "c"}) {
            SDL_Surface* s = square(64, 0xFF336699u);   // 16 KB decoded
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(IMG_SavePNG(s, (dir_ / (std::string(name) + ".png")).string().c_str()), 0);
            SDL_FreeSurface(s);
        }
    }
    std::filesystem::path dir_;
};

TEST_F(PictureFiles, DecodedPicturesAreBoundedInBytesAndAPictureStillShownIsNotDecodedAgain) {
    constexpr std::size_t one = 64 * 64 * 4;
    Resources res(dir_, 256, one + one / 2);
    std::shared_ptr<const Image> shown = res.image("a.png");
    ASSERT_NE(shown, nullptr);
    std::weak_ptr<const Image> b = res.image("b.png");
    EXPECT_EQ(res.cached_images(), 1u);
    EXPECT_LE(res.cached_image_bytes(), one + one / 2);

    // "a" fell out of the cache but is still shown: the same picture comes back
    EXPECT_EQ(res.image("a.png"), shown);
    EXPECT_TRUE(b.expired()) << "nothing shows b and the cache let it go";
    std::weak_ptr<const Image> c = res.image("c.png");
    EXPECT_FALSE(c.expired()) << "the newest stays";
    EXPECT_LE(res.cached_image_bytes(), one + one / 2);
}

}  // namespace
