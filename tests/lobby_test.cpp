// The dining room driven as the main screen and the player drive it: customers shown,
// replies clicked, cooking started, the patience clock run by hand, payments floated,
// the stage changed and the waiter sent out; then PNG shots of the typical states.
#include "panels/lobby.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"
#include "ui/audio_manager.h"
#include "ui/ui_kit.h"

namespace fs = std::filesystem;
using test_support::Headless;
using test_support::ServicesFixture;
using test_support::TempDir;

namespace {

// Panel coordinates become screen coordinates by adding this, which matters when a test reads
// pixels: panel point (700, 40) is read at screen (700, 104).
constexpr Vec2 LOBBY_AT{0, 64};   // where the main screen puts the panel

// Without the game font the system's is found through fontconfig, which keeps its
// configuration until FcFini; the leak checker of a sanitizer build would report it.
class FontconfigEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { FcFini(); }
};
// GoogleTest takes ownership of the environment and deletes it itself, so the plain new has no
// matching delete here. The variable exists only to make the registration run during static
// initialisation, before the tests start.
[[maybe_unused]] auto* const fontconfig_environment = ::testing::AddGlobalTestEnvironment(new FontconfigEnvironment);

// ---------------------------------------------------------------- game folders

// What a throw-away game folder holds besides every effect sound.
struct GameFiles {
    bool shipped_data = false;                  // copy the repository's data/ first
    std::map<std::string, std::string> texts;   // relative path -> contents
    std::map<std::string, Uint32> pictures;     // relative path -> 0xRRGGBB block
    std::map<std::string, Uint32> figures;      // relative path -> a little person in that shirt
};

// Returns a fully transparent ARGB surface as a raw pointer. SDL leaves ownership with the caller,
// so whoever asks for one must hand it on or free it.
SDL_Surface* new_surface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// Paints an opaque rectangle from a 0xRRGGBB value: 0xF0C8A0 splits into 240, 200 and 160.
// SDL_FillRect overwrites instead of blending, so where two blocks overlap the later call wins.
void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 rgb) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255));
}

// The Uint8 casts keep only the low byte after each shift: for 0xC08040, rgb >> 8 is 0xC080 and
// the cast leaves 0x80. One flat colour looks the same at whatever size it is stretched to, so 8 x
// 8 pixels are enough.
void write_block(const fs::path& file, Uint32 rgb) {
    test_support::write_filled_png(file, {Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255}, 8, 8);
}

// A 24 x 24 pixel-art person, so the shots show where a character stands.
void write_figure(const fs::path& file, Uint32 shirt) {
    // The blocks are mirrored about x = 12 and the feet reach the bottom row, 23. The rest stays
    // transparent, so a shot shows the room around the figure.
    SDL_Surface* s = new_surface(24, 24);
    fill(s, 8, 1, 8, 3, 0x2A1A10);    // hair
    fill(s, 8, 4, 8, 6, 0xF0C8A0);    // face
    fill(s, 6, 10, 12, 9, shirt);
    fill(s, 4, 11, 2, 6, 0xF0C8A0);   // arms
    fill(s, 18, 11, 2, 6, 0xF0C8A0);
    fill(s, 8, 19, 3, 5, 0x303040);   // legs
    fill(s, 13, 19, 3, 5, 0x303040);
    test_support::save_surface(s, file);
}

// Fills the folder in a fixed order: shipped data, sounds, texts, blocks, figures. Later steps
// overwrite earlier ones, so a test's own data/staff.json wins over the shipped one, and a figure
// wins over a block of the same path. It returns the path so that Room can build the folder inside
// its initialiser, before the services open it.
fs::path write_game(const TempDir& dir, const GameFiles& files) {
    if (files.shipped_data) {
        // File by file, made writable: a copy keeps the permissions of a read-only checkout,
        // and the texts below replace some of these files.
        fs::create_directories(dir.path / "data");
        // The iterator does not descend into subfolders, so this copies a flat data folder.
        for (const auto& entry : fs::directory_iterator(test_support::shipped_game_dir() / "data")) {
            const fs::path to = dir.path / "data" / entry.path().filename();
            // Without an overwrite option copy_file throws when the target exists, so the copy
            // needs a folder that has not been filled before.
            fs::copy_file(entry.path(), to);
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        }
    }
    // 2 s each: every sound asked for keeps its own voice until quiet()
    fs::create_directories(dir.path / "assets/audio");
    // The effects share one recording under different file names. That is enough because the tests
    // compare which names are sounding, not what is heard.
    for (std::string_view name : AudioManager::SFX_NAMES)
        fs::copy_file(fs::path(ZHUOYU_FIXTURES) / "audio_wav/long.wav",
                      dir.path / "assets/audio" / ("sfx_" + std::string(name) + ".wav"));
    for (const auto& [rel, text] : files.texts) test_support::write_text(dir.path / rel, text);
    for (const auto& [rel, rgb] : files.pictures) write_block(dir.path / rel, rgb);
    for (const auto& [rel, rgb] : files.figures) write_figure(dir.path / rel, rgb);
    return dir.path;
}

// The second part is a direction or a mood: char_art("auntie", "mood_angry") gives
// assets/sprites/characters/char_auntie_mood_angry.png. The panel must build the same path, or a
// test's picture is never found.
std::string char_art(const std::string& id, const std::string& direction = "front") {
    return "assets/sprites/characters/char_" + id + "_" + direction + ".png";
}
// Walk frames are numbered from 1: walk_art("right", 1) ends in walk/waitress_right_1.png.
std::string walk_art(const std::string& direction, int n) {
    return "assets/sprites/characters/walk/waitress_" + direction + "_" + std::to_string(n) + ".png";
}

// Each row stands for a case of choosing the waiter: a kitchen helper to pass over, a waiter with
// everything, a waiter whose character has no picture of its own, and a waiter without a name.
// Xiaochen stands before Laoli here, so a test that hires them the other way round can tell hiring
// order from file order.
const char* STAFF_JSON = R"([
  {"id": "ajie", "name": "阿杰", "role": "prep", "character": "apprentice"},
  {"id": "xiaochen", "name": "小陈", "role": "waiter", "character": "waitress"},
  {"id": "laoli", "name": "老李", "role": "waiter", "character": "nobody"},
  {"id": "nameless", "role": "waiter", "character": "apprentice"}
])";
// Levels count from 1 into this list, so level 2 is stage B. Tests that pick a stage by level rely
// on the order of the rows.
const char* LEVELS_JSON = R"([{"stage": "A"}, {"stage": "B"}, {"stage": "C"}, {"stage": "D"}])";

// ---------------------------------------------------------------- the room under test

// Services over a game folder, the panel on a headless screen, and what it raised.
struct Room {
    // The folder must be complete before the services are built over it, so write_game runs in the
    // initialiser of fx. It may use dir there only because dir is declared, and so constructed,
    // before fx.
    explicit Room(const GameFiles& files = {}) : fx(write_game(dir, files)) {
        // The tree owns the panel and this is a borrowed pointer. Once the panel has been queued
        // for deletion and a frame has passed, it must not be used again.
        lobby = &h.tree.root().add_child<LobbyPanel>(fx.services);
        lobby->set_position(LOBBY_AT);
        // Both listeners capture this, so a Room has to stay at the address where it was built.
        // Copying or moving one would leave the signals writing into the old object.
        lobby->reply_selected.connect([this](int i, bool c) { replies.emplace_back(i, c); });
        lobby->cooking_requested.connect([this] { ++cooking; });
        h.frame();
    }

    // The effects playing since the last quiet(), in the order they were asked for.
    std::vector<std::string> sounds() const { return test_support::sounding(fx.audio); }
    // Ten seconds outlast the 2 s recordings, so no earlier voice is left and sounds() then lists
    // just what the next steps ask for. Only the audio moves on; the patience clock and the tweens
    // stand still.
    void quiet() { fx.audio.advance(10); }

    // Nodes are looked up by name, so the names in the panel are part of what these tests depend
    // on. Renaming a node there means renaming it here.
    template <class T>
    T& part(const std::string& name) const { return test_support::find_child_as<T>(*lobby, name); }
    std::string text(const std::string& name) const { return part<Label>(name).text(); }
    bool shown(const std::string& name) const { return part<Control>(name).visible(); }
    // Buttons come in child order, which matches the order of the options, so position i here is
    // reply index i. Buttons already queued for deletion are still children until the tree has
    // removed them, and they are left out so that replaced replies do not count as offered.
    std::vector<Button*> replies_offered() const {
        std::vector<Button*> out;
        for (auto& c : part<VBox>("options").children())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
        return out;
    }
    // Sends the press through the tree at the control's centre, as a player's click would go, so a
    // disabled or covered button does not react. The press_ methods skip that route and test the
    // panel's own guards.
    void click(Control& c) { h.tree.click(test_support::centre(c)); }

    // Time without drawing, for the long runs of the patience clock.
    void wait(double seconds, double step = 0.1) {
        // With no canvas the tree advances but does not draw. The canvas must be put back
        // afterwards, or later frames and pixel reads would have nothing to work on.
        Canvas* canvas = h.tree.canvas();
        h.tree.set_canvas(nullptr);
        // The last step is cut to what remains, so wait(0.25) advances 0.1, 0.1 and 0.05. The 1e-9
        // absorbs rounding: ten additions of 0.1 give slightly less than 1, and without the slack
        // wait(1) would take an eleventh, vanishingly small step. Zero or negative times do
        // nothing.
        for (double t = 0; t + 1e-9 < seconds; t += step) h.tree.advance(std::min(step, seconds - t));
        h.tree.set_canvas(canvas);
    }

    // The order of these members matters. They are built from the top and destroyed from the
    // bottom, so the folder outlives the services reading it, and the services outlive the tree
    // whose panel uses them.
    TempDir dir;
    ServicesFixture fx;
    Headless h;
    LobbyPanel* lobby = nullptr;
    std::vector<std::pair<int, bool>> replies;
    int cooking = 0;
};

