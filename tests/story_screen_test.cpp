// The story screen: stepping by press and key, skipping, finishing exactly once,
// the speaker's label, colour and portrait, the illustration and its fallbacks, and
// shots of a spoken line with a portrait and of a narrated one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/text_cache.h"
#include "engine/texture_rect.h"
#include "game/data_manager.h"
#include "screens/story_screen.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/pixels.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::named;
using test_support::near;
using test_support::ServicesFixture;
using test_support::sounding;
using test_support::TempDir;
using test_support::write_filled_png;

// A picture of a figure in one colour on a transparent ground, so a shot shows which
// portrait is drawn and whether its aspect is kept.
void write_figure(const fs::path& file, SDL_Color c, int w = 76, int h = 88) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_FillRect stores the alpha value instead of blending, so the ground really becomes
    // transparent and the ink opaque.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    const Uint32 ink = SDL_MapRGBA(s->format, c.r, c.g, c.b, 255);
    // The head is a disc and the body a block 4 pixels below it. At 76 × 88 the head has radius 15
    // around (38, 22), and the body starts at (12, 41), 51 wide and 47 high.
    const int r = w / 5, cx = w / 2, cy = h / 4;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s, &px, ink);
            }
    SDL_Rect body{w / 6, cy + r + 4, w - w / 3, h - (cy + r + 4)};
    SDL_FillRect(s, &body, ink);
    test_support::save_surface(s, file);
}

// Paths relative to the game folder. They serve both to write the pictures and to name the
// expected textures, so the two cannot drift apart.
constexpr const char* BOSS_PICTURE = "assets/sprites/characters/char_hemanchang_angry.png";
constexpr const char* STORY_ART = "assets/sprites/story/story_ch1.png";
constexpr const char* TITLE_ART = "assets/sprites/backgrounds_v3/title_bg_v3.png";

// A game folder with the pictures these cases need (no "heziqian" on purpose) and the
// shipped sounds; without_title_art leaves the title picture out too.
struct ArtGame {
    TempDir dir;
    explicit ArtGame(bool with_title_art = true) {
        const fs::path chars = dir.path / "assets/sprites/characters";
        // Each figure has its own colour. The one for char_wangayi_front.png must stay equal to
        // `wang` in the shots test, which counts pixels of that colour.
        write_figure(chars / "char_hemanchang_front.png", {200, 90, 60, 255});
        write_figure(chars / "char_chef_front.png", {90, 160, 220, 255});
        write_figure(chars / "char_wangayi_front.png", {220, 180, 90, 255});
        write_figure(dir.path / BOSS_PICTURE, {220, 40, 40, 255});
        // A clearly green picture: the pixel checks work out their expected values from 60, 120,
        // 80, and the shots test recognises the illustration by its green.
        write_filled_png(dir.path / STORY_ART, {60, 120, 80, 255}, 32, 18);
        // Almost white and equal in all channels, so any tint laid on the title picture shows
        // directly in the pixel read back.
        if (with_title_art) write_filled_png(dir.path / TITLE_ART, {250, 250, 250, 255}, 32, 18);
        test_support::link_shipped_sounds(dir.path);
    }
};

Record line(const char* speaker, const char* text) {
    Record l = {{"text", text}};
    // A null speaker leaves the key out altogether. That differs from naming 旁白: the label is the
    // same, but its colour is not.
    if (speaker) l["speaker"] = speaker;
    return l;
}

Record entry_of(std::vector<Record> lines, const char* title = "第一章 · 早餐档开张") {
    return {{"id", "ch1"}, {"title", title}, {"lines", lines}};
}

// A screen of its own game folder on a headless tree, counting `finished`.
struct StoryRig {
    // The order of these members matters. The folder must be filled before the services are built
    // on it, and the tree comes after the services so that it is destroyed first, while what its
    // screens refer to still exists.
    ArtGame game;
    ServicesFixture f;
    Headless h;
    // Not owned: the tree's root owns the screen. It is null until open is called and is not reset
    // when the screen removes itself, so label and picture may only be used while the screen is
    // up.
    StoryScreen* screen = nullptr;
    int finished = 0;

    explicit StoryRig(bool with_title_art = true) : game(with_title_art), f(game.dir.path) {}