// The id, name and character stay the same whatever the test asks for; only the wish and the
// patience vary. The character decides which picture file is shown, so tests that need a face
// write one for auntie.
Record customer(const std::string& special = "", double patience = 45.0) {
    return {{"id", "regular"}, {"name", "街坊食客"}, {"character", "auntie"}, {"special", special}, {"patience", patience}};
}
// Only the dish's name varies. The id stays egg_rice, and that id is what the dish picture's file
// name carries, so a renamed dish still leads to the same picture.
Record order(const std::string& dish = "蛋炒饭") {
    return {{"dish_id", "egg_rice"}, {"dish_name", dish}, {"note", ""}, {"customer_id", "regular"}};
}
// Three replies, the middle one right.
Record dialogue(const std::string& clue = "淋了雨") {
    // Index 1 is the right reply, and tests use that number directly. Adding or reordering options
    // here changes what press_reply(1) means throughout the file.
    return {{"id", "d1"},
            {"customer_line", "外面这雨下得，连伞都不想撑了。"},
            {"clue", clue},
            {"options",
             Record::array({{{"text", "伞放门口就行。"}, {"correct", false}},
                            {{"text", "先擦擦，热乎的马上来。"}, {"correct", true}},
                            {{"text", "吃完早点回家哦。"}, {"correct", false}}})},
            {"correct_feedback", "……嗯，热乎的，真好。"},
            {"wrong_feedback", "嗯……好吧。"}};
}

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- arrival

TEST(LobbyArrival, SilentCustomerOrdersAndCanStartAtOnce) {
    Room r;
    // rec::none() in place of a dialogue is a customer who only orders. With nothing to answer,
    // the start button is offered at once.
    r.lobby->show_customer(customer(), order(), rec::none());
    r.h.frame();
    EXPECT_EQ(r.text("speaker"), "街坊食客：");
    EXPECT_EQ(r.text("customer_name"), "街坊食客");
    EXPECT_EQ(r.text("line"), "老板，来一份蛋炒饭！");
    EXPECT_EQ(r.text("clue"), "订单：蛋炒饭");
    EXPECT_TRUE(r.replies_offered().empty());
    EXPECT_TRUE(r.shown("action"));
    EXPECT_EQ(r.part<Button>("action").text(), "开始做菜 ▶");
    EXPECT_FALSE(r.shown("feedback"));
    for (const char* name : {"bubble", "customer_picture", "customer_name", "name_backdrop"})
        EXPECT_TRUE(r.shown(name)) << name;
    // Patience belongs to cooking: the bar stays hidden and the clock stopped until begin_cooking.
    EXPECT_FALSE(r.shown("patience_bar"));
    EXPECT_FALSE(r.lobby->patience_running);
    // The whole list is compared, so an extra sound on arrival fails the test as surely as a
    // missing bell.
    EXPECT_EQ(r.sounds(), Strings{"door_bell"});
}

TEST(LobbyArrival, ClueCarriesTheWishAndTheHint) {
    struct Case {
        const char* what;
        std::string special;
        Record dialogue;
        std::string clue;
    };
    // The prefix tells the two kinds of visit apart: 订单 for a plain order, 点单 when there is a line
    // to answer. Of the wishes only no_scallion is written out, and an empty hint drops its
    // separator and its label together.
    const Case cases[] = {
        {"order, no wish", "", rec::none(), "订单：蛋炒饭"},
        {"order without scallion", "no_scallion", rec::none(), "订单：蛋炒饭（不要葱）"},
        {"another wish is not shown", "extra_spicy", rec::none(), "订单：蛋炒饭"},
        {"line with hint", "", dialogue("淋了雨"), "点单：蛋炒饭　提示：淋了雨"},
        {"line with hint, no scallion", "no_scallion", dialogue("淋了雨"), "点单：蛋炒饭（不要葱）　提示：淋了雨"},
        {"line with empty hint", "no_scallion", dialogue(""), "点单：蛋炒饭（不要葱）"},
    };
    // One room serves all the cases, so each customer replaces the last without a reset. Text left
    // over from the previous case would show up in the comparison.
    Room r;
    for (const Case& c : cases) {
        r.lobby->show_customer(customer(c.special), order(), c.dialogue);
        EXPECT_EQ(r.text("clue"), c.clue) << c.what;
    }
}

TEST(LobbyArrival, LineOffersOneButtonPerReplyAndNoStartYet) {
    Room r;
    r.lobby->show_customer(customer(), order(), dialogue());
    r.h.frame();
    EXPECT_EQ(r.text("line"), "外面这雨下得，连伞都不想撑了。");
    auto offered = r.replies_offered();
    // ASSERT stops the test here when the count is wrong, so the indexing below cannot run past
    // the end of the vector.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0]->text(), "伞放门口就行。");
    EXPECT_EQ(offered[1]->text(), "先擦擦，热乎的马上来。");
    EXPECT_EQ(offered[2]->text(), "吃完早点回家哦。");
    EXPECT_EQ(offered[0]->font_size(), 21);
    EXPECT_FALSE(r.shown("action"));

    // the next customer's bubble starts afresh: old replies gone
    r.lobby->show_customer(customer(), order(), rec::none());
    // The old buttons leave through deferred deletion, so a frame passes before the row is checked
    // for being empty.
    r.h.frame();
    EXPECT_TRUE(r.replies_offered().empty());
    EXPECT_TRUE(r.shown("action"));
}

TEST(LobbyArrival, EmptyRecordsReadTheirDefaults) {
    Room r;
    // The second option is a bare string, not a record. It still gets a button, with empty text,
    // so that the button positions keep matching the option indexes.
    Record bare_line = {{"options", Record::array({{{"text", "嗯"}}, "not an option"})}};
    r.lobby->show_customer(rec::none(), rec::none(), bare_line);
    r.h.frame();
    EXPECT_EQ(r.text("speaker"), "顾客：");
    EXPECT_EQ(r.text("line"), "……");
    // An empty line record still counts as a dialogue, hence the 点单 prefix although neither dish
    // nor hint follows.
    EXPECT_EQ(r.text("clue"), "点单：");
    auto offered = r.replies_offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1]->text(), "");
    r.lobby->press_reply(0);   // "correct" is missing: a wrong reply
    EXPECT_EQ(r.replies, (std::vector<std::pair<int, bool>>{{0, false}}));
    // Nothing gave a patience value, so the 45 seconds come from the panel's own default.
    r.lobby->begin_cooking();
    EXPECT_DOUBLE_EQ(r.lobby->patience_max, 45.0);
}

TEST(LobbyArrival, PictureRisesIntoPlaceAndBubbleFadesIn) {
    Room r;
    // These nodes are reused from one customer to the next and not rebuilt, so references taken
    // before show_customer stay good.
    auto& picture = r.part<TextureRect>("customer_picture");
    auto& bubble = r.part<Control>("bubble");
    r.lobby->show_customer(customer(), order(), rec::none());
    // The starting values are in place as soon as show_customer returns, before any frame.
    // Otherwise the picture would flash at full opacity in its final place for one frame.
    EXPECT_FLOAT_EQ(picture.opacity(), 0.0f);
    EXPECT_EQ(picture.position(), (Vec2{528, 256}));
    EXPECT_FLOAT_EQ(bubble.opacity(), 0.0f);

    r.h.frame(0.175);   // half of the entrance: linear fade, eased slide (3/4 of the way)
    EXPECT_NEAR(picture.opacity(), 0.5f, 1e-4);
    // The picture rises 18 px, from y 256 to 238. Half-way in time an ease-out curve has covered 1
    // - 0.5 * 0.5 = 0.75 of that, so y is 242.5.
    EXPECT_NEAR(picture.position().y, 256 - 18 * 0.75f, 1e-3);
    // The bubble has its own, shorter fade of 0.3 s, so after 0.175 s it stands at about 0.583
    // while the picture is at 0.5.
    EXPECT_NEAR(bubble.opacity(), 0.175f / 0.3f, 1e-4);

    // Now 0.375 s have passed, just beyond the 0.35 s entrance, so both values must rest exactly
    // on their targets.
    r.h.frame(0.2);
    EXPECT_FLOAT_EQ(picture.opacity(), 1.0f);
    EXPECT_EQ(picture.position(), LobbyPanel::CUSTOMER_POS);
    EXPECT_FLOAT_EQ(bubble.opacity(), 1.0f);
}

TEST(LobbyArrival, MissingArtShowsTheBlockAndKeepsTheOldPicture) {
    GameFiles files;
    files.pictures[char_art("auntie")] = 0xC08040;
    files.pictures[char_art("wangayi")] = 0x4080C0;
    Room r(files);
    auto& picture = r.part<TextureRect>("customer_picture");
    // Pictures are compared as the images UiKit::texture returns, not pixel by pixel. This works
    // because asking for the same path again gives the same image.
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie"))) << "the first picture is auntie's";

    Record wangayi = {{"name", "王阿姨"}, {"character", "wangayi"}};
    r.lobby->show_customer(wangayi, order(), rec::none());
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("wangayi")));
    EXPECT_FALSE(r.shown("customer_placeholder"));

    // No file was written for this character, so the lookup fails. The last picture found stays
    // set and the placeholder is switched on.
    Record stranger = {{"name", "路人"}, {"character", "nobody"}};
    r.lobby->show_customer(stranger, order(), rec::none());
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("wangayi")));
    EXPECT_TRUE(r.shown("customer_placeholder"));
    EXPECT_TRUE(picture.visible()) << "the block lies behind the picture, which still shows";

    r.lobby->show_customer(wangayi, order(), rec::none());
    EXPECT_FALSE(r.shown("customer_placeholder")) << "a picture found again covers nothing";
}

// ---------------------------------------------------------------- replies

TEST(LobbyReply, FirstReplyCountsOnceWithItsVerdictAndSounds) {
    struct Case {
        int index;
        bool by_click;   // else a direct call of the press operation
        bool correct;
        Strings sounds;
    };
    // Indexes 7 and -1 match no option. Such a press still counts as the one reply: it is reported
    // with the index it was given and judged wrong, without reading outside the options.
    const Case cases[] = {
        {1, true, true, {"door_bell", "success"}},
        {0, true, false, {"door_bell", "error", "customer_angry"}},
        {2, false, false, {"door_bell", "error", "customer_angry"}},
        {7, false, false, {"door_bell", "error", "customer_angry"}},
        {-1, false, false, {"door_bell", "error", "customer_angry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reply " + std::to_string(c.index));
        // Each case needs its own room, since a customer takes only one reply and the sound list
        // has to start empty.
        Room r;
        r.lobby->show_customer(customer(), order(), dialogue());
        r.h.frame();
        auto offered = r.replies_offered();
        if (c.by_click) r.click(*offered[static_cast<std::size_t>(c.index)]);
        else r.lobby->press_reply(c.index);
        EXPECT_EQ(r.replies, (std::vector<std::pair<int, bool>>{{c.index, c.correct}}));
        EXPECT_EQ(r.sounds(), c.sounds);
        // The buttons are disabled at once but not yet removed, because nobody has called
        // show_feedback. That is also why the pointers in offered may still be used for the second
        // click below.
        for (Button* b : offered) EXPECT_TRUE(b->disabled());

        // a second choice, by click or call, is ignored
        r.h.frame();
        r.click(*offered[2]);
        // The direct call bypasses the disabled buttons, so the panel itself must remember that
        // the customer has been answered.
        r.lobby->press_reply(1);
        EXPECT_EQ(r.replies.size(), 1u);
    }
}

TEST(LobbyReply, AnswerReplacesTheRepliesAndOffersTheStart) {
    struct Case {
        bool correct;
        const char* answer;
        const char* verdict;
        Color colour;
        const char* chosen;
        Color chosen_colour;
        const char* better;   // "" when not shown
    };
    // After a wrong reply the text of the right option is shown as the better answer. After the
    // right one that line stays hidden, which the empty string marks.
    const Case cases[] = {
        {true, "……嗯，热乎的，真好。", "✔ 接住了！小费加成", UiKit::C_GREEN, "你的回答：「先擦擦，热乎的马上来。」 ✔",
         UiKit::C_GREEN, ""},
        {false, "嗯……好吧。", "✘ 没接住……小费没了（订单继续）", UiKit::C_TEXT_DIM, "你的回答：「伞放门口就行。」 ✘",
         UiKit::C_RED, "更灼语的接法：「先擦擦，热乎的马上来。」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        Room r;
        r.lobby->show_customer(customer("no_scallion"), order(), dialogue());
        // This listener runs inside the click of the very button that show_feedback replaces, so
        // the buttons must be queued for deletion instead of destroyed on the spot. Room's own
        // listener runs too, which is why r.replies can still be checked.
        r.lobby->reply_selected.connect([&](int, bool ok) { r.lobby->show_feedback(c.answer, ok); });
        r.h.frame();
        r.click(*r.replies_offered()[c.correct ? 1 : 0]);
        r.h.frame();
        ASSERT_EQ(r.replies, (std::vector<std::pair<int, bool>>{{c.correct ? 1 : 0, c.correct}}));
        // The answer takes over the label that held the customer's line, and the clue is emptied
        // because its hint has served its purpose.
        EXPECT_EQ(r.text("line"), c.answer);
        EXPECT_EQ(r.text("clue"), "");
        EXPECT_TRUE(r.shown("feedback"));
        EXPECT_EQ(r.text("feedback"), c.verdict);
        EXPECT_EQ(r.part<Label>("feedback").color(), c.colour);
        EXPECT_EQ(r.text("chosen"), c.chosen);
        EXPECT_EQ(r.part<Label>("chosen").color(), c.chosen_colour);
        EXPECT_EQ(r.shown("better"), *c.better != '\0');
        if (*c.better) {
            EXPECT_EQ(r.text("better"), c.better);
        }
        EXPECT_TRUE(r.replies_offered().empty());
        EXPECT_TRUE(r.shown("action"));
        EXPECT_EQ(r.part<Button>("action").text(), "开始做菜 ▶");
        // the next customer's bubble carries no verdict of the last
        r.lobby->show_customer(customer(), order(), dialogue());
        r.h.frame();
        EXPECT_FALSE(r.shown("chosen"));
        EXPECT_FALSE(r.shown("better"));
    }
}

TEST(LobbyReply, NothingToAnswerRaisesNothing) {
    {
        // Each block has its own room, and all three check that a press without an open question
        // stays silent, whether the question never existed, was cleared away or came without
        // options.
        SCOPED_TRACE("a customer who only orders");
        Room r;
        r.lobby->show_customer(customer(), order(), rec::none());
        r.lobby->press_reply(0);
        EXPECT_TRUE(r.replies.empty());
    }
    {
        SCOPED_TRACE("the room cleared before a reply");
        Room r;
        r.lobby->show_customer(customer(), order(), dialogue());
        r.lobby->reset_lobby();
        r.lobby->press_reply(1);
        EXPECT_TRUE(r.replies.empty());
    }
    {
        SCOPED_TRACE("a line without replies lets the order go on");
        Room r;
        Record mute = dialogue();
        // An empty list of options must not lock the visit. With nothing to press, the panel
        // offers the start button straight away, and the spoken line still shows.
        mute["options"] = Record::array();
        r.lobby->show_customer(customer(), order(), mute);
        r.h.frame();
        r.lobby->press_reply(0);
        EXPECT_TRUE(r.replies.empty());
        EXPECT_EQ(r.text("line"), "外面这雨下得，连伞都不想撑了。");
        ASSERT_TRUE(r.shown("action"));
        r.click(r.part<Button>("action"));
        EXPECT_EQ(r.cooking, 1);
    }
}

// ---------------------------------------------------------------- cooking and patience

TEST(LobbyCooking, StartButtonRequestsCookingOnce) {
    Room r;
    r.lobby->show_customer(customer(), order(), dialogue());
    r.h.frame();
    // The button is hidden at this point, but the operation can still be called directly, so it
    // needs a guard of its own.
    r.lobby->press_action();
    EXPECT_EQ(r.cooking, 0) << "no start before the reply";

    r.lobby->press_reply(1);
    // The start is offered by show_feedback, after the reply has been given. Tests that go on from
    // a dialogue through the button need both calls in this order.
    r.lobby->show_feedback("好", true);
    r.h.frame();
    // Drops the door bell and the success sound, leaving the click as the only thing to compare.
    r.quiet();
    r.click(r.part<Button>("action"));
    EXPECT_EQ(r.cooking, 1);
    EXPECT_EQ(r.sounds(), Strings{"click"});
    EXPECT_FALSE(r.shown("action"));
    r.lobby->press_action();
    EXPECT_EQ(r.cooking, 1) << "a second request would restart the kitchen";
}

TEST(LobbyCooking, CookingHidesTheBubbleAndStartsAFullClock) {
    Room r;
    r.lobby->show_customer(customer("", 45), order(), rec::none());
    // Ten seconds pass while the customer is shown, yet the clock below starts at the full 45.
    r.wait(10);   // speaking and waiting cost no patience
    r.lobby->begin_cooking();
    EXPECT_FALSE(r.shown("bubble"));
    EXPECT_TRUE(r.shown("customer_name"));
    EXPECT_TRUE(r.lobby->patience_running);
    EXPECT_DOUBLE_EQ(r.lobby->patience_max, 45.0);
    EXPECT_DOUBLE_EQ(r.lobby->patience_left, 45.0);
    auto& bar = r.part<Bar>("patience_bar");
    EXPECT_TRUE(bar.visible());
    // The bar is already full when begin_cooking returns; no frame is needed to bring it up to
    // date.
    EXPECT_FLOAT_EQ(bar.ratio, 1.0f);
    EXPECT_EQ(bar.fill_color, UiKit::C_GREEN);
}

// The day's patience factor (a singer at the door, an event) stretches or shortens the
// clock; the bar still runs from full to empty over it.
TEST(LobbyPatience, TodaysFactorSetsTheClock) {
    // The factor multiplies the customer's own patience: 45 * 1.3 = 58.5 and 30 * 0.5 = 15.
    const struct {
        double factor, patience, max;
    } cases[] = {{1.3, 45, 58.5}, {0.5, 30, 15}, {1.0, 45, 45}};
    for (const auto& c : cases) {
        Room r;
        // Set before the customer is shown, so the factor is in place whichever of the following
        // calls reads it.
        r.fx.state.day_effects.patience_mult = c.factor;
        r.lobby->show_customer(customer("", c.patience), order(), rec::none());
        r.lobby->begin_cooking();
        EXPECT_DOUBLE_EQ(r.lobby->patience_max, c.max) << c.factor;
        r.wait(c.patience);
        // After the unscaled patience has passed, factor 1.3 leaves 1 - 45 / 58.5, about 0.23.
        // Factor 0.5 would give -1, and the ratio must stop at 0.
        EXPECT_NEAR(r.lobby->patience_ratio(), std::max(1.0 - c.patience / c.max, 0.0), 1e-6) << c.factor;
    }
}

TEST(LobbyPatience, BarGoesGreenOrangeRedAndStaysEmpty) {
    struct Mark {
        double at;   // seconds of cooking
        Color colour;
    };
    // The marks lie just either side of the two changes of a 45 s clock. At 22.4 s 50.2 % is left
    // and the bar is green, at 22.6 s 49.8 % and orange. At 33.7 s 25.1 % is left, at 33.8 s 24.9
    // % and red. The last mark lies past the end.
    const Mark marks[] = {
        {22.4, UiKit::C_GREEN}, {22.6, UiKit::C_ORANGE}, {33.7, UiKit::C_ORANGE},
        {33.8, UiKit::C_RED},   {45.0, UiKit::C_RED},    {60.0, UiKit::C_RED},
    };
    Room r;
    r.lobby->show_customer(customer("", 45), order(), rec::none());
    r.lobby->begin_cooking();
    auto& bar = r.part<Bar>("patience_bar");
    double elapsed = 0;
    for (const Mark& m : marks) {
        // One clock runs through all the marks, so each wait covers only the difference from the
        // mark before.
        r.wait(m.at - elapsed);
        elapsed = m.at;
        SCOPED_TRACE("after " + std::to_string(m.at) + " s");
        const double left = std::max(45.0 - m.at, 0.0);
        EXPECT_NEAR(r.lobby->patience_left, left, 1e-6);
        EXPECT_NEAR(r.lobby->patience_ratio(), left / 45.0, 1e-6);
        EXPECT_NEAR(bar.ratio, left / 45.0, 1e-6);
        EXPECT_EQ(bar.fill_color, m.colour);
    }
    // run out, the customer stays and the clock keeps running at zero
    EXPECT_TRUE(r.lobby->patience_running);
    EXPECT_TRUE(r.shown("customer_picture"));
    EXPECT_TRUE(bar.visible());
}

TEST(LobbyPatience, NoPatienceInTheDataMeansNoneFromTheStart) {
    // Either value would make the ratio divide by zero or turn out meaningless, so the panel has
    // to treat both as no patience left at all.
    const double cases[] = {0.0, -5.0};
    for (double patience : cases) {
        Room r;
        r.lobby->show_customer(customer("", patience), order(), rec::none());
        r.lobby->begin_cooking();
        // Checked before any frame: the ratio is 0 at once, without waiting for the clock to tick.
        EXPECT_EQ(r.lobby->patience_ratio(), 0.0) << patience;
        r.h.frame();
        EXPECT_EQ(r.part<Bar>("patience_bar").fill_color, UiKit::C_RED) << patience;
    }
}

TEST(LobbyPatience, HeldClockKeepsItsTime) {
    Room r;
    r.lobby->show_customer(customer("", 45), order(), rec::none());
    r.lobby->begin_cooking();
    r.wait(5);
    r.lobby->hold_patience(true);   // an overlay holds the day
    r.wait(20);
    // 45 - 5 = 40, and the 20 held seconds take nothing. The clock resumes from there, so 5 more
    // seconds give 35.
    EXPECT_NEAR(r.lobby->patience_left, 40.0, 1e-6);
    r.lobby->hold_patience(false);
    r.wait(5);
    EXPECT_NEAR(r.lobby->patience_left, 35.0, 1e-6);
}

// ---------------------------------------------------------------- the customer's face

GameFiles mood_files() {
    // Auntie has a calm face and three moods, each in its own colour and therefore its own image.
    // Wangayi has only the calm one, which covers the fallback.
    GameFiles files;
    files.pictures[char_art("auntie")] = 0xC08040;
    files.pictures[char_art("auntie", "mood_pleased")] = 0x40C040;
    files.pictures[char_art("auntie", "mood_annoyed")] = 0xC0C040;
    files.pictures[char_art("auntie", "mood_angry")] = 0xC04040;
    files.pictures[char_art("wangayi")] = 0x4080C0;   // drawn without moods
    return files;
}

TEST(LobbyMood, FaceFollowsTheReplyTheDishAndThePatience) {
    struct Case {
        const char* what;
        int reply;            // -1: the customer only orders
        double cooked_for;    // seconds of a 45 s patience before the dish comes
        Record payment;
        const char* after_payment;
        const char* leaving;
    };
    const Record good = {{"price", 8}, {"quality", "ok"}};
    // The outcome depends on more than the dish. A good dish pleases unless the reply was wrong; a
    // burnt one or one with notes leaves the face calm. At 35 s only 10 of 45 s are left, so the
    // customer is already annoyed, and the good dish still turns that to pleased. At 50 s the
    // patience is gone and even the right reply does not help.
    const Case cases[] = {
        {"a good dish, nothing asked", -1, 5, good, "mood_pleased", "mood_pleased"},
        {"a good dish after the right reply", 1, 5, {{"price", 8}, {"quality", "perfect"}, {"perfect", true}}, "mood_pleased", "mood_pleased"},
        {"a good dish after a wrong reply", 0, 5, good, "front", "front"},
        {"a burnt dish", -1, 5, {{"price", 8}, {"quality", "burnt"}}, "front", "front"},
        {"a dish the kitchen found wanting", -1, 5, {{"price", 8}, {"quality", "ok"}, {"notes", Record::array({"少了葱"})}}, "front", "front"},
        {"low patience, then a good dish", -1, 35, good, "mood_pleased", "mood_pleased"},
        {"patience ran out", 1, 50, {{"price", 8}, {"quality", "ok"}, {"note_penalty", "等太久了，小费没了"}}, "mood_angry", "mood_angry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room r(mood_files());
        auto& picture = r.part<TextureRect>("customer_picture");
        // A reply of -1 passes no dialogue, so the press below is skipped and the visit is a plain
        // order.
        r.lobby->show_customer(customer("", 45), order(), c.reply >= 0 ? dialogue() : rec::none());
        EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie")));
        if (c.reply >= 0) r.lobby->press_reply(c.reply);
        r.lobby->begin_cooking();
        r.wait(c.cooked_for);
        // The face is checked without a frame in between, so show_payment has to settle the mood
        // itself.
        r.lobby->show_payment(c.payment);
        EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie", c.after_payment)));
        r.lobby->leave_customer();
        EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie", c.leaving)));

        // the next customer comes in calm
        r.lobby->show_customer(customer("", 45), order(), rec::none());
        EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie")));
        // The mood is reset as well as the picture. A leftover mood could otherwise bring the old
        // face back later in the next visit.
        EXPECT_EQ(r.lobby->mood(), LobbyPanel::Mood::Calm);
    }
}

TEST(LobbyMood, AnnoyedOnlyOnceThePatienceRunsLow) {
    Room r(mood_files());
    auto& picture = r.part<TextureRect>("customer_picture");
    r.lobby->show_customer(customer("", 45), order(), rec::none());
    r.lobby->begin_cooking();
    // The face changes below 30 %, that is after 31.5 s of 45, which is earlier than the bar's
    // change to red at 25 %. After 31.6 s 13.4 s are left, or 29.8 %.
    r.wait(31.0);   // 14 s of 45 left: 31 %
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie")));
    r.wait(0.6);    // 30 % and a little less
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("auntie", "mood_annoyed")));
    r.lobby->hold_patience(true);
    // Thirty seconds would more than use up the 13.4 left, so a clock that ignored the hold would
    // run out here.
    r.wait(30);
    EXPECT_EQ(r.lobby->mood(), LobbyPanel::Mood::Annoyed) << "a held clock makes no one angrier";
}

TEST(LobbyMood, ACharacterWithoutMoodsKeepsItsFace) {
    Room r(mood_files());
    auto& picture = r.part<TextureRect>("customer_picture");
    Record wangayi = {{"name", "王阿姨"}, {"character", "wangayi"}, {"patience", 45.0}};
    r.lobby->show_customer(wangayi, order(), rec::none());
    r.lobby->begin_cooking();
    // Fifty seconds pass both the low mark and the end of the patience, so each mood picture the
    // panel would want is missing. It must keep the calm face and not take the failed lookup for a
    // missing character.
    r.wait(50);
    r.lobby->show_payment({{"price", 8}, {"quality", "ok"}});
    r.lobby->leave_customer();
    EXPECT_EQ(picture.image(), UiKit::texture(char_art("wangayi")));
    EXPECT_FALSE(r.shown("customer_placeholder"));
}

// ---------------------------------------------------------------- payment and departure

struct Floating {
    std::string text;
    Vec2 pos;
    Color colour;
    int size;
    // Compares all four fields, so a text in the wrong colour or size fails just like a wrong
    // amount.
    bool operator==(const Floating&) const = default;
};
// GoogleTest finds this through the namespace of Floating and prints readable values on failure.
// The colour is not printed, so two entries that look alike in a message may differ in colour.
std::ostream& operator<<(std::ostream& os, const Floating& f) {
    return os << f.text << " @(" << f.pos.x << "," << f.pos.y << ") size " << f.size;
}

// Floating texts are recognised as labels directly under the panel with z index 50. If the panel
// gives them another layer or parent, this finds nothing and the payment tests fail with empty
// lists. Labels waiting for deletion are skipped.
std::vector<Floating> floating(const LobbyPanel& lobby) {
    std::vector<Floating> out;
    for (auto& c : lobby.children())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && l->z_index() == 50 && !l->is_queued_for_deletion())
            out.push_back({l->text(), l->position(), l->color(), l->font_size()});
    return out;
}