    StoryScreen& open(const Record& entry, const std::string& art = "", const std::string& portrait = "") {
        auto s = std::make_unique<StoryScreen>(f.services);
        // Connected before setup, because an entry without lines finishes inside that call.
        s->finished.connect([this] { ++finished; });
        s->setup(entry, art, portrait);
        screen = &h.tree.root().add_child(std::move(s));
        // One frame runs straight away, so the fade-in has only just begun when open returns.
        h.frame();
        return *screen;
    }
    // Asks the tree instead of the screen, since after a finish and a frame the pointer may refer
    // to a screen that is gone.
    bool open_on_screen() { return test_support::is_live_child(h.tree.root(), screen); }
    Label& label(const char* name) { return named<Label>(*screen, name); }
    TextureRect& picture(const char* name) { return named<TextureRect>(*screen, name); }
    void click_skip() {
        Button& skip = named<Button>(*screen, "skip");
        // Goes through the tree's own click at the button's centre, so the button must really be
        // reachable at that spot.
        h.tree.click(centre(skip));
    }
};

// Catches the keys the screen lets through, as the main screen beneath would.
struct KeyProbe final : Control {
    std::vector<Key> seen;
    // Returning true consumes the key here, as the screen beneath would.
    bool unhandled_key(const KeyEvent& ev) override {
        seen.push_back(ev.key);
        return true;
    }
};

TEST(StoryScreen, AnEntryWithoutLinesFinishesDuringSetup) {
    // Four ways to have no lines: the key is missing, it is no list, the list is empty, or the
    // entry is no record at all.
    for (const Record& entry : {Record{{"title", "空章"}}, Record{{"title", "坏"}, {"lines", "不是列表"}},
                                Record{{"lines", Record::array()}}, Record("不是记录")}) {
        StoryRig rig;
        // This screen lives on the stack and in no tree, so the wish to be deleted may only be
        // noted; actually deleting it here would be an error.
        StoryScreen s(rig.f.services);
        int finished = 0;
        s.finished.connect([&] { ++finished; });
        s.setup(entry);
        EXPECT_EQ(finished, 1) << entry.dump();
        EXPECT_TRUE(s.is_queued_for_deletion()) << "it goes as soon as it is put on screen";
    }
}