TEST(LobbyPayment, FloatsTheAmountsThatApply) {
    struct Case {
        const char* what;
        Record payment;
        std::vector<Floating> shown;
    };
    // Each text has its own fixed slot, from y 300 for the price down to 484 for the kitchen's
    // notes, and slots are not closed up: with only price, tip and notes the last line still
    // stands at 484. A tip of 0, a false flag and an empty penalty show nothing, whereas the price
    // line appears even at 0. Several notes are joined by a full-width space.
    const Case cases[] = {
        // the amounts as booked: ten times the payment's, as the coins and the settlement count them
        {"price alone",
         {{"price", 12}, {"tip", 0}, {"perfect", false}, {"combo_hit", false}, {"note_penalty", ""}},
         {{"+120 金币", {250, 300}, UiKit::C_GOLD, 30}}},
        {"empty record", rec::none(), {{"+0 金币", {250, 300}, UiKit::C_GOLD, 30}}},
        {"everything",
         {{"price", 18}, {"tip", 6}, {"perfect", true}, {"combo_hit", true}, {"note_penalty", "等太久了，小费没了"}},
         {{"+180 金币", {250, 300}, UiKit::C_GOLD, 30},
          {"+60 小费", {250, 340}, UiKit::C_GREEN, 26},
          {"完美出餐！", {210, 382}, UiKit::C_ORANGE, 24},
          {"金句连击 ×1.5", {210, 416}, UiKit::C_ORANGE, 24},
          {"等太久了，小费没了", {210, 450}, UiKit::C_RED, 21}}},
        {"the kitchen's notes passed on",
         {{"price", 8}, {"tip", 1}, {"notes", {"少了：鸡蛋", "没切好"}}},
         {{"+80 金币", {250, 300}, UiKit::C_GOLD, 30},
          {"+10 小费", {250, 340}, UiKit::C_GREEN, 26},
          {"少了：鸡蛋\u3000没切好", {210, 484}, UiKit::C_RED, 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        r.lobby->show_customer(customer(), order(), rec::none());
        r.lobby->begin_cooking();
        // Three seconds bring the customer in and let the clock run, so stopping it is a real
        // change. Quiet then removes the door bell from the list.
        r.wait(3);
        r.quiet();
        r.lobby->show_payment(c.payment);
        EXPECT_EQ(floating(*r.lobby), c.shown);
        // Both sounds belong to each payment, including those without a tip and the empty record.
        EXPECT_EQ(r.sounds(), (Strings{"cash", "coin"}));
        EXPECT_FALSE(r.lobby->patience_running);
        EXPECT_FALSE(r.shown("patience_bar"));
        r.h.run(1.5);
        EXPECT_TRUE(floating(*r.lobby).empty()) << "the texts remove themselves";
    }
}

TEST(LobbyPayment, PicturePulsesOnce) {
    Room r;
    r.lobby->show_customer(customer(), order(), rec::none());
    // Lets the 0.35 s entrance finish, so that the pulse is measured from a resting picture and no
    // slide is mixed into the final position.
    r.h.run(0.4);
    auto& picture = r.part<TextureRect>("customer_picture");
    r.lobby->show_payment({{"price", 10}});
    r.h.frame(0.12);
    // The pulse peaks at 1.08 after 0.12 s and is back at 1 after another 0.12 s. The frames land
    // exactly on these two moments.
    EXPECT_NEAR(picture.scale().x, 1.08f, 1e-4);
    EXPECT_EQ(picture.pivot(), LobbyPanel::CUSTOMER_SIZE * 0.5f) << "grows about its middle";
    r.h.frame(0.12);
    EXPECT_NEAR(picture.scale().x, 1.0f, 1e-4);
    // Scaling about the pivot leaves the position untouched, so nothing has to be put back after
    // the pulse.
    EXPECT_EQ(picture.position(), LobbyPanel::CUSTOMER_POS);
}

TEST(LobbyDeparture, PictureSlidesOutThenIsPutBack) {
    Room r;
    r.lobby->show_customer(customer(), order(), rec::none());
    r.lobby->begin_cooking();
    r.h.run(0.5);
    r.lobby->show_payment({{"price", 10}});
    r.h.run(1.2);
    r.lobby->leave_customer();
    for (const char* name : {"patience_bar", "customer_name", "name_backdrop", "customer_placeholder"})
        EXPECT_FALSE(r.shown(name)) << name;
    EXPECT_FALSE(r.lobby->patience_running);
    auto& picture = r.part<TextureRect>("customer_picture");
    // Half of the 0.3 s departure: the picture is half faded and 30 px to the right of its place,
    // and it must still be visible at this point.
    r.h.frame(0.15);
    EXPECT_TRUE(picture.visible());
    EXPECT_NEAR(picture.opacity(), 0.5f, 1e-4);
    EXPECT_NEAR(picture.position().x, 528 + 30, 1e-3);
    r.h.frame(0.16);
    EXPECT_FALSE(picture.visible());
    // The picture returns to its place only once it is hidden. Without that the next customer
    // would start from wherever the last one left.
    EXPECT_EQ(picture.position(), LobbyPanel::CUSTOMER_POS);
    EXPECT_FALSE(r.shown("bubble"));

    // the next customer walks in as usual
    r.lobby->show_customer(customer(), order(), rec::none());
    r.h.run(0.4);
    EXPECT_TRUE(picture.visible());
    EXPECT_FLOAT_EQ(picture.opacity(), 1.0f);
    EXPECT_TRUE(r.shown("bubble"));
}

// ---------------------------------------------------------------- the dish on the table

constexpr const char* DISH_ART = "assets/sprites/dishes/dish_egg_rice.png";
constexpr Uint32 DISH_RGB = 0xE0C040;

// Finished tweens may still be in the node's list, so the test is whether one is running, not
// whether the list is empty.
bool moving(const Node& n) {
    const auto& tweens = n._tweens();
    return std::any_of(tweens.begin(), tweens.end(), [](const auto& t) { return t->running(); });
}

// A served customer with the dish's picture at hand, as the main screen serves one.
struct Served : Room {
    // Static because it is called for the base class's argument, before any part of Served exists.
    static GameFiles files() {
        GameFiles f;
        f.pictures[DISH_ART] = DISH_RGB;
        f.pictures[char_art("auntie")] = 0x2040C0;
        return f;
    }
    // The setting is changed after the panel has been built but before the customer comes in, so
    // the whole visit runs under it. The constructor ends at show_payment with no frame after it,
    // so a test's clock starts at the moment of payment.
    explicit Served(bool reduce_motion = false) : Room(files()) {
        fx.settings.reduce_motion = reduce_motion;
        lobby->show_customer(customer(), order(), rec::none());
        lobby->begin_cooking();
        h.run(0.5);
        lobby->show_payment({{"price", 8}, {"quality", "perfect"}});
    }
    TextureRect& picture() const { return part<TextureRect>("customer_picture"); }
    TextureRect& dish() const { return part<TextureRect>("table_dish"); }
    // Takes a panel point and adds the panel's place on the screen before reading the pixel.
    Color at(Vec2 p) { return h.pixel(static_cast<int>(p.x + LOBBY_AT.x), static_cast<int>(p.y + LOBBY_AT.y)); }
};

TEST(LobbyEating, ServedDishStandsOnTheTableWhileTheCustomerEatsThenGoesWithHim) {
    Served r;
    ASSERT_TRUE(r.lobby->dish_on_table());
    EXPECT_EQ(r.dish().image(), UiKit::texture(DISH_ART));
    r.h.frame();
    const Vec2 dish_middle = LobbyPanel::TABLE_DISH_POS + LobbyPanel::TABLE_DISH_SIZE * 0.5f;
    EXPECT_TRUE(test_support::near(r.at(dish_middle), Color::hex("#E0C040"))) << "drawn over the main table";
    // The dish lies over the table but must not catch the mouse, so a hit test at its middle has
    // to return some other control.
    EXPECT_NE(r.h.tree.hit(r.dish().to_global(LobbyPanel::TABLE_DISH_SIZE * 0.5f)), &r.dish())
        << "presses go through the dish";

    // after the pulse, the customer leans down to the dish for each bite
    r.h.run(LobbyPanel::PULSE_TIME + LobbyPanel::BITE_TIME * 0.4);
    EXPECT_NEAR(r.picture().position().y, LobbyPanel::CUSTOMER_POS.y + LobbyPanel::BITE_DIP, 1.0);
    EXPECT_EQ(r.picture().position().x, LobbyPanel::CUSTOMER_POS.x);
    // The remaining 60 % of the first bite and 40 % of the second lead to the second low point.
    r.h.run(LobbyPanel::BITE_TIME * 0.6 + LobbyPanel::BITE_TIME * 0.4);
    EXPECT_NEAR(r.picture().position().y, LobbyPanel::CUSTOMER_POS.y + LobbyPanel::BITE_DIP, 1.0) << "second bite";

    // done well before the main screen sends the customer off at 1.2 s
    r.h.run(LobbyPanel::BITE_TIME * 0.6 + 0.05);
    EXPECT_EQ(r.picture().position(), LobbyPanel::CUSTOMER_POS);
    EXPECT_EQ(r.picture().scale(), (Vec2{1, 1}));
    EXPECT_FALSE(moving(r.picture()));
    EXPECT_TRUE(r.lobby->dish_on_table()) << "the plate stays until the customer goes";

    // Fills up to 1.2 s after the payment. The subtraction uses EAT_TIME where the steps above
    // used two bites, so changing the number of bites means changing those steps too.
    r.h.run(1.2 - (LobbyPanel::PULSE_TIME + LobbyPanel::EAT_TIME + 0.05));
    r.lobby->leave_customer();
    r.h.frame(0.15);
    EXPECT_TRUE(r.lobby->dish_on_table());
    EXPECT_NEAR(r.dish().opacity(), 0.5f, 1e-3) << "fading with the customer";
    r.h.frame(0.16);
    EXPECT_FALSE(r.lobby->dish_on_table());
    EXPECT_FALSE(r.picture().visible());
    // The fade ends at zero opacity, so it must be undone while the dish is hidden. Otherwise the
    // next dish would stand on the table invisibly.
    EXPECT_FLOAT_EQ(r.dish().opacity(), 1.0f) << "ready for the next dish";

    // the next customer finds a bare table, and the one after is served his own dish
    r.lobby->show_customer(customer(), order(), rec::none());
    EXPECT_FALSE(r.lobby->dish_on_table());
    r.lobby->begin_cooking();
    // A second payment on the same panel shows that the dish can come back after it has been
    // cleared once.
    r.lobby->show_payment({{"price", 8}});
    EXPECT_TRUE(r.lobby->dish_on_table());
    r.lobby->reset_lobby();
    EXPECT_FALSE(r.lobby->dish_on_table()) << "a closed day clears the table";
}

TEST(LobbyEating, DishWithoutAPictureLeavesTheTableBare) {
    Room r;
    r.lobby->show_customer(customer(), order(), rec::none());
    r.lobby->begin_cooking();
    r.lobby->show_payment({{"price", 8}});
    EXPECT_FALSE(r.lobby->dish_on_table());
    r.h.run(1.2);
    // Leaving must also work when no dish was ever put down, without making one appear.
    r.lobby->leave_customer();
    r.h.run(0.4);
    EXPECT_FALSE(r.lobby->dish_on_table());
}

TEST(LobbyEating, ReducedMotionShowsTheDishAndMovesNothing) {
    Served r(true);
    EXPECT_TRUE(r.lobby->dish_on_table());
    EXPECT_FALSE(moving(r.picture())) << "no pulse, no bites";
    EXPECT_FALSE(moving(r.dish()));
    // Draws everything still pending, so that a redraw flag seen later comes from the wait that
    // follows.
    r.h.frame();
    // no drawing: whatever would change the picture or the dish leaves its mark
    r.wait(1.0, 1.0 / 60);
    EXPECT_FALSE(r.picture().redraw_queued());
    EXPECT_FALSE(r.dish().redraw_queued());
    EXPECT_EQ(r.picture().position(), LobbyPanel::CUSTOMER_POS);
    EXPECT_EQ(r.picture().scale(), (Vec2{1, 1}));

    // With reduced motion there is no fade to wait for, so the dish is gone when the call returns
    // and no frame is needed.
    r.lobby->leave_customer();
    EXPECT_FALSE(r.lobby->dish_on_table()) << "cleared at once";
    EXPECT_FALSE(moving(r.dish()));
}

TEST(LobbyEating, RoomGoesStillOnceTheCustomerHasEatenAndLeft) {
    for (bool reduce_motion : {false, true}) {
        SCOPED_TRACE(reduce_motion ? "reduced motion" : "full motion");
        Served r(reduce_motion);
        // Runs just past the last bite; the frame after it uses up the redraw that the final
        // position asked for.
        r.h.run(LobbyPanel::PULSE_TIME + LobbyPanel::EAT_TIME + 0.02);
        r.h.frame();
        r.wait(0.3, 1.0 / 60);
        EXPECT_FALSE(r.picture().redraw_queued()) << "nothing touches the customer after the last bite";
        EXPECT_FALSE(r.dish().redraw_queued());
        EXPECT_FALSE(moving(r.picture()) || moving(r.dish())) << "no tween left on them";
        r.h.run(0.4);
        r.lobby->leave_customer();
        r.h.run(2.0);   // the departure and the last floating text
        // The first frame may still draw the last change. The second has nothing left to do, so it
        // must not draw at all.
        r.h.frame();
        r.h.frame();
        EXPECT_FALSE(r.h.tree.drew()) << "a still room draws nothing";
        EXPECT_FALSE(r.lobby->redraw_queued());
        // The tree gives back the whole second it was offered, which means that nothing in it asks
        // to be woken earlier.
        EXPECT_DOUBLE_EQ(r.h.tree.idle_wait(1.0), 1.0) << "no tween and no timer left running";
    }
}

TEST(LobbyReset, ClearsTheRoomFromEveryStateAndNothingComesBack) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and reach the room only
        // through their argument.
        void (*stage)(Room&);
    };
    const Case cases[] = {
        {"walking in", [](Room& r) { r.lobby->show_customer(customer(), order(), dialogue()); }},
        {"replied",
         [](Room& r) {
             r.lobby->show_customer(customer(), order(), dialogue());
             r.h.run(0.5);
             r.lobby->press_reply(1);
             r.lobby->show_feedback("好", true);
         }},
        {"cooking",
         [](Room& r) {
             r.lobby->show_customer(customer(), order(), rec::none());
             r.lobby->begin_cooking();
             r.h.run(0.5);
         }},
        {"paid",
         [](Room& r) {
             r.lobby->show_customer(customer(), order(), rec::none());
             r.lobby->begin_cooking();
             // The frame that follows stops 0.05 s into the pulse, so the reset has to cancel a
             // tween under way and restore the scale.
             r.lobby->show_payment({{"price", 10}});
             r.h.frame(0.05);
         }},
        {"leaving",
         [](Room& r) {
             r.lobby->show_customer(customer(), order(), rec::none());
             r.h.run(0.5);
             r.lobby->leave_customer();
             // A third of the way through the departure, with the picture already shifted and
             // partly faded.
             r.h.frame(0.1);
         }},
    };
    const char* hidden[] = {"patience_bar", "bubble", "customer_picture", "customer_name", "name_backdrop",
                            "customer_placeholder"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        c.stage(r);
        r.lobby->reset_lobby();
        // Checked before any frame, since the room has to be empty as soon as reset_lobby returns.
        for (const char* name : hidden) EXPECT_FALSE(r.shown(name)) << name;
        EXPECT_FALSE(r.lobby->patience_running);
        r.h.frame();
        EXPECT_TRUE(r.replies_offered().empty());
        const auto& picture = r.part<TextureRect>("customer_picture");
        EXPECT_EQ(picture.position(), LobbyPanel::CUSTOMER_POS);
        EXPECT_EQ(picture.scale(), (Vec2{1, 1}));
        // One second outlasts the animations that were interrupted. A tween or callback that
        // survived the reset would show a part again or move the picture within that time.
        r.h.run(1.0);
        for (const char* name : hidden) EXPECT_FALSE(r.shown(name)) << name << " came back";
    }
}

// ---------------------------------------------------------------- stage and tables

TEST(LobbyStage, BackgroundDecidesTheTables) {
    struct Case {
        const char* what;
        rec::Whole level;   // levels 1..4 are stages A..D
        std::string art_map;
        Strings files;
        std::string picture;   // "" when the placeholder shows
        bool new_set, corner, main;
    };
    const std::string v3 = R"({"backgrounds": {"A": "assets/sprites/backgrounds_v3/lobby_A.png",
                                              "B": "assets/sprites/backgrounds_v3/lobby_B.png",
                                              "C": "assets/sprites/backgrounds_v3/lobby_C.png"}})";
    // The new set's pictures carry their own furniture: the corner table goes, and the main table
    // stays for stage A only. With an older set or no picture both tables are shown. For stage C
    // with its file missing, the picture is stage A's but the tables still follow stage C, so the
    // main table is hidden.
    const Case cases[] = {
        {"stage B from the new set", 2, v3, {"assets/sprites/backgrounds_v3/lobby_B.png"},
         "assets/sprites/backgrounds_v3/lobby_B.png", true, false, false},
        {"stage A from the new set", 1, v3, {"assets/sprites/backgrounds_v3/lobby_A.png"},
         "assets/sprites/backgrounds_v3/lobby_A.png", true, false, true},
        {"stage B from an older set", 2, R"({"backgrounds": {"B": "assets/sprites/old/lobby_B.png"}})",
         {"assets/sprites/old/lobby_B.png"}, "assets/sprites/old/lobby_B.png", false, true, true},
        {"stage C missing, the new set's fallback stands in", 3, v3, {"assets/sprites/backgrounds_v3/lobby_A.png"},
         "assets/sprites/backgrounds_v3/lobby_A.png", true, false, false},
        {"no picture at all", 4, v3, {}, "", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFiles files;
        files.texts["data/levels.json"] = LEVELS_JSON;
        files.texts["data/art_map.json"] = c.art_map;
        for (const std::string& f : c.files) files.pictures[f] = 0x506070;
        Room r(files);
        // The level is changed after the panel was built, so nothing happens until
        // apply_stage_background is called.
        r.fx.state.level = c.level;
        r.lobby->apply_stage_background();
        EXPECT_EQ(r.lobby->stage_uses_new_bg, c.new_set);
        EXPECT_EQ(r.shown("corner_table"), c.corner);
        EXPECT_EQ(r.shown("main_table"), c.main);
        EXPECT_EQ(r.shown("stage_placeholder"), c.picture.empty());
        if (!c.picture.empty()) {
            EXPECT_EQ(r.part<TextureRect>("stage_picture").image(), UiKit::texture(c.picture));
        } else {
            auto& caption = r.part<Label>("caption");
            EXPECT_EQ(caption.text(), "大堂背景占位（给美术组）");
            // The placeholder has to cover the whole panel, because an old stage picture may still
            // lie behind it.
            EXPECT_EQ(r.part<Control>("stage_placeholder").size(), LobbyPanel::PANEL_SIZE);
        }
    }
}

// The still back of the room and the fading bubble are kept pictures: whatever changes
// under them must show as a fresh drawing of the room would show it.
TEST(LobbyStage, KeptPicturesShowWhatTheRoomHoldsNow) {
    GameFiles files;
    files.texts["data/levels.json"] = LEVELS_JSON;
    files.texts["data/art_map.json"] = R"({"backgrounds": {"A": "assets/sprites/old/lobby_A.png",
                                                           "B": "assets/sprites/old/lobby_B.png"}})";
    files.pictures["assets/sprites/old/lobby_A.png"] = 0x506070;
    files.pictures["assets/sprites/old/lobby_B.png"] = 0x705030;
    files.pictures[char_art("auntie")] = 0x2040C0;
    Room r(files);
    r.lobby->apply_stage_background();
    r.h.run(0.1);
    // Only y is shifted, which is enough because the panel's x on the screen is 0.
    const auto at = [&](float x, float y) { return r.h.pixel(static_cast<int>(x), static_cast<int>(y + LOBBY_AT.y)); };
    EXPECT_TRUE(test_support::near(at(700, 40), Color::hex("#506070")));

    struct Step {
        const char* what;
        void (*change)(Room&);
    };
    // The steps run in order on one room, each starting from what the last left. Level 3 is stage
    // C, which neither the art map nor a file provides, so the placeholder covers stage B's
    // picture.
    const Step steps[] = {
        {"the next stage", [](Room& r) {
             r.fx.state.level = 2;
             r.lobby->apply_stage_background();
         }},
        {"no stage picture any more", [](Room& r) {
             r.fx.state.level = 3;
             r.lobby->apply_stage_background();
         }},
        {"a customer walks in", [](Room& r) { r.lobby->show_customer(customer(), order(), dialogue()); }},
        {"a reply", [](Room& r) {
             r.lobby->press_reply(1);
             r.lobby->show_feedback("……嗯，热乎的，真好。", true);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(r);
        r.h.frame();
        // Compares what is on the screen with a complete redraw. A kept picture that was not
        // renewed shows up as a difference, and checking at three moments covers the start, the
        // middle and the end of the fade.
        EXPECT_TRUE(r.h.shows_fresh_drawing()) << "the first frame";
        r.h.run(0.15);
        EXPECT_TRUE(r.h.shows_fresh_drawing()) << "half-way";
        r.h.run(0.5);
        EXPECT_TRUE(r.h.shows_fresh_drawing()) << "at rest";
    }
    EXPECT_TRUE(test_support::near(at(400, 390), Color::hex("#2E2118"))) << "the bubble";
    EXPECT_TRUE(test_support::near(at(700, 40), Color::hex("#4A3A2A"))) << "the placeholder over the old picture";
}

TEST(LobbyStage, NewPanelShowsStageAWithBothTables) {
    GameFiles files;
    files.pictures["assets/sprites/backgrounds_v3/lobby_A.png"] = 0x506070;
    // Nothing calls apply_stage_background here, so the checks below describe what the constructor
    // alone sets up.
    Room r(files);
    auto& picture = r.part<TextureRect>("stage_picture");
    EXPECT_FALSE(r.shown("stage_placeholder"));
    EXPECT_EQ(picture.image(), UiKit::texture("assets/sprites/backgrounds_v3/lobby_A.png"));
    EXPECT_EQ(picture.stretch(), Stretch::Scale);
    EXPECT_EQ(picture.size(), LobbyPanel::PANEL_SIZE);
    EXPECT_FALSE(r.lobby->stage_uses_new_bg) << "only apply_stage_background decides the art set";
    EXPECT_TRUE(r.shown("corner_table"));
    EXPECT_TRUE(r.shown("main_table"));
}

TEST(LobbyStage, MissingStagePictureIsCoveredNotCleared) {
    GameFiles files;
    files.texts["data/levels.json"] = LEVELS_JSON;
    files.texts["data/art_map.json"] = R"({"backgrounds": {"A": "assets/sprites/old/lobby_A.png"}})";
    files.pictures["assets/sprites/old/lobby_A.png"] = 0x506070;
    Room r(files);
    // Level 2 is stage B, which has no picture. The image of stage A stays set behind the
    // placeholder, so going back only has to hide the cover.
    r.fx.state.level = 2;
    r.lobby->apply_stage_background();
    EXPECT_TRUE(r.shown("stage_placeholder"));
    EXPECT_EQ(r.part<TextureRect>("stage_picture").image(), UiKit::texture("assets/sprites/old/lobby_A.png"));
    r.fx.state.level = 1;
    r.lobby->apply_stage_background();
    EXPECT_FALSE(r.shown("stage_placeholder"));
}

TEST(LobbyStage, TablesAndWaiterSitInTheirLayers) {
    GameFiles files;
    files.texts["data/staff.json"] = STAFF_JSON;
    files.pictures[char_art("auntie")] = 0x2040C0;     // the customer
    files.pictures[char_art("waitress")] = 0xC02080;   // the waiter
    Room r(files);
    r.fx.state.hired_staff = {"xiaochen"};
    r.lobby->refresh_staff();
    r.lobby->show_customer(customer(), order(), dialogue());
    r.h.run(0.5);
    auto at = [&](float x, float y) { return r.h.pixel(static_cast<int>(x + LOBBY_AT.x), static_cast<int>(y + LOBBY_AT.y)); };
    // Each layer has its own flat colour, so one pixel tells which of them is on top. The table
    // point lies where customer and table overlap.
    EXPECT_TRUE(test_support::near(at(600, 300), Color::hex("#2040C0"))) << "the customer";
    EXPECT_TRUE(test_support::near(at(600, 450), Color::hex("#6B4A2F"))) << "the main table over the customer";
    EXPECT_TRUE(test_support::near(at(400, 390), Color::hex("#2E2118"))) << "the bubble";
    EXPECT_TRUE(test_support::near(at(80, 520), Color::hex("#C02080"))) << "the waiter";
    EXPECT_TRUE(test_support::near(at(740, 20), Color::hex("#4A3A2A"))) << "the background placeholder";

    // The open bubble covers neither the waiter nor her name, which then could read as
    // part of a reply ("小陈差不多？…"): they lie below it.
    const Rect2 bubble(LobbyPanel::BUBBLE_POS, LobbyPanel::BUBBLE_SIZE);
    for (const char* part : {"waiter_picture", "waiter_name"}) {
        const Rect2 rect = r.part<Control>(part).rect();
        // The top edge of each part must be at or below the bubble's bottom edge, so no width or x
        // position can make them overlap.
        EXPECT_GE(rect.pos.y, bubble.pos.y + bubble.size.y) << part;
    }
    // Counts light pixels in a strip 20 px high at the name. The waiter's block has a red of 0.75
    // and hardly any green, and the background is dark, so neither passes the limits and only the
    // lettering counts.
    int light = 0;
    const Vec2 name = LobbyPanel::WAITER_NAME_POS;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < static_cast<int>(LobbyPanel::WAITER_SIZE.x); ++x)
            if (Color c = at(name.x + x, name.y + y); c.r > 0.8f && c.g > 0.75f) ++light;
    EXPECT_GT(light, 0) << "her name shows while the bubble is open";
}