TEST(StoryScreen, PressesAndKeysStepSkipAndFinish) {
    struct Case {
        const char* name;
        std::size_t lines;
        std::function<void(StoryRig&)> act;
        int index;          // the line shown afterwards (when not finished)
        bool finished;
        std::vector<std::string> sounds;
        bool key_passed;    // the key reached the screen beneath
    };
    // These helpers return the action to run later. Capturing by value is needed because k, repeat
    // and p are gone by the time act is called.
    auto key = [](Key k, bool repeat = false) { return [=](StoryRig& r) { r.h.tree.key(k, repeat); }; };
    auto click = [](Vec2 p) { return [=](StoryRig& r) { r.h.tree.click(p); }; };
    // Skipping plays the click sound, while stepping is silent even when it ends the scene. A
    // repeating Space is neither acted on nor consumed, so holding the key down cannot race
    // through the lines.
    const std::vector<Case> cases = {
        {"a press in the middle steps on", 3, click({640, 300}), 1, false, {}, false},
        {"a press on the text steps on", 3, click({400, 560}), 1, false, {}, false},
        {"Space steps on", 3, key(Key::Space), 1, false, {}, false},
        {"Enter steps on", 3, key(Key::Return), 1, false, {}, false},
        {"keypad Enter steps on", 3, key(Key::KpEnter), 1, false, {}, false},
        {"a held Space repeating does nothing", 3, key(Key::Space, true), 0, false, {}, true},
        {"another key is not the story's", 3, key(Key::A), 0, false, {}, true},
        {"Escape skips from the first line", 3, key(Key::Escape), 0, true, {"click"}, false},
        {"the skip button skips", 3, [](StoryRig& r) { r.click_skip(); }, 0, true, {"click"}, false},
        {"a one-line entry ends at the first press", 1, click({640, 300}), 0, true, {}, false},
        {"a one-line entry ends at the first Space", 1, key(Key::Space), 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryRig rig;
        // Without the loaded sound, the rows that expect a click would fail for a reason that has
        // nothing to do with the screen.
        ASSERT_TRUE(rig.f.audio.streams.count("click")) << "the sounds are generated by the build (target sounds)";
        // Added before the screen, so it lies beneath and gets only the keys the screen leaves.
        auto& probe = rig.h.tree.root().add_child<KeyProbe>();
        // The probe is there for keys; presses must pass it by.
        probe.set_mouse_filter(MouseFilter::Ignore);
        std::vector<Record> lines;
        // All lines read the same, so only the index tells which one is shown.
        for (std::size_t i = 0; i < c.lines; ++i) lines.push_back(line("主角", "第几句都一样。"));
        rig.open(entry_of(lines));
        c.act(rig);
        EXPECT_EQ(rig.finished, c.finished ? 1 : 0);
        if (!c.finished) {
            EXPECT_EQ(rig.screen->index, c.index);
        }
        EXPECT_EQ(sounding(rig.f.audio), c.sounds);
        EXPECT_EQ(!probe.seen.empty(), c.key_passed);
        // Everything that reads the screen comes before this frame, because the frame takes a
        // finished screen out of the tree.
        rig.h.frame();
        EXPECT_EQ(rig.open_on_screen(), !c.finished) << "a finished screen removes itself";
    }
}

TEST(StoryScreen, WalksThroughEveryLineAndFinishesOnceAfterTheLast) {
    StoryRig rig;
    StoryScreen& s = rig.open(entry_of({line("旁白", "清晨五点半。"), line("主角", "开张！"), line("王阿姨", "来碗粥。")}));
    EXPECT_EQ(rig.label("title").text(), "第一章 · 早餐档开张");
    EXPECT_EQ(rig.label("hint").text(), "点击 / 空格 继续 ▶");
    const char* texts[] = {"清晨五点半。", "开张！", "来碗粥。"};
    const char* progress[] = {"1 / 3", "2 / 3", "3 / 3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.index, i);
        EXPECT_EQ(rig.label("text").text(), texts[i]);
        EXPECT_EQ(rig.label("progress").text(), progress[i]);
        EXPECT_EQ(rig.label("title").text(), "第一章 · 早餐档开张") << "the title stays over every line";
        // Reaching the last line is not yet the end; it takes one more press to leave it.
        EXPECT_EQ(rig.finished, 0);
        rig.h.tree.key(Key::Space);
    }
    EXPECT_EQ(rig.finished, 1) << "Space on the last line finishes";
    EXPECT_TRUE(sounding(rig.f.audio).empty()) << "stepping plays no sound";

    // anything after the end is ignored and no longer consumed
    auto& probe = rig.h.tree.root().add_child<KeyProbe>();
    probe.set_mouse_filter(MouseFilter::Ignore);
    // Puts the probe below the finished screen, which stays in the tree until the next frame, so
    // the keys still meet that screen first.
    rig.h.tree.root().move_child(probe, 0);
    rig.h.tree.key(Key::Space);
    rig.h.tree.key(Key::Escape);
    rig.h.tree.click({640, 300});
    EXPECT_EQ(rig.finished, 1);
    EXPECT_TRUE(sounding(rig.f.audio).empty());
    // The first frame since the finish, and the one in which the screen goes.
    rig.h.frame();
    EXPECT_FALSE(rig.open_on_screen());
}

TEST(StoryScreen, AClickAndAKeyInOneFrameOnTheLastLineFinishOnce) {
    // Both orders are tried with no frame in between, so the second input always meets a screen
    // that has finished but is still in the tree.
    for (bool key_first : {false, true}) {
        StoryRig rig;
        rig.open(entry_of({line("主角", "最后一句。")}));
        if (key_first) rig.h.tree.key(Key::Return);
        rig.h.tree.click({640, 300});
        if (!key_first) rig.h.tree.key(Key::Return);
        rig.h.tree.key(Key::Escape);
        EXPECT_EQ(rig.finished, 1) << key_first;
        EXPECT_TRUE(sounding(rig.f.audio).empty()) << "the late Escape does not skip a finished scene";
    }
}

TEST(StoryScreen, SpeakerLabelColourAndPortraitFollowTheSpeaker) {
    struct Row {
        const char* speaker;   // nullptr: the line has none
        const char* label;
        Color colour;
        const char* portrait;  // the picture shown, nullptr for none
    };
    const char* HEMANCHANG = "assets/sprites/characters/char_hemanchang_front.png";
    const char* CHEF = "assets/sprites/characters/char_chef_front.png";
    const char* WANGAYI = "assets/sprites/characters/char_wangayi_front.png";
    struct Scene {
        const char* name;
        // Replaces the picture of 贺满仓 only: in the taunt scene 主角 keeps the usual portrait. If the
        // given picture is missing, none is shown, and his front picture does not step in.
        std::string portrait_arg;
        std::vector<Row> rows;
    };
    // The order of the rows is part of the test. A speaker with a picture follows one without, so
    // a portrait that was hidden once must come back.
    const std::vector<Scene> scenes = {
        {"a chapter",
         "",
         {
             {nullptr, "旁白", UiKit::C_GOLD_LIGHT, nullptr},   // named narration, not drawn as it
             {"旁白", "旁白", UiKit::C_TEXT_DIM, nullptr},
             {"主角", "主角", UiKit::C_GOLD_LIGHT, CHEF},
             {"贺子谦", "贺子谦", UiKit::C_GOLD_LIGHT, nullptr},   // his picture is missing
             {"王阿姨", "王阿姨", UiKit::C_GOLD_LIGHT, WANGAYI},   // and the area comes back
             {"贺满仓", "贺满仓", UiKit::C_GOLD_LIGHT, HEMANCHANG},
             {"路人甲", "路人甲", UiKit::C_GOLD_LIGHT, nullptr},
             {"主角 ", "主角 ", UiKit::C_GOLD_LIGHT, nullptr},      // names match exactly
         }},
        {"a taunt scene",
         BOSS_PICTURE,
         {
             {"贺满仓", "贺满仓", UiKit::C_GOLD_LIGHT, BOSS_PICTURE},
             {"主角", "主角", UiKit::C_GOLD_LIGHT, CHEF},
         }},
        {"a boss picture that is missing",
         "assets/sprites/characters/char_hemanchang_smug.png",
         {{"贺满仓", "贺满仓", UiKit::C_GOLD_LIGHT, nullptr}}},
    };
    for (const Scene& scene : scenes) {
        StoryRig rig;
        std::vector<Record> lines;
        for (const Row& r : scene.rows) lines.push_back(line(r.speaker, "……"));
        StoryScreen& s = rig.open(entry_of(lines, "满嘴香的下马威"), "", scene.portrait_arg);
        for (std::size_t i = 0; i < scene.rows.size(); ++i) {
            const Row& r = scene.rows[i];
            SCOPED_TRACE(std::string(scene.name) + ", line " + std::to_string(i));
            // Rows and lines go in step. If a click failed to move on, the later comparisons would
            // all be made against the wrong row, so the test stops.
            ASSERT_EQ(s.index, static_cast<int>(i));
            EXPECT_EQ(rig.label("speaker").text(), r.label);
            EXPECT_TRUE(near(rig.label("speaker").color(), r.colour));
            TextureRect& portrait = rig.picture("portrait");
            if (r.portrait) {
                EXPECT_TRUE(portrait.visible());
                // The picture on the widget has the shade painted into it, so the comparison is
                // made with the source it was taken from.
                EXPECT_EQ(s.portrait_source(), UiKit::texture(r.portrait));
                // The area is fixed and the aspect is kept inside it. The 76 × 88 test figure
                // fills it exactly at five times its size.
                EXPECT_EQ(portrait.size(), Vec2(380, 440));
                EXPECT_EQ(portrait.stretch(), Stretch::KeepAspectCentered);
            } else {
                EXPECT_FALSE(portrait.visible());
            }
            rig.h.tree.click({640, 300});
        }
        // The click after the last row is the one that finishes, so the count also shows that no
        // line was left over.
        EXPECT_EQ(rig.finished, 1);
    }
}

TEST(StoryScreen, TheIllustrationFallsBackToTheDimmedTitleArtThenToTheDarkGround) {
    struct Case {
        const char* name;
        bool title_art_exists;
        std::string art;
        const char* shown;   // the picture behind the text, nullptr for none
    };
    for (const Case& c : {Case{"an illustration", true, STORY_ART, STORY_ART},
                          Case{"an illustration that is missing", true, "assets/sprites/story/none.png", TITLE_ART},
                          Case{"no illustration", true, "", TITLE_ART},
                          Case{"no illustration and no title art", false, "", nullptr}}) {
        SCOPED_TRACE(c.name);
        // The title picture must be left out when the folder is made, before the services and the
        // screen look for it.
        StoryRig rig(c.title_art_exists);
        StoryScreen& s = rig.open(entry_of({line("旁白", "……")}), c.art);
        if (c.shown) EXPECT_EQ(s.art_source(), UiKit::texture(c.shown));
        else EXPECT_EQ(s.art_source(), nullptr);
        // the shaded picture covers the screen, so nothing under it is drawn
        TextureRect& art = rig.picture("art");
        EXPECT_TRUE(art.visible());
        EXPECT_TRUE(art.image() && art.image()->opaque());
        EXPECT_EQ(art.stretch(), Stretch::Scale);
        EXPECT_EQ(art.size(), Vec2(1280, 720));

        // The pixel below has its full colour only at full opacity; during the fade it would be
        // mixed with what lies behind.
        rig.h.run(0.35);   // past the fade-in
        EXPECT_FLOAT_EQ(rig.screen->opacity(), 1.0f);
        // an upper-middle pixel, clear of text and portrait
        Color got = rig.h.pixel(400, 200);
        // This compares addresses, not text. It works because the rows use the constants
        // themselves; a row with the same path typed out again might take the wrong branch.
        if (c.shown == STORY_ART) {
            // The illustration keeps 0.82 of its brightness, so 60, 120, 80 become about 49, 98,
            // 66.
            EXPECT_TRUE(near(got, {60 / 255.0f * 0.82f, 120 / 255.0f * 0.82f, 80 / 255.0f * 0.82f, 1}, 3.0f / 255));
        } else if (c.shown == TITLE_ART) {
            // The title art is dimmed more, and unevenly, towards a warm tone: 250 becomes 105,
            // 95, 85.
            EXPECT_TRUE(near(got, {250 / 255.0f * 0.42f, 250 / 255.0f * 0.38f, 250 / 255.0f * 0.34f, 1}, 3.0f / 255));
        } else {
            EXPECT_TRUE(near(got, Color::hex("#14100C")));
        }
    }
}

// The shade is painted into the illustration and the portrait; on the screen it must
// look as black laid over both: the picture dimmed by 0.18 and darkened from y 330 down
// to 0.92 at y 440, the portrait (not dimmed) darkened alike where it stands.
TEST(StoryScreen, TheShadeDarkensTheIllustrationAndThePortraitAlike) {
    StoryRig rig;
    const std::string white = "assets/sprites/story/white.png";
    write_filled_png(rig.game.dir.path / white, {255, 255, 255, 255}, 320, 180);
    // Replaces the figure with a plain square, so the sample points fall on solid colour. It must
    // be written before open, when the screen fetches its pictures.
    write_filled_png(rig.game.dir.path / "assets/sprites/characters/char_chef_front.png", {200, 40, 40, 255}, 60, 60);
    rig.open(entry_of({line("主角", "……")}), white);
    rig.h.run(0.4);
    struct Point {
        int x, y;
        Color expected;
    };
    const auto art = [](float shade) {
        // The shade is applied after the dimming. At y 390 it is 0.92 × 60 / 110 ≈ 0.50, so white
        // ends at 0.82 × 0.50 ≈ 0.41.
        const float v = 0.82f * (1 - shade);
        return Color{v, v, v, 1};
    };
    // The same shade without the factor 0.82, since the portrait is not dimmed.
    const auto face = [](float shade) { return Color{200 / 255.0f * (1 - shade), 40 / 255.0f * (1 - shade), 40 / 255.0f * (1 - shade), 1}; };
    // Each picture is sampled above the shade, inside its slope and below y 440, where it stays at
    // 0.92.
    for (const Point& p : {Point{400, 200, art(0)}, Point{400, 390, art(0.92f * 60 / 110)}, Point{400, 600, art(0.92f)},
                           Point{1050, 200, face(0)}, Point{1050, 390, face(0.92f * 60 / 110)},
                           Point{1050, 500, face(0.92f)}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(near(rig.h.pixel(p.x, p.y), p.expected, 3.0f / 255));
    }
}

TEST(StoryScreen, FadesInOverAThirdOfASecond) {
    StoryRig rig;
    rig.open(entry_of({line("旁白", "……")}));
    EXPECT_LT(rig.screen->opacity(), 0.15f);
    rig.h.run(0.14);
    // A wide band around the middle: 0.14 of a third of a second is about 0.42, and the frame that
    // open ran comes on top.
    EXPECT_GT(rig.screen->opacity(), 0.3f);
    EXPECT_LT(rig.screen->opacity(), 0.7f);
    // 0.14 + 0.2 = 0.34 s, just past a third of a second, so the fade must be complete.
    rig.h.run(0.2);
    EXPECT_FLOAT_EQ(rig.screen->opacity(), 1.0f);
}

// Relative luminance of a colour as seen (sRGB), for contrast ratios.
double luminance(Color c) {
    // Undoes the sRGB curve before the channels are weighed, because contrast is measured in
    // linear light. A mid grey of 0.5 counts as about 0.21.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
// The order of the arguments does not matter. The 0.05 keeps black from dividing by zero, and
// white on black gives 1.05 / 0.05 = 21.
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The brightest of the screen's pixels over a widget's rectangle.
double brightest(Headless& h, const Control& c) {
    // The rectangle is needed in screen coordinates, because the pixels are read from the whole
    // picture.
    const Vec2 at = c.to_global({0, 0});
    double most = 0;
    // Takes every second pixel in both directions, a quarter of them, to keep the reading short. A
    // frame must have been drawn beforehand.
    for (int y = static_cast<int>(at.y); y < static_cast<int>(at.y + c.size().y); y += 2)
        for (int x = static_cast<int>(at.x); x < static_cast<int>(at.x + c.size().x); x += 2)
            most = std::max(most, luminance(h.pixel(x, y)));
    return most;
}

// In every chapter the text block lies where the shade makes even the brightest pixel
// of the illustration behind it dark enough for its colours to read at 4.5:1 (the
// speaker in the dimmer narration colour).
TEST(StoryScreen, TheTextBlockReadsOverEveryChapter) {
    ServicesFixture f;
    int chapters = 0;
    for (const auto& [id, entry] : f.data.story) {
        const std::string art = f.data.story_art(id);
        // An entry without a picture is passed over and not counted below.
        if (art.empty()) continue;
        SCOPED_TRACE(id + " " + art);
        ++chapters;
        // A tree for each chapter, so that no earlier screen lies under the one being measured.
        Headless h;
        auto& s = h.tree.root().add_child(std::make_unique<StoryScreen>(f.services));
        // Here setup follows add_child, while the rig calls it first; the screen has to work
        // either way.
        s.setup(entry, art);
        h.run(0.4);
        struct Part {
            const char* name;
            Color color;
        };
        for (Part p : {Part{"title", UiKit::C_GOLD}, Part{"speaker", UiKit::C_TEXT_DIM}, Part{"text", UiKit::C_TEXT}}) {
            auto& l = named<Label>(s, p.name);
            // The light letters would otherwise be the brightest pixels themselves and hide what
            // lies behind them.
            l.set_text("");   // the picture and the shade alone
        }
        // Draws again, so that the emptied labels are gone from the pixels read next.
        h.frame();
        for (Part p : {Part{"title", UiKit::C_GOLD}, Part{"speaker", UiKit::C_TEXT_DIM}, Part{"text", UiKit::C_TEXT}}) {
            // The text is light, so the brightest spot behind it is the worst case for reading.
            const double behind = brightest(h, named<Label>(s, p.name));
            // For a text luminance of 0.4, the ground may reach at most 0.45 / 4.5 − 0.05 = 0.05.
            EXPECT_GE(contrast(luminance(p.color), behind), 4.5) << p.name;
        }
    }
    // Also keeps the test from passing with nothing measured, should the loop have skipped every
    // entry.
    EXPECT_GE(chapters, 10) << "every chapter has its picture";
}

// The caption carries the progress text's black outline, so it reads over a bright sky.
TEST(StoryScreen, TheCaptionIsOutlined) {
    StoryRig rig;
    // A white picture makes the hardest ground for light letters, and one on which an outline
    // stands out.
    const std::string white = "assets/sprites/story/white.png";
    test_support::write_filled_png(rig.game.dir.path / white, {255, 255, 255, 255}, 32, 18);
    rig.open(entry_of({line("旁白", "……")}), white);
    rig.h.run(0.4);
    double darkest = 1;
    const Label& caption = rig.label("caption");
    const Vec2 at = caption.to_global({0, 0});
    // Reads every pixel, unlike brightest, because an outline is too thin to sample. The width is
    // that of the text, so only the part with letters is searched.
    for (int y = static_cast<int>(at.y); y < static_cast<int>(at.y + caption.size().y); ++y)
        for (int x = static_cast<int>(at.x); x < static_cast<int>(at.x + caption.text_size().x); ++x)
            darkest = std::min(darkest, luminance(rig.h.pixel(x, y)));
    // White dimmed to 0.82 still has a luminance of about 0.64 where no shade lies, far above this
    // limit.
    EXPECT_LT(darkest, 0.03) << "black around the letters";
}

// A spoken line shows its speaker's portrait over the plain ground; a narrated line shows
// the chapter's illustration across the screen and no portrait.
TEST(StoryScreen, ShotsOfASpokenLineWithAPortraitAndOfANarratedLine) {
    const fs::path shots = test_support::shots_dir();
    // The same colour as 220, 180, 90, in which ArtGame draws this portrait.
    const Color wang = Color::rgb24(0xDCB45A);
    const Rect2 upper{0, 80, 1280, 220};        // above the text box and its shade
    const Rect2 portrait_place{880, 100, 360, 330};
    struct Shot {
        const char* file;
        Record line;
        std::string art;
        bool portrait;
    };
    for (const Shot& shot :
         {Shot{"story_portrait.png",
               line("王阿姨", "小伙子，粥要熬到米油浮上来才算数。你这锅火候还差一点，明天早点起来，阿姨教你。"), "", true},
          Shot{"story_narration.png",
               line("旁白", "清晨五点半，槐树街还没睡醒。街角那间空了半年的小铺面，亮起了一盏灯。"), STORY_ART, false}}) {
        StoryRig rig;
        // The line for the shot stands between two others, so the picture shows the middle of a
        // scene; one Space leads to it.
        rig.open(entry_of({line("旁白", "……"), shot.line, line("主角", "……")}), shot.art);
        rig.h.tree.key(Key::Space);
        rig.h.run(0.4);
        EXPECT_EQ(rig.h.screen.save_png(shots / shot.file), 0);
        // Only pixels close to the plain colour count. The figure darkens from y 330 down and soon
        // drops out there, so 5000 asks for just a part of it.
        const int figure = test_support::ink(rig.h, portrait_place, wang, 12.f / 255);
        const Color ground = test_support::mean(rig.h, {0, 120, 800, 180});   // left of the portrait
        // The dimmed illustration is about 0.19, 0.39, 0.26 and passes both tests. The title art
        // is about 0.41, 0.37, 0.33, with less green than red, and fails the first.
        const bool green = ground.g > ground.r + 0.1f && ground.g > ground.b + 0.05f;
        if (shot.portrait) {
            EXPECT_GT(figure, 5000) << shot.file << ": 王阿姨's portrait";
            EXPECT_FALSE(green) << shot.file << ": no illustration";
        } else {
            EXPECT_EQ(figure, 0) << shot.file << ": no portrait for the narrator";
            EXPECT_TRUE(green) << shot.file << ": the illustration";
            // The pixel at (640, 200) stands for the illustration's plain colour. At least 95 % of
            // the band's 1280 × 220 pixels must match it, which leaves some room for anything
            // drawn over it.
            EXPECT_GT(test_support::ink(rig.h, upper, rig.h.pixel(640, 200), 6.f / 255), upper.size.x * upper.size.y * 0.95f)
                << shot.file << ": across the screen";
        }
    }
}

}  // namespace