TEST(LobbyStage, TablePictureOrFramedStandIn) {
    {
        Room r;
        // part() returns a reference, so a missing node can be reported only by throwing. Not
        // throwing therefore means that the frame exists.
        EXPECT_NO_THROW(r.part<Panel>("table_frame"));
        EXPECT_EQ(r.part<Control>("main_table").size(), (Vec2{240, 170}));
    }
    GameFiles files;
    files.pictures["assets/sprites/furniture/furn_table.png"] = 0x805030;
    Room r(files);
    auto& corner = r.part<Control>("corner_table");
    ASSERT_EQ(corner.child_count(), 1u);
    auto* picture = dynamic_cast<TextureRect*>(corner.children()[0].get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image(), UiKit::texture("assets/sprites/furniture/furn_table.png"));
    EXPECT_EQ(picture->stretch(), Stretch::KeepAspectCentered);
    EXPECT_EQ(picture->size(), (Vec2{180, 128}));
    EXPECT_EQ(corner.position(), (Vec2{60, 444}));
}

// ---------------------------------------------------------------- staff and the waiter

TEST(LobbyStaff, FirstWaiterAmongTheHiredStands) {
    struct Case {
        const char* what;
        Strings hired;
        Strings art;            // characters with a front picture
        std::string picture;    // the character shown; "" when hidden
        bool name_shown;
        std::string name;
    };
    // The order of hiring decides, not the order in the staff data: Laoli is picked first although
    // Xiaochen stands before him there. His character has no picture, so auntie's stands in.
    // Without even that one, the picture is hidden but the name still shows. An id missing from
    // the staff data counts as nobody.
    const Case cases[] = {
        {"nobody hired", {}, {"waitress", "auntie"}, "", false, ""},
        {"only kitchen help", {"ajie"}, {"waitress", "apprentice"}, "", false, ""},
        {"help first, waiter second", {"ajie", "xiaochen"}, {"waitress", "apprentice"}, "waitress", true, "小陈"},
        {"the first of two waiters", {"laoli", "xiaochen"}, {"waitress", "auntie"}, "auntie", true, "老李"},
        {"waiter without own picture", {"laoli"}, {"auntie"}, "auntie", true, "老李"},
        {"no picture at all", {"laoli"}, {}, "", true, "老李"},
        {"waiter without a name", {"nameless"}, {"apprentice"}, "apprentice", true, ""},
        {"unknown id", {"ghost"}, {"auntie"}, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFiles files;
        files.texts["data/staff.json"] = STAFF_JSON;
        for (const std::string& a : c.art) files.pictures[char_art(a)] = 0x808080;
        Room r(files);
        r.fx.state.hired_staff = c.hired;
        r.lobby->refresh_staff();
        auto& waiter = r.part<TextureRect>("waiter_picture");
        EXPECT_EQ(waiter.visible(), !c.picture.empty());
        if (!c.picture.empty()) {
            EXPECT_EQ(waiter.image(), UiKit::texture(char_art(c.picture)));
        }
        EXPECT_EQ(r.shown("waiter_name"), c.name_shown);
        if (c.name_shown) {
            EXPECT_EQ(r.text("waiter_name"), c.name);
        }
        EXPECT_EQ(waiter.position(), LobbyPanel::WAITER_POS);
        // Nearest sampling keeps enlarged pixel art sharp instead of blurring it.
        EXPECT_TRUE(waiter.nearest());
    }
}

TEST(LobbyStaff, TripWithoutAVisibleWaiterEndsAtOnce) {
    const Strings hired_cases[] = {{}, {"laoli"}};   // nobody; a waiter without any picture
    for (const Strings& hired : hired_cases) {
        GameFiles files;
        files.texts["data/staff.json"] = STAFF_JSON;
        Room r(files);
        r.fx.state.hired_staff = hired;
        r.lobby->refresh_staff();
        int done = 0;
        r.lobby->waiter_trip([&] { ++done; });
        // No trip means no wait: the continuation runs inside the call, so whatever depends on it
        // is not held up. The second check makes sure it does not run again later.
        EXPECT_EQ(done, 1) << "before waiter_trip returns";
        r.h.run(1.5);
        EXPECT_EQ(done, 1);
        // Called without a function, the panel must not try to invoke an empty one.
        r.lobby->waiter_trip();   // no continuation at all
    }
}

// A waiter standing in the room, ready to be sent out.
Room waiter_room(GameFiles files) {
    files.texts["data/staff.json"] = STAFF_JSON;
    files.pictures[char_art("apprentice")] = 0x30A030;
    files.pictures[char_art("waitress")] = 0xC02080;
    // The Room is returned as a temporary and therefore built directly in the caller's variable.
    // Storing it in a local first would risk a move, which would break the listeners that captured
    // its address.
    return Room(files);
}

// The waiter's place and picture in the middle of each 0.1 s step of a trip: four
// steps out from 0 s, four back from 0.52 s.
struct TripSample {
    Vec2 pos;
    // Shares ownership of the image, so a sample can still be compared after the waiter has
    // switched to another picture.
    std::shared_ptr<const Image> image;
};
// The continuation keeps a reference to done, so the caller's counter has to outlive the trip,
// which ends after the last sample taken here.
std::vector<TripSample> sample_trip(Room& r, int& done) {
    auto& waiter = r.part<TextureRect>("waiter_picture");
    std::vector<TripSample> out;
    r.lobby->waiter_trip([&done] { ++done; });
    double t = 0;
    for (double at : {0.05, 0.15, 0.25, 0.35, 0.57, 0.67, 0.77, 0.87}) {
        // Each frame advances by the difference between two sample times: 0.05, then 0.1 between
        // steps, and 0.22 across the pause at the table, from 0.35 to 0.57.
        r.h.frame(at - t);
        t = at;
        out.push_back({waiter.position(), waiter.image()});
    }
    return out;
}

TEST(LobbyStaff, WalkWithoutFramesSlidesAndBobs) {
    Room r = waiter_room({});
    r.fx.state.hired_staff = {"nameless"};   // stands as the apprentice
    r.lobby->refresh_staff();
    auto& waiter = r.part<TextureRect>("waiter_picture");
    const auto standing = waiter.image();
    int done = 0;
    auto samples = sample_trip(r, done);
    // a quarter of the way from her place (-4, 430) to (498, 298) each step, 2 px up on the even ones
    const Vec2 out[] = {{121.5f, 395}, {247, 364}, {372.5f, 329}, {498, 298}};
    const Vec2 back[] = {{372.5f, 329}, {247, 364}, {121.5f, 395}, {-4, 430}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(samples[i].pos.x, out[i].x, 1e-3) << "out " << i;
        EXPECT_NEAR(samples[i].pos.y, out[i].y, 1e-3) << "out " << i;
        EXPECT_NEAR(samples[4 + i].pos.x, back[i].x, 1e-3) << "back " << i;
        EXPECT_NEAR(samples[4 + i].pos.y, back[i].y, 1e-3) << "back " << i;
        EXPECT_EQ(samples[i].image, standing);
        EXPECT_EQ(samples[4 + i].image, standing);
    }
    // At 0.93 s she is back in her place but the trip has not been reported yet. The next 0.02 s
    // take the clock past the report.
    r.h.frame(0.93 - 0.87);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(waiter.position(), LobbyPanel::WAITER_POS);
    r.h.frame(0.02);
    EXPECT_EQ(done, 1) << "about 0.94 s after plating";
    EXPECT_EQ(waiter.image(), UiKit::texture(char_art("waitress")));
    EXPECT_EQ(r.part<Control>("waiter_name").position(), LobbyPanel::WAITER_NAME_POS) << "the name stays";
    // Another second shows that the continuation is called once and not again by some leftover
    // timer.
    r.h.run(1.0);
    EXPECT_EQ(done, 1);
}

TEST(LobbyStaff, WalkShowsItsFramesFacingTheWayItGoes) {
    struct Case {
        const char* what;
        Strings frames;
        Strings out, back;   // the frame shown on each step
    };
    // The steps alternate between frames 1 and 2, facing right on the way out and left on the way
    // back. If the second frame is missing, the first is used for those steps as well.
    const Case cases[] = {
        {"two frames each way",
         {walk_art("right", 1), walk_art("right", 2), walk_art("left", 1), walk_art("left", 2)},
         {walk_art("right", 1), walk_art("right", 2), walk_art("right", 1), walk_art("right", 2)},
         {walk_art("left", 1), walk_art("left", 2), walk_art("left", 1), walk_art("left", 2)}},
        {"only the first frame",
         {walk_art("right", 1), walk_art("left", 1)},
         {walk_art("right", 1), walk_art("right", 1), walk_art("right", 1), walk_art("right", 1)},
         {walk_art("left", 1), walk_art("left", 1), walk_art("left", 1), walk_art("left", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFiles files;
        Uint32 colour = 0x101010;
        // Raises the colour first and then stores it, so the files get 0x303030, 0x505050 and so
        // on, and the frames can be told apart as images.
        for (const std::string& f : c.frames) files.pictures[f] = colour += 0x202020;
        Room r = waiter_room(files);
        r.fx.state.hired_staff = {"xiaochen"};
        r.lobby->refresh_staff();
        int done = 0;
        auto samples = sample_trip(r, done);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(samples[i].image, UiKit::texture(c.out[i])) << "out " << i;
            EXPECT_EQ(samples[4 + i].image, UiKit::texture(c.back[i])) << "back " << i;
        }
        // The samples end at 0.87 s; this goes on to 1.07 s, past the end of the trip.
        r.h.run(0.2);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(r.part<TextureRect>("waiter_picture").image(), UiKit::texture(char_art("waitress")));
    }
}

// Two trips that overlap (a second dish plated while she is still out) both bring her
// back to her place, and refresh_staff puts her there whatever a walk left behind.
TEST(LobbyStaff, TheWaiterAlwaysWalksBackToHerPlace) {
    Room r = waiter_room({});
    r.fx.state.hired_staff = {"xiaochen"};
    r.lobby->refresh_staff();
    auto& waiter = r.part<TextureRect>("waiter_picture");
    // The second dish comes at different points of the first walk: on the way out at 0.2 s, during
    // the pause at 0.45 s, and on the way back at 0.6 and 0.8 s.
    for (double second_after : {0.2, 0.45, 0.6, 0.8}) {
        SCOPED_TRACE(second_after);
        int done = 0;
        r.lobby->waiter_trip([&done] { ++done; });
        r.h.run(second_after);
        ASSERT_NE(waiter.position(), LobbyPanel::WAITER_POS) << "she is out when the second dish is plated";
        r.lobby->waiter_trip([&done] { ++done; });
        r.h.run(2.0);
        // A new trip does not swallow the old one's continuation: both dishes are reported as
        // carried.
        EXPECT_EQ(done, 2);
        EXPECT_EQ(waiter.position(), LobbyPanel::WAITER_POS);
    }
    // Stands in for a walk that left her somewhere else; refresh_staff must not trust the present
    // position.
    waiter.set_position({300, 300});
    r.lobby->refresh_staff();
    EXPECT_EQ(waiter.position(), LobbyPanel::WAITER_POS);
}

TEST(LobbyStaff, TripDiesWithThePanel) {
    Room r = waiter_room({});
    r.fx.state.hired_staff = {"xiaochen"};
    r.lobby->refresh_staff();
    int done = 0;
    r.lobby->waiter_trip([&done] { ++done; });
    r.h.run(0.5);
    // Half a second in, she is in the pause at the table with the way back still to come. The
    // panel goes away through deferred deletion, after which r.lobby points to nothing usable, and
    // the trip's continuation must not be called.
    r.lobby->queue_free();
    r.h.run(1.5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(r.h.tree.root().child_count(), 0u);
}

// ---------------------------------------------------------------- pictures to look at

void shoot(Room& r, const std::string& name) {
    // A frame of zero length draws the present state without moving any animation on, so the shot
    // shows the moment the test stopped at.
    r.h.frame(0);
    const fs::path file = test_support::shots_dir() / (name + ".png");
    // A return value of 0 means the file was written. This is the only check here; how the picture
    // looks is left to whoever opens it.
    EXPECT_EQ(r.h.screen.save_png(file), 0) << name;
}

TEST(LobbyShots, TypicalStatesAreWrittenAsPng) {
    GameFiles files;
    files.shipped_data = true;
    files.figures[char_art("auntie")] = 0xC05040;
    files.figures[char_art("student")] = 0x4070C0;
    files.figures[char_art("waitress")] = 0xE0E0E0;
    files.figures[walk_art("right", 1)] = 0xE0E0E0;
    files.figures[walk_art("left", 1)] = 0xD0D0D0;
    Room r(files);
    r.h.tree.clear_color = UiKit::C_BG;
    r.lobby->apply_stage_background();
    const DataManager& data = r.fx.data;

    // the longest line of the content, with the longest dish and the wish
    const Record* longest = &data.dialogues.front();
    for (const Record& d : data.dialogues)
        if (rec::text(d, "customer_line").size() > rec::text(*longest, "customer_line").size()) longest = &d;
    r.lobby->show_customer(data.customer("student"), order("蒜蓉粉丝蒸虾"), *longest);
    r.h.run(0.5);
    auto& bubble = r.part<Control>("bubble");
    // The bubble would have to grow if the longest line and its replies did not fit, so an
    // unchanged size shows that they do.
    EXPECT_EQ(bubble.size(), LobbyPanel::BUBBLE_SIZE) << "three replies fit the bubble";
    shoot(r, "lobby_speaking");

    r.lobby->press_reply(0);
    r.lobby->show_feedback(rec::text(*longest, "wrong_feedback"), false);
    r.h.run(0.1);
    shoot(r, "lobby_feedback");

    r.lobby->press_action();
    r.lobby->begin_cooking();
    r.wait(27);   // orange by now
    shoot(r, "lobby_cooking");
    // Read in screen coordinates: 64 is the panel's offset and 227 the height within the panel.
    EXPECT_TRUE(test_support::near(r.h.pixel(560, 64 + 227), UiKit::C_ORANGE)) << "the patience bar's fill";

    r.lobby->show_payment({{"price", 18}, {"tip", 6}, {"perfect", true}, {"combo_hit", true},
                           {"note_penalty", "等太久了，小费没了"}});
    r.h.run(0.3);
    shoot(r, "lobby_payment");
    r.h.run(1.2);
    r.lobby->leave_customer();
    r.h.run(0.6);

    r.fx.state.hired_staff = {"xiaochen"};
    r.lobby->refresh_staff();
    r.lobby->show_customer(data.customer("regular"), order(), rec::none());
    r.h.run(0.5);
    shoot(r, "lobby_waiter_standing");
    r.lobby->press_action();
    r.lobby->begin_cooking();
    r.lobby->waiter_trip();
    // A quarter of a second falls in the third step of the way out. Only the first walk frame was
    // written for each direction, so that is the one in the shot.
    r.h.frame(0.25);
    shoot(r, "lobby_waiter_walking");
    r.h.run(1.0);
    r.lobby->reset_lobby();

    // without any background art, as the game ships today
    r.fx.state.level = 6;
    r.lobby->apply_stage_background();
    shoot(r, "lobby_stage_placeholder");
}

TEST(LobbyShots, FourStagesWithTheirPictures) {
    GameFiles files;
    files.shipped_data = true;
    const std::pair<const char*, Uint32> stages[] = {{"A", 0x6A5040}, {"B", 0x506A48}, {"C", 0x485A70}, {"D", 0x6A4860}};
    for (const auto& [stage, colour] : stages)
        files.pictures["assets/sprites/backgrounds_v3/lobby_" + std::string(stage) + ".png"] = colour;
    files.figures[char_art("auntie")] = 0xC05040;
    Room r(files);
    r.h.tree.clear_color = UiKit::C_BG;
    r.lobby->show_customer(r.fx.data.customer("regular"), order(), rec::none());
    r.h.run(0.5);
    // The level numbers go through the shipped level data, so the shots follow its stages. Only
    // level 1 keeps the separate main table.
    const std::pair<rec::Whole, bool> levels[] = {{1, true}, {3, false}, {6, false}, {9, false}};   // main table?
    for (const auto& [level, main_table] : levels) {
        r.fx.state.level = level;
        r.lobby->apply_stage_background();
        const std::string stage = rec::text(r.fx.state.level_config(), "stage", "A");
        EXPECT_EQ(r.shown("main_table"), main_table) << stage;
        // All the pictures come from the new set, which draws the corner table itself, so the
        // separate one stays hidden on each stage.
        EXPECT_FALSE(r.shown("corner_table")) << stage;
        // The file is named after the stage, so two levels of the same stage would overwrite each
        // other's shot.
        shoot(r, "lobby_stage_" + stage);
    }
}

}  // namespace
