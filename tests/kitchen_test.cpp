// The kitchen panel: its step machine driven through the press operations and real
// clicks, the heating with its stops, the judgement, the basket with its tabs, the
// order card, the station picture and the action bar; and pictures of four states.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/grid.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/scroll_box.h"
#include "engine/texture_rect.h"
#include "game/dish_judge.h"
#include "panels/kitchen.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "ui/text_format.h"
#include "support/shots.h"
#include "support/sounds.h"
#include "ui/bar.h"

namespace fs = std::filesystem;
using Step = KitchenPanel::Step;
using Ids = std::vector<std::string>;
using test_support::near;

namespace {

// ---------------------------------------------------------------- fixture catalogue

// Level 1 pools exactly 15 ids: 14 catalogue ingredients and "ghost", a recipe id the
// catalogue lacks. The locked "spicy_fish" brings "chili", the 16th. "tofu" has no
// category and a broken colour, "garlic" no colour; "beef" is in no recipe.
constexpr const char* INGREDIENTS = R"([
  {"id": "rice", "name": "米饭", "category": "主食", "color": "#F4EFE2"},
  {"id": "noodles", "name": "面条", "category": "主食", "color": "#F0DDA4"},
  {"id": "flour", "name": "面粉", "category": "主食", "color": "#F7F2E6"},
  {"id": "scallion", "name": "葱", "category": "素菜", "color": "#6BBF47"},
  {"id": "tomato", "name": "番茄", "category": "素菜", "color": "#E0402E"},
  {"id": "tofu", "name": "豆腐", "color": "not a colour"},
  {"id": "potato", "name": "土豆", "category": "素菜", "color": "#CDA867"},
  {"id": "garlic", "name": "蒜", "category": "素菜"},
  {"id": "egg", "name": "鸡蛋", "category": "荤菜", "color": "#F5D35A"},
  {"id": "pork", "name": "猪肉", "category": "荤菜", "color": "#E7A196"},
  {"id": "fish", "name": "鱼", "category": "荤菜", "color": "#AFBFC8"},
  {"id": "beef", "name": "牛肉", "category": "荤菜", "color": "#A63F36"},
  {"id": "soy_sauce", "name": "酱油", "category": "调味", "color": "#4A2916"},
  {"id": "sugar", "name": "白糖", "category": "调味", "color": "#F8F8F4"},
  {"id": "vinegar", "name": "醋", "category": "调味", "color": "#5B3B2A"},
  {"id": "chili", "name": "辣椒", "category": "调味", "color": "#D4241C"}
])";

// Each dish leaves out something different so that a test can see the default: tofu_soup has no
// cuts, time or window, noodle_soup gives one edge of its window, spicy_fish names no method and
// sugar_water heats for 0 seconds. An added ingredient changes the pool counts that the basket
// tests pin. dear_stew is the one dish with a cost, and its 30 over two required ingredients makes
// 15 each.
constexpr const char* DISHES = R"([
  {"id": "egg_rice", "name": "蛋炒饭", "method": "炒", "required": ["rice", "egg"],
   "optional": ["scallion", "soy_sauce"], "cut_clicks": 1, "heat_time": 2.0, "heat_zone": [0.45, 0.75]},
  {"id": "tomato_egg", "name": "番茄炒蛋", "method": "炒", "required": ["tomato", "egg"], "optional": ["sugar"],
   "cut_clicks": 2, "heat_time": 2.0, "heat_zone": [0.45, 0.75]},
  {"id": "tofu_soup", "name": "豆腐汤", "method": "煮", "required": ["tofu"], "optional": ["ghost", "scallion"]},
  {"id": "noodle_soup", "name": "阳春面", "method": "煮", "required": ["noodles", "scallion"], "heat_zone": [0.3]},
  {"id": "potato_pork", "name": "土豆肉丝", "method": "焖", "required": ["potato", "pork", "garlic"],
   "optional": ["vinegar"], "cut_clicks": 3},
  {"id": "pancake", "name": "葱油饼", "method": "煎", "required": ["flour", "scallion"]},
  {"id": "sugar_water", "name": "糖水", "method": "调", "required": ["sugar"], "heat_time": 0},
  {"id": "steamed_fish", "name": "清蒸鱼", "method": "蒸", "required": ["fish", "scallion"], "optional": ["soy_sauce"]},
  {"id": "spicy_fish", "name": "辣鱼", "required": ["fish", "chili"]},
  {"id": "dear_stew", "name": "炖肉", "method": "煮", "required": ["potato", "pork"], "optional": ["garlic"], "cost": 30}
])";

// The eight dishes of the first entry give the 15 pooled ids, and spicy_fish in the second adds
// chili as the 16th, which brings the tabs. dear_stew is in neither entry, yet a test can order it
// by id, and it adds nothing to the pool because potato, pork and garlic already come with
// potato_pork.
constexpr const char* LEVELS = R"([
  {"unlock_dishes": ["egg_rice", "tomato_egg", "tofu_soup", "noodle_soup", "potato_pork", "pancake",
                     "sugar_water", "steamed_fish"]},
  {"unlock_dishes": ["spicy_fish"]}
])";

// Stove 2 halves the heating time and adds 0.1 to the window; stove 3 adds far too much.
constexpr const char* EQUIPMENT = R"([{"id": "stove", "levels": [
  {"level": 1, "heat_time_mult": 1.0, "zone_bonus": 0.0},
  {"level": 2, "heat_time_mult": 0.5, "zone_bonus": 0.1},
  {"level": 3, "zone_bonus": 5.0}]}])";

// Both paths are used twice, to write the picture into the game folder and to look the texture up
// again when the station is checked, so they must stay relative to the game folder.
constexpr const char* DRINK_PICTURE = "assets/sprites/kitchen/eq_drink.png";
// The wok is also what the station falls back to: the tests expect it for a method without a
// picture of its own, for a dish with no method, and after an order is aborted.
constexpr const char* WOK_PICTURE = "assets/sprites/kitchen/eq_wok.png";

using test_support::shipped_game_dir;
using test_support::write_filled_png;
using test_support::write_text;

// None leaves the folder without a single picture, which is how the chef's test sees him hidden;
// the fixture for most tests uses Some.
enum class Art { None, Some };

// A game folder with the fixture catalogue, the shipped sounds (so the silent backend
// tells what plays) and, with Art::Some, a few pictures.
class GameDir {
public:
    // Everything has to be on disk before a Kitchen is built from path(), because the services are
    // constructed from that folder. The four JSON files are written whatever the art, so both
    // kinds of folder hold the same catalogue.
    explicit GameDir(Art art) {
        const fs::path root = tmp_.path;
        write_text(root / "data/ingredients.json", INGREDIENTS);
        write_text(root / "data/dishes.json", DISHES);
        write_text(root / "data/levels.json", LEVELS);
        write_text(root / "data/equipment.json", EQUIPMENT);
        // The Kitchen constructor throws when "click" or "sizzle" is not loaded, so this step is a
        // precondition of each test that builds on this folder.
        test_support::link_shipped_sounds(root);
        // The gaps in this set are relied on as much as the pictures. Rice has an icon while egg
        // and tomato show a colour block, egg_rice has a dish picture while tomato_egg shows the
        // placeholder, and there is no pot, so a boiled dish gets a captioned placeholder at the
        // station. Adding a picture here can turn those expectations round.
        if (art == Art::Some) {
            write_filled_png(root / DRINK_PICTURE, {40, 120, 200, 255}, 8, 8);
            write_filled_png(root / WOK_PICTURE, {200, 60, 40, 255}, 8, 8);
            write_filled_png(root / "assets/sprites/dishes/dish_egg_rice.png", {240, 200, 90, 255}, 8, 8);
            write_filled_png(root / "assets/sprites/ingredients/ing_rice.png", {250, 250, 240, 255}, 8, 8);
            write_filled_png(root / "assets/sprites/characters/char_chef_front.png", {90, 90, 90, 255}, 8, 8);
        }
    }
    const fs::path& path() const { return tmp_.path; }

private:
    // path() returns a reference into this member, so a GameDir has to outlive the path taken from
    // it.
    test_support::TempDir tmp_;
};

// ---------------------------------------------------------------- the rig

// The panel alone on a 512 x 612 software screen, over the four services.
struct Kitchen {
    // The members are built in the order they are declared, fx before h, and destroyed in reverse,
    // so the screen and the panel on it go before the services the panel was given. The shown
    // factor is passed on to the headless screen and makes the panel pick its touch layout when
    // small.
    explicit Kitchen(const fs::path& game_dir, float shown = 1) : fx(game_dir), h(KitchenPanel::PANEL_SIZE, shown) {
        // the sound checks below mean nothing unless the sounds are there
        if (!fx.audio.streams.count("click") || !fx.audio.loop_streams.count("sizzle"))
            throw std::runtime_error("sounds not loaded from " + game_dir.string());
        // The state is put at the start of a game before the panel is added, so the panel first
        // fills its basket from the dishes of level 1.
        fx.state.new_game();
        k = &h.tree.root().add_child<KitchenPanel>(fx.services);
        // Both handlers capture this, so a Kitchen must stay where it was built; a copied or moved
        // one would leave them counting into the old object.
        k->plated.connect([this] { ++plated; });
        // The records pile up for the life of the rig. Tests that loop over several cases
        // therefore read served.back(), and those that expect a single serving check the size
        // first.
        k->served.connect([this](const Record& r) { served.push_back(r); });
        frame();
    }

    test_support::ServicesFixture fx;
    test_support::Headless h;
    KitchenPanel* k = nullptr;
    int plated = 0;
    std::vector<Record> served;

    // Passing 0 lays out and draws without letting time pass, which the picture tests use to
    // photograph a state they have set by hand. The default of 1/60 s moves a 2 s heating bar by
    // 1/120.
    void frame(double dt = 1.0 / 60) { h.frame(dt); }
    void run(double seconds) { h.run(seconds); }
    // A player's click at the middle of a widget (laid out first).
    void click(Control& c) {
        // A click goes to a position, not to a widget, so the layout must be up to date before the
        // centre is computed; after a tab change or a new order the button may have moved.
        h.tree.layout();
        h.tree.click(test_support::centre(c));
    }

    // Nodes are found by the name the panel gave them, so renaming one in the panel breaks the
    // tests here. The default type is enough where a test asks for visibility, position or size;
    // text, ratio or disabled state need the real type.
    template <class T = Control>
    T& w(const std::string& name) const { return test_support::find_child_as<T>(*k, name); }
    Button& action(const char* name) const { return w<Button>(name); }
    std::string status() const { return w<Label>("status").text(); }
    // The map holds the buttons of the current tab, so an ingredient filtered out has no entry.
    // find() with a throw names the absent id, where operator[] would put a null pointer into the
    // panel's own map.
    Button& ingredient(const std::string& id) const {
        auto it = k->ingredient_buttons.find(id);
        if (it == k->ingredient_buttons.end()) throw std::runtime_error("no basket button " + id);
        return *it->second;
    }
    // The ids come out in the map's key order, not in the order of the catalogue or of the screen,
    // so expected lists have to be written sorted.
    Ids basket_ids() const {
        Ids ids;
        for (auto& [id, b] : k->ingredient_buttons) ids.push_back(id);
        return ids;
    }

    // Without a name the record has no "dish_name" at all, rather than an empty one, and the order
    // card then falls back to the catalogue's name. The note is present even when it is empty.
    static Record order(const std::string& dish_id, const char* name = nullptr, const char* note = "") {
        Record o = {{"dish_id", dish_id}, {"note", note}};
        if (name) o["dish_name"] = name;
        return o;
    }
    // The ids come in the recipe's order, and the judgement's lists of added and missing
    // ingredients are compared in that order too.
    Ids required(const std::string& dish_id) const { return rec::text_list(rec::list(fx.data.dish(dish_id), "required")); }

    // Brings a fresh order of the dish to a step the way a player would get there.
    void cook_to(Step target, const std::string& dish_id = "egg_rice") {
        // Starting a new order is enough to leave whatever step the last case ended in, which is
        // why table tests can call cook_to again and again on one rig. Other state, such as the
        // stove level, assist or the unlocked dishes, is kept from case to case.
        k->start_order(order(dish_id));
        // Idle is reached by opening an order and aborting it, so the tests of this step also see
        // that abort_order really cleared the display of a dish.
        if (target == Step::IDLE) k->abort_order();
        // SELECT is returned with an empty choice and no cuts made, so a test that wants a wok
        // with something in it has to press an ingredient itself.
        if (target == Step::SELECT || target == Step::IDLE) return;
        // Pressing an ingredient twice takes it out again, so this relies on start_order having
        // emptied the choice. With the whole recipe in and the cuts done, neither guard of
        // press_heat refuses.
        for (auto& id : required(dish_id)) k->press_ingredient(id);
        while (k->cut_count < k->cut_needed) k->press_cut();
        k->press_heat();
        if (target == Step::HEAT) return;
        // The middle of the window is set directly instead of being waited for: 0.45 to 0.75 gives
        // 0.6, well inside both edges. Every dish plated through here therefore has a perfect
        // heat, whatever the stove level.
        k->heat_progress = (k->heat_zone.first + k->heat_zone.second) / 2;
        k->press_stop();
        if (target == Step::PLATE) return;
        // Both later targets come through here, but PLATE has returned above, so this press is
        // what takes the dish on to READY and raises plated.
        k->press_plate();
    }

    // The one-shot sounds started since the last call, in order, with their levels;
    // then lets them run out so the next call sees only new ones.
    std::vector<std::pair<std::string, double>> sounds() {
        // The levels must be read before the clock is moved on, since advancing ends the one-shot
        // sounds. Many tests call this and drop the result to clear away the sounds of their own
        // setup before the press they mean to check.
        auto out = test_support::sounding_levels(fx.audio);
        fx.audio.advance(600);
        return out;
    }
    // The sizzle's level while it plays.
    std::optional<double> sizzle() const {
        // The loop is found by looking through the voices for one that plays the sizzle's sound,
        // so the answer comes from the silent backend and not from what the panel believes. A loop
        // that was stopped, never started or not loaded gives nullopt; while a dish heats the
        // level is -3 dB.
        const AudioBackend& be = fx.audio.backend();
        auto it = fx.audio.loop_streams.find("sizzle");
        if (it == fx.audio.loop_streams.end()) return std::nullopt;
        // A voice can still carry the sizzle's sound after it has stopped, so matching the sound
        // alone is not enough and is_playing is asked as well.
        for (VoiceId v = 0; v < be.voice_count(); ++v)
            if (be.voice_sound(v) == it->second && be.is_playing(v)) return be.volume_db(v);
        return std::nullopt;
    }
};

using Sounds = std::vector<std::pair<std::string, double>>;

// GoogleTest builds a new fixture object for each test, so the folder, services and panel start
// fresh every time. Within one test the cases of a table share them, and a case that changes the
// state has to set it again or put it back.
class KitchenTest : public ::testing::Test {
protected:
    // This has to stay above kit: the folder must be complete when the rig loads from it, and must
    // still be there until the rig has been destroyed.
    GameDir dir{Art::Some};
    Kitchen kit{dir.path()};
    KitchenPanel& k = *kit.k;
};

// Children still alive after a rebuild (freed ones wait for the end of the frame).
std::vector<Control*> live_children(const Node& n) {
    // Direct children are returned in tree order, and nodes that are not a Control are skipped.
    // The order matters to the station tests, which take the picture at index 0 and the
    // placeholder at index 1.
    std::vector<Control*> out;
    for (auto& c : n.children())
        if (auto* ctrl = dynamic_cast<Control*>(c.get()); ctrl && !ctrl->is_queued_for_deletion()) out.push_back(ctrl);
    return out;
}

// WCAG's contrast of two opaque colours.
double contrast_ratio(Color a, Color b) {
    // Relative luminance weighs the linear light of red, green and blue; the weights add up to 1,
    // so white gives 1 and black 0. The channels are expected in the range 0 to 1, and alpha is
    // ignored, which is why both colours must be opaque.
    auto luminance = [](Color c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. The ratio
    // runs from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 + 0.05). The 0.05
    // also keeps a black colour from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// ---------------------------------------------------------------- judging

struct JudgeCase {
    // The fields from what to cut_done go in, with hq as the heat's own verdict; quality and the
    // three lists are what must come out. Missing and extras hold ids, while notes hold the
    // finished text with the catalogue's names.
    const char* what;
    Ids selected;
    const char* dish;
    const char* hq;
    bool cut_done;
    const char* quality;
    Ids missing, extras, notes;
};

// evaluate_quality is called on the class with everything it needs as arguments, so no order is
// open and the panel's own state plays no part. A fault turns "perfect" into "ok" and leaves "ok"
// and "burnt" alone. In the row with every fault, missing ids follow the recipe (rice, egg) and
// extras follow the choice (pork, tomato, garlic), while the notes come as missing, extra, cuts.
TEST_F(KitchenTest, JudgementOnlyEverLowersAndNamesEachFault) {
    const JudgeCase cases[] = {
        {"recipe and an optional one", {"rice", "egg", "scallion"}, "egg_rice", "perfect", true, "perfect", {}, {}, {}},
        {"required left out", {"egg"}, "egg_rice", "perfect", true, "ok", {"rice"}, {}, {"少了：米饭"}},
        {"burnt stays burnt though incomplete", {"egg"}, "egg_rice", "burnt", true, "burnt", {"rice"}, {}, {"少了：米饭"}},
        {"raw stays ok though incomplete", {"egg"}, "egg_rice", "ok", true, "ok", {"rice"}, {}, {"少了：米饭"}},
        {"extra spoils perfect", {"rice", "egg", "tomato"}, "egg_rice", "perfect", true, "ok", {}, {"tomato"}, {"多了：番茄"}},
        {"extra leaves burnt", {"rice", "egg", "tomato"}, "egg_rice", "burnt", true, "burnt", {}, {"tomato"}, {"多了：番茄"}},
        {"extra leaves ok", {"rice", "egg", "tomato"}, "egg_rice", "ok", true, "ok", {}, {"tomato"}, {"多了：番茄"}},
        {"cuts not finished", {"rice", "egg"}, "egg_rice", "perfect", false, "ok", {}, {}, {"没切好"}},
        {"every fault, notes in order", {"pork", "tomato", "garlic"}, "egg_rice", "perfect", false, "ok",
         {"rice", "egg"}, {"pork", "tomato", "garlic"}, {"少了：米饭、鸡蛋", "多了：猪肉、番茄、蒜", "没切好"}},
        {"a dish without cuts ignores cut_done", {"noodles", "scallion"}, "noodle_soup", "perfect", false, "perfect",
         {}, {}, {}},
        {"an unknown id is named by itself", {"tofu", "mystery"}, "tofu_soup", "perfect", true, "ok", {}, {"mystery"},
         {"多了：mystery"}},
        {"an optional id the catalogue lacks is still optional", {"tofu", "ghost"}, "tofu_soup", "perfect", true,
         "perfect", {}, {}, {}},
        {"a dish the catalogue lacks: all extras", {"rice"}, "nope", "perfect", true, "ok", {}, {"rice"}, {"多了：米饭"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = KitchenPanel::evaluate_quality(kit.fx.data, c.selected, kit.fx.data.dish(c.dish), c.hq, c.cut_done);
        // The size is pinned besides the values, so a field added to or dropped from the record
        // shows up here even if its content is not compared.
        EXPECT_EQ(r.size(), 8u);
        EXPECT_EQ(rec::text(r, "quality"), c.quality);
        EXPECT_EQ(rec::text_list(rec::list(r, "added")), c.selected);
        EXPECT_EQ(rec::text_list(rec::list(r, "missing")), c.missing);
        EXPECT_EQ(rec::text_list(rec::list(r, "extras")), c.extras);
        EXPECT_EQ(rec::text_list(rec::list(r, "notes")), c.notes);
        // The fallback handed to rec::flag is the opposite of the expected value, so a record
        // without the field cannot pass by accident.
        EXPECT_EQ(rec::flag(r, "cut_done", !c.cut_done), c.cut_done);
    }
}

// ---------------------------------------------------------------- opening an order

TEST_F(KitchenTest, OrderPlacesWindowAndHeatingTimeFromDishAndStove) {
    // The expected numbers follow from the dish, the defaults and the stove. Stove 2 spreads its
    // bonus of 0.1 as 0.05 to each side, 0.45 to 0.40 and 0.75 to 0.80, and halves 2.0 s to 1.0 s.
    // Stove 3 would reach -2.05 and 3.25, so the limits 0.05 and 0.98 hold it, and as it gives no
    // time factor the 2.0 s stay.
    struct Case {
        const char* dish;
        rec::Whole stove;
        double lower, upper, heat_time;
    } cases[] = {
        {"egg_rice", 1, 0.45, 0.75, 2.0},
        {"egg_rice", 2, 0.40, 0.80, 1.0},     // half the bonus on each side
        {"egg_rice", 3, 0.05, 0.98, 2.0},     // a huge bonus is held at the limits
        {"spicy_fish", 1, 0.45, 0.75, 2.0},   // no window in the data
        {"noodle_soup", 1, 0.30, 0.75, 2.0},  // only a lower edge in the data
        {"nope", 2, 0.40, 0.80, 1.0},         // a dish the catalogue lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dish) + " on stove " + std::to_string(c.stove));
        // The stove is set before the order opens because the window and the time are worked out
        // at that moment; changing it later would not touch the order already on the card.
        kit.fx.state.equipment["stove"] = c.stove;
        k.start_order(Kitchen::order(c.dish));
        EXPECT_EQ(k.step, Step::SELECT);
        EXPECT_NEAR(k.heat_zone.first, c.lower, 1e-9);
        EXPECT_NEAR(k.heat_zone.second, c.upper, 1e-9);
        EXPECT_NEAR(k.heat_time, c.heat_time, 1e-9);
        auto& bar = kit.w<Bar>("heat_bar");
        EXPECT_FALSE(bar.visible());
        // The panel keeps its window in doubles and the bar in floats, so the expected value is
        // narrowed first and compared as a float; the panel's own fields above are held to 1e-9.
        EXPECT_FLOAT_EQ(bar.zone_ratio.x, static_cast<float>(c.lower));
        EXPECT_FLOAT_EQ(bar.zone_ratio.y, static_cast<float>(c.upper));
        EXPECT_EQ(bar.ratio, 0.0f);
        EXPECT_TRUE(kit.w("patience_bar").visible());
        EXPECT_TRUE(kit.w("patience_label").visible());
        EXPECT_FALSE(kit.w("quality_line").visible());
        EXPECT_EQ(kit.status(), "① 点食材篮选料\n② 需要切的先点【切菜】\n③ 再点【下锅】");
    }
}

// An id without a catalogue record still goes through all the steps: no recipe means nothing can
// be missing, no cuts are asked for, and whatever was chosen counts as an extra. The name on the
// card comes from the order, since there is no record to take it from.
TEST_F(KitchenTest, OrderOfAMissingDishIsCookedWithDefaultsAndOnlyExtras) {
    k.start_order(Kitchen::order("nope", "神秘菜"));
    EXPECT_EQ(k.method, "炒");
    EXPECT_EQ(k.cut_needed, 0);
    EXPECT_EQ(kit.w<Label>("order_name").text(), "神秘菜（炒）");
    k.press_ingredient("rice");
    k.press_heat();
    ASSERT_EQ(k.step, Step::HEAT);
    k.press_discard();
    EXPECT_EQ(k.step, Step::HEAT) << "倒掉 does nothing without a dish record";
    // 0.6 lies inside the default window of 0.45 to 0.75, so the heat itself is perfect and the
    // "ok" at the end comes from the extra rice alone.
    k.heat_progress = 0.6;
    k.press_stop();
    k.press_plate();
    k.press_serve();
    ASSERT_EQ(kit.served.size(), 1u);
    EXPECT_EQ(rec::text(kit.served[0], "quality"), "ok");
    EXPECT_EQ(rec::text_list(rec::list(kit.served[0], "notes")), Ids{"多了：米饭"});
}

// ---------------------------------------------------------------- stopping the heat

TEST_F(KitchenTest, StopJudgesWithBothEdgesInside) {
    // The rows sit on the edges and a millionth outside them. That step is far larger than the
    // rounding of a double and far smaller than the 1/120 a frame adds, so it tests the comparison
    // itself and not the speed of the bar.
    struct Case {
        const char* what;
        double progress;   // offset from an edge, or absolute when edge is 0
        int edge;          // -1 lower, +1 upper, 0 none
        const char* quality;
        const char* text;
        bool green;
        const char* second_sound;
    } cases[] = {
        {"exactly the lower edge", 0, -1, "perfect", "火候完美！售价 +20%", true, "success"},
        {"exactly the upper edge", 0, +1, "perfect", "火候完美！售价 +20%", true, "success"},
        {"just above the upper edge", 1e-6, +1, "burnt", "火候过了，有点焦……（可以倒掉重做）", false, "click"},
        {"just below the lower edge", -1e-6, -1, "ok", "有点生，凑合吃吧（可以倒掉重做）", false, "click"},
        {"far past a full bar", 1.5, 0, "burnt", "火候过了，有点焦……（可以倒掉重做）", false, "click"},
        {"not heated at all", 0.0, 0, "ok", "有点生，凑合吃吧（可以倒掉重做）", false, "click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit.cook_to(Step::HEAT);
        ASSERT_TRUE(kit.sizzle().has_value());
        // The sounds of choosing, cutting and putting the dish on are cleared here, so that the
        // list at the end holds what the stop itself played.
        kit.sounds();
        // The offset is added to the panel's own edge rather than to a literal 0.45 or 0.75. With
        // an offset of 0 the progress is then bit for bit the edge, which the inclusive comparison
        // needs.
        double base = c.edge < 0 ? k.heat_zone.first : c.edge > 0 ? k.heat_zone.second : 0.0;
        k.heat_progress = base + c.progress;
        k.press_stop();

        EXPECT_EQ(k.step, Step::PLATE);
        EXPECT_EQ(k.heat_quality, c.quality);
        EXPECT_EQ(k.last_quality_text, c.text);
        auto& line = kit.w<Label>("quality_line");
        EXPECT_TRUE(line.visible());
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.color(), c.green ? UiKit::C_GREEN : UiKit::C_TEXT_DIM);
        auto& bar = kit.w<Bar>("heat_bar");
        EXPECT_TRUE(bar.visible());
        // The progress may run past 1 while the bar cannot: 1.5 is judged as burnt but drawn as a
        // full bar.
        EXPECT_FLOAT_EQ(bar.ratio, std::min(1.0f, static_cast<float>(k.heat_progress)));
        EXPECT_FALSE(kit.w("heat_hint").visible());
        EXPECT_EQ(kit.status(), "⑤ 点【装盘】");
        EXPECT_FALSE(kit.sizzle().has_value());
        // The order counts: the wok sounds first, then the verdict, "success" for a perfect dish
        // and a plain "click" for any other.
        EXPECT_EQ(kit.sounds(), (Sounds{{"wok", 0.0}, {c.second_sound, 0.0}}));
    }
}

TEST_F(KitchenTest, HeatLeftRunningBurnsAtTheAutomaticStop) {
    kit.cook_to(Step::HEAT);   // 2.0 s heating, no assist
    // 2.35 s are 141 frames of 1/120 each, so the bar stands at 1.175, just under the automatic
    // stop at 1.18. The next frame brings 142/120, about 1.183, which is why the further 0.05 s
    // below are enough.
    kit.run(2.35);
    EXPECT_EQ(k.step, Step::HEAT) << "still below 1.18 of the bar";
    EXPECT_FLOAT_EQ(kit.w<Bar>("heat_bar").ratio, 1.0f) << "a bar past full stays full";
    kit.run(0.05);
    EXPECT_EQ(k.step, Step::PLATE);
    EXPECT_EQ(k.heat_quality, "burnt");
    EXPECT_GE(k.heat_progress, KitchenPanel::AUTO_STOP);
    // The stop may overshoot by at most one frame's progress, 1/60 s over 2.0 s. The extra 1e-9
    // allows for the rounding of many small additions.
    EXPECT_LT(k.heat_progress, KitchenPanel::AUTO_STOP + 1.0 / 120 + 1e-9) << "stopped in the first frame past it";
    EXPECT_FALSE(kit.sizzle().has_value());
}

TEST_F(KitchenTest, AssistTakesTheDishOutAtTheWindowMiddle) {
    kit.fx.state.assist = true;
    kit.cook_to(Step::HEAT);
    // The middle, 0.6, is reached after 1.2 s, so 3 s leave ample room. They would also have
    // passed the automatic stop at 1.18 after about 2.4 s, so the perfect verdict shows that
    // assist acted first.
    kit.run(3.0);
    EXPECT_EQ(k.step, Step::PLATE);
    EXPECT_EQ(k.heat_quality, "perfect");
    const double middle = (k.heat_zone.first + k.heat_zone.second) / 2;
    EXPECT_GE(k.heat_progress, middle);
    EXPECT_LT(k.heat_progress, middle + 1.0 / 120 + 1e-9);
}

TEST_F(KitchenTest, PausedHeatStandsStillWithoutAnyStop) {
    kit.cook_to(Step::HEAT);
    kit.run(0.5);
    // The value is kept to be compared exactly later on: a paused bar must not move at all, not
    // even by a rounding error.
    const double held = k.heat_progress;
    EXPECT_NEAR(held, 0.25, 1e-6);
    k.set_paused(true);
    // Assist is switched on during the pause so that both stops could act, and neither may. It
    // then stays on, and after the pause it is what takes the dish out: from 0.25 the middle at
    // 0.6 is 0.7 s away, within the second that is run.
    kit.fx.state.assist = true;
    kit.run(10.0);   // long past both the middle of the window and 1.18
    EXPECT_EQ(k.step, Step::HEAT);
    EXPECT_EQ(k.heat_progress, held);
    k.set_paused(false);
    kit.run(1.0);
    EXPECT_EQ(k.step, Step::PLATE);
    EXPECT_EQ(k.heat_quality, "perfect");
}

TEST_F(KitchenTest, HeatingTimeOfZeroCountsAsATenthOfASecond) {
    kit.cook_to(Step::HEAT, "sugar_water");
    // The field keeps the 0 from the data, and the least time is applied when the progress is
    // computed. A frame of 0.05 s over 0.1 s therefore fills half the bar, where a plain division
    // by the field would have no finite result.
    EXPECT_EQ(k.heat_time, 0.0);
    kit.frame(0.05);
    EXPECT_NEAR(k.heat_progress, 0.5, 1e-9);
}

// Running the stove on to a point obeys the same stops as waiting there frame by frame.
TEST_F(KitchenTest, StoveRunOnToAPointStopsAndJudgesAsWaitingWould) {
    // A quality of "" means the dish has not been judged, which goes with the rows that stay in
    // HEAT. A negative target asks for the window's middle, so the table need not repeat the
    // dish's numbers.
    struct Case {
        const char* what;
        bool assist;
        double to;         // where the bar is run to, or the window's middle when negative
        Step step;         // the step after
        const char* quality;
    } cases[] = {
        {"short of the automatic stop", false, 1.12, Step::HEAT, ""},
        {"past the automatic stop", false, KitchenPanel::AUTO_STOP + 0.01, Step::PLATE, "burnt"},
        {"assist at the window's middle", true, -1, Step::PLATE, "perfect"},
        {"inside the window without assist", false, -1, Step::HEAT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assist decides whether the middle is a stop: the same target leaves the dish on the
        // stove without it and plates a perfect dish with it.
        kit.fx.state.assist = c.assist;
        kit.cook_to(Step::HEAT);
        const double to = c.to < 0 ? (k.heat_zone.first + k.heat_zone.second) / 2 : c.to;
        k.run_heat_to(to);
        EXPECT_EQ(k.step, c.step);
        EXPECT_EQ(k.heat_quality, c.quality);
        // The bar ends exactly at the target even where a stop lay before it: run to 1.19, the
        // dish is burnt by the stop at 1.18 but the progress reads 1.19.
        EXPECT_DOUBLE_EQ(k.heat_progress, to);
        EXPECT_FLOAT_EQ(kit.w<Bar>("heat_bar").ratio, std::min(1.0f, static_cast<float>(to)));
    }
    // The rig is shared with the loop above, so assist is put back before the dish is stopped by
    // hand; otherwise the run to 1.12 would already have taken it out.
    kit.fx.state.assist = false;
    // 1.12 is burnt once stopped by hand
    kit.cook_to(Step::HEAT);
    k.run_heat_to(1.12);
    k.press_stop();
    EXPECT_EQ(k.heat_quality, "burnt");
    // away from the stove it moves nothing
    kit.cook_to(Step::SELECT);
    // Without a dish on the stove the call is ignored, so it can neither skip the choosing nor
    // leave progress behind for the next heating.
    k.run_heat_to(0.6);
    EXPECT_EQ(k.step, Step::SELECT);
    EXPECT_EQ(k.heat_progress, 0.0);
}

// ---------------------------------------------------------------- the whole order by clicks

TEST_F(KitchenTest, PlayerCooksPlatesAndServesThroughTheButtons) {
    // From here to the serving all presses are pointer clicks through the tree, so button state,
    // layout and signals are tested together with the steps. The dish needs two cuts, which lets
    // the counter be seen half-way.
    k.start_order(Kitchen::order("tomato_egg", "番茄炒蛋", "不要葱"));
    kit.frame();
    kit.sounds();
    const std::string opening = kit.status();

    for (const char* id : {"tomato", "egg", "sugar"}) kit.click(kit.ingredient(id));
    EXPECT_EQ(k.selected, (Ids{"tomato", "egg", "sugar"}));
    EXPECT_EQ(kit.status(), opening) << "choosing leaves the status alone";
    EXPECT_EQ(kit.sounds(), (Sounds{{"click", 0.0}, {"click", 0.0}, {"click", 0.0}}));
    // The optional sugar is taken out again, and the served record further down must list tomato
    // and egg alone. Dropping it leaves the order of the others as it was.
    kit.click(kit.ingredient("sugar"));
    EXPECT_EQ(k.selected, (Ids{"tomato", "egg"})) << "a second press drops it";
    kit.sounds();

    kit.click(kit.action("cut_button"));
    EXPECT_EQ(kit.status(), "② 切菜中… 1/2");
    EXPECT_EQ(kit.sounds(), (Sounds{{"knife_chop", 0.0}}));
    kit.click(kit.action("cut_button"));
    EXPECT_EQ(kit.status(), "切好了！③ 点【下锅】");
    EXPECT_EQ(k.cut_count, 2);

    kit.click(kit.action("heat_button"));
    ASSERT_EQ(k.step, Step::HEAT);
    EXPECT_EQ(kit.status(), "④ 盯住火候条\n在绿区点【出锅】！");
    EXPECT_TRUE(kit.w("heat_hint").visible());
    EXPECT_TRUE(kit.w("heat_bar").visible());
    EXPECT_EQ(kit.sizzle(), -3.0);
    // The wok's content is fixed once it heats: the record is judged from the choice, so the
    // basket has to stay shut until the dish is thrown away or the order ends.
    for (auto& [id, b] : k.ingredient_buttons) EXPECT_TRUE(b->disabled()) << id;

    // 1.2 s of a 2 s bar are 0.6, the middle, with 0.15 of the bar to spare on either side, so a
    // frame more or less does not change the verdict.
    kit.run(1.2);   // the middle of the 0.45..0.75 window of a 2 s bar
    kit.click(kit.action("stop_button"));
    ASSERT_EQ(k.step, Step::PLATE);
    EXPECT_EQ(k.heat_quality, "perfect");
    kit.sounds();

    kit.click(kit.action("plate_button"));
    EXPECT_EQ(k.step, Step::READY);
    EXPECT_TRUE(k.is_ready());
    EXPECT_EQ(kit.plated, 1);
    EXPECT_EQ(kit.status(), "⑥ 点【上菜】端给顾客");
    EXPECT_EQ(kit.sounds(), (Sounds{{"plate", -1.0}}));

    kit.click(kit.action("serve_button"));
    ASSERT_EQ(kit.served.size(), 1u);
    const Record& r = kit.served[0];
    EXPECT_EQ(rec::text(r, "quality"), "perfect");
    EXPECT_EQ(rec::text_list(rec::list(r, "added")), (Ids{"tomato", "egg"}));
    EXPECT_TRUE(rec::flag(r, "cut_done"));
    EXPECT_TRUE(rec::list(r, "notes").empty());
    // Serving ends the panel's part at once, so the step is idle and the panel no longer busy,
    // while card and status still show the dish. Clearing them is left to the caller's
    // abort_order.
    EXPECT_EQ(k.step, Step::IDLE);
    EXPECT_FALSE(k.is_busy());
    EXPECT_EQ(kit.sounds(), (Sounds{{"serve", -2.0}}));
    EXPECT_EQ(kit.status(), "⑥ 点【上菜】端给顾客") << "the display waits for abort_order";
    EXPECT_EQ(kit.w<Label>("order_name").text(), "番茄炒蛋（炒）");
    EXPECT_EQ(kit.plated, 1);
}

// Every press that its step does not allow leaves everything as it was.
TEST_F(KitchenTest, PressesOutsideTheirStepChangeNothing) {
    using Press = void (KitchenPanel::*)();
    struct Named {
        const char* name;
        Press press;
    };
    const Named cut{"cut", &KitchenPanel::press_cut}, heat{"heat", &KitchenPanel::press_heat},
        stop{"stop", &KitchenPanel::press_stop}, plate{"plate", &KitchenPanel::press_plate},
        serve{"serve", &KitchenPanel::press_serve}, discard{"discard", &KitchenPanel::press_discard};
    // The refused list leaves out presses that do act or answer in their step. In SELECT an empty
    // wok makes heat and discard write a status text, and a cut would count, so those three are
    // absent there; from HEAT on, discard really throws the dish away.
    struct Case {
        Step step;
        bool ingredient;   // whether choosing is refused too
        std::vector<Named> refused;
    } cases[] = {
        {Step::IDLE, true, {cut, heat, stop, plate, serve, discard}},
        {Step::SELECT, false, {stop, plate, serve}},
        {Step::HEAT, true, {cut, heat, plate, serve}},
        {Step::PLATE, true, {cut, heat, stop, serve}},
        {Step::READY, true, {cut, heat, stop, plate}},
    };
    // The status is part of the snapshot, so a press method called in the wrong step must stay
    // silent. The explaining texts a player gets in these steps come from clicking the disabled
    // button, which is tested apart from this.
    auto snapshot = [&] {
        return std::make_tuple(k.step, k.selected, k.cut_count, k.heat_progress, k.heat_quality, kit.status(),
                               kit.plated, kit.served.size(), kit.action("heat_button").disabled());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(c.step)));
        kit.cook_to(c.step);
        kit.sounds();
        auto before = snapshot();
        for (const auto& p : c.refused) {
            (k.*p.press)();
            EXPECT_EQ(snapshot(), before) << p.name;
        }
        // Choosing is tried only where it must be refused; in SELECT it would put rice in the wok
        // and the comparison below would rightly differ.
        if (c.ingredient) k.press_ingredient("rice");
        EXPECT_EQ(snapshot(), before) << "ingredient";
        EXPECT_TRUE(kit.sounds().empty());
    }
    // a finished cut count takes no more cuts
    kit.cook_to(Step::SELECT);
    // egg_rice asks for one cut, so the first press completes the count and the second finds
    // nothing left to do: the counter stays at 1 and no knife is heard.
    k.press_ingredient("rice");
    k.press_cut();
    kit.sounds();
    k.press_cut();
    EXPECT_EQ(k.cut_count, 1);
    EXPECT_TRUE(kit.sounds().empty());
}

// These refusals come from press_heat itself, called directly. With nothing chosen the dish's one
// cut is outstanding too, so the first row also fixes the order of the guards: the empty wok is
// reported before the cuts.
TEST_F(KitchenTest, HeatRefusedOnlyChangesTheStatus) {
    struct Case {
        const char* what;
        Ids chosen;
        const char* status;
    } cases[] = {
        {"nothing chosen", {}, "先点几样食材再下锅～"},
        {"cuts outstanding", {"rice", "egg"}, "先点【切菜】把它切好～"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit.cook_to(Step::SELECT);
        for (auto& id : c.chosen) k.press_ingredient(id);
        kit.sounds();
        k.press_heat();
        EXPECT_EQ(kit.status(), c.status);
        EXPECT_EQ(k.step, Step::SELECT);
        EXPECT_EQ(k.selected, c.chosen);
        EXPECT_FALSE(kit.w("heat_bar").visible());
        EXPECT_FALSE(kit.sizzle().has_value());
        EXPECT_TRUE(kit.sounds().empty());
    }
}

// "出锅" counts where the bar stood when the press went down: holding it, however long,
// and letting go anywhere change nothing. With the 2 s bar, 0.2 s of holding is a tenth
// of the bar, enough to carry a press inside the window past its upper edge.
TEST_F(KitchenTest, StopIsJudgedWhereTheBarStoodWhenThePressWentDown) {
    // Away releases over the panel's title, which for an ordinary button would cancel the click.
    // Here it must make no difference, since the verdict has already been given when the press
    // went down.
    enum class Let { Over, Away };
    struct Case {
        const char* what;
        int edge;          // -1 lower, +1 upper
        double offset;     // from that edge
        double hold;       // seconds between press and release
        bool touch;
        Let let;
        const char* quality;
    } cases[] = {
        {"inside the upper edge, held past it", +1, -0.01, 0.2, false, Let::Over, "perfect"},
        {"exactly the upper edge, held", +1, 0, 0.2, false, Let::Over, "perfect"},
        {"just past the upper edge, a quick click", +1, 0.002, 0, false, Let::Over, "burnt"},
        {"just below the lower edge, held into the window", -1, -0.002, 0.2, false, Let::Over, "ok"},
        {"exactly the lower edge by touch, held", -1, 0, 0.3, true, Let::Over, "perfect"},
        {"inside, let go off the button", +1, -0.01, 0.2, false, Let::Away, "perfect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit.cook_to(Step::HEAT);
        kit.frame();
        // The progress is set after the frame above, so no time passes between this value and the
        // press, and an offset of 0 really is the edge.
        const double at = (c.edge < 0 ? k.heat_zone.first : k.heat_zone.second) + c.offset;
        k.heat_progress = at;
        // Both points are taken before the press, while the layout is settled, and the release
        // uses the same coordinates even though the step has changed meanwhile.
        const Vec2 p = test_support::centre(kit.action("stop_button"));
        const Vec2 away = test_support::centre(kit.w("title"));
        if (c.touch) kit.h.tree.touch_press(p);
        else kit.h.tree.press(p);
        EXPECT_EQ(k.step, Step::PLATE) << "judged at the press";
        EXPECT_EQ(k.heat_quality, c.quality);
        EXPECT_FALSE(kit.sizzle().has_value());

        // While the press is held the frames go on. From 0.74 another 0.2 s would carry the bar to
        // 0.84, past 0.75 and into burnt, so a judgement made at the release would fail the first
        // row.
        kit.run(c.hold);
        const Vec2 up = c.let == Let::Over ? p : away;
        if (c.touch) kit.h.tree.touch_release(up);
        else kit.h.tree.release(up);
        kit.frame();
        EXPECT_EQ(k.heat_quality, c.quality) << "the release changes nothing";
        EXPECT_EQ(k.heat_progress, at);
        EXPECT_FLOAT_EQ(kit.w<Bar>("heat_bar").ratio, static_cast<float>(at)) << "the bar shows where it was stopped";
        EXPECT_EQ(k.step, Step::PLATE);
        // The release lands after the step has moved on to plating; it must not count as a press
        // of its own and plate the dish.
        EXPECT_EQ(kit.plated, 0);
    }
}

// The line shown at the stop is the dish's whole judgement: a perfect heat with a
// forgotten or extra ingredient promises no surcharge, and the notes say why in red.
TEST_F(KitchenTest, StopShowsTheWholeJudgementWithItsNotes) {
    // The two lines share a perfect heat and differ in the dish. A spoilt dish loses the promise
    // of a higher price, the green colour and the success sound together, so the player is not
    // told of money that the serving will not pay.
    const char* perfect_line = "火候完美！售价 +20%";
    const char* spoilt_line = "火候正好，可惜菜没做对，不加价";
    struct Case {
        const char* what;
        Ids chosen;
        double progress;   // 0: the window's middle
        const char* line;
        bool green;
        const char* notes;
        const char* quality;
        const char* second_sound;
    } cases[] = {
        {"the recipe", {"rice", "egg"}, 0, perfect_line, true, "", "perfect", "success"},
        {"with an optional one", {"rice", "egg", "scallion"}, 0, perfect_line, true, "", "perfect", "success"},
        {"egg forgotten", {"rice"}, 0, spoilt_line, false, "少了：鸡蛋", "ok", "click"},
        {"beef added", {"rice", "egg", "beef"}, 0, spoilt_line, false, "多了：牛肉", "ok", "click"},
        {"both faults", {"beef", "rice"}, 0, spoilt_line, false, "少了：鸡蛋\u3000多了：牛肉", "ok", "click"},
        {"egg forgotten and burnt", {"rice"}, 0.95, "火候过了，有点焦……（可以倒掉重做）", false, "少了：鸡蛋", "burnt", "click"},
        {"raw but complete", {"rice", "egg"}, 0.1, "有点生，凑合吃吧（可以倒掉重做）", false, "", "ok", "click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        k.start_order(Kitchen::order("egg_rice"));
        for (auto& id : c.chosen) k.press_ingredient(id);
        k.press_cut();
        k.press_heat();
        ASSERT_EQ(k.step, Step::HEAT);
        kit.sounds();
        // A progress of 0 stands for the middle of the window here, so this table cannot ask for
        // an unheated dish; that case belongs to the edge test above.
        k.heat_progress = c.progress > 0 ? c.progress : (k.heat_zone.first + k.heat_zone.second) / 2;
        k.press_stop();

        auto& line = kit.w<Label>("quality_line");
        EXPECT_EQ(line.text(), c.line);
        EXPECT_EQ(k.last_quality_text, c.line);
        EXPECT_EQ(line.color(), c.green ? UiKit::C_GREEN : UiKit::C_TEXT_DIM);
        auto& notes = kit.w<Label>("notes_line");
        // An empty string in the table means that the notes line must be hidden, not shown without
        // text. Where there are notes, missing ingredients come before extra ones, whatever the
        // order of choosing, as the row with beef and rice shows.
        EXPECT_EQ(notes.visible(), *c.notes != '\0');
        if (*c.notes) {
            EXPECT_EQ(notes.text(), c.notes);
            // a warning red that reads on the kitchen's floor: the line's far end is floor
            kit.frame();
            const Color floor = kit.h.pixel(154 + 336, 230 + 11);
            EXPECT_GT(notes.color().r, std::max(notes.color().g, notes.color().b));
            // 4.5 is the contrast WCAG asks of normal text at level AA. The floor's colour is read
            // from the drawn screen, so a change of the background is caught as well as a change
            // of the text.
            EXPECT_GE(contrast_ratio(notes.color(), floor), 4.5);
        }
        EXPECT_EQ(kit.sounds(), (Sounds{{"wok", 0.0}, {c.second_sound, 0.0}}));

        k.press_plate();
        // The dish is carried through to the end so that the line shown at the stop can be
        // compared with the record that is actually served; both must come from the same
        // judgement.
        k.press_serve();
        ASSERT_FALSE(kit.served.empty());
        EXPECT_EQ(rec::text(kit.served.back(), "quality"), c.quality) << "the line told the truth";
        k.abort_order();
        EXPECT_FALSE(notes.visible());
    }
}

// A press that cannot act says why in the status line and changes nothing else; the
// guard texts of "下锅" are what its disabled button answers.
TEST_F(KitchenTest, ARefusedPressSaysWhy) {
    // The button field takes either an action's node name or an ingredient id, and the chosen list
    // applies to rows that start in SELECT, because from HEAT on the recipe is already in and the
    // basket is shut.
    struct Case {
        const char* what;
        Step step;
        const char* dish;
        Ids chosen;           // in SELECT, before the press
        const char* button;   // an action, or an ingredient id for the basket
        const char* status;
    } cases[] = {
        {"cut, no order", Step::IDLE, "egg_rice", {}, "cut_button", "还没有订单，等客人点单～"},
        {"discard, no order", Step::IDLE, "egg_rice", {}, "discard_button", "锅里是空的，没什么可倒～"},
        {"heat, nothing chosen", Step::SELECT, "tomato_egg", {}, "heat_button", "先点几样食材再下锅～"},
        {"heat, cuts outstanding", Step::SELECT, "tomato_egg", {"tomato"}, "heat_button", "先点【切菜】把它切好～"},
        {"cut, nothing chosen", Step::SELECT, "tomato_egg", {}, "cut_button", "先点几样食材再切～"},
        {"cut, a dish without cuts", Step::SELECT, "noodle_soup", {"noodles"}, "cut_button", "这道菜不用切～"},
        {"stop before heating", Step::SELECT, "egg_rice", {}, "stop_button", "还没下锅呢～"},
        {"plate before heating", Step::SELECT, "egg_rice", {}, "plate_button", "先下锅做好，再装盘～"},
        {"plate while heating", Step::HEAT, "egg_rice", {}, "plate_button", "还在火上，先点【出锅】～"},
        {"heat while heating", Step::HEAT, "egg_rice", {}, "heat_button", "已经在火上了，盯住火候条～"},
        {"serve before plating", Step::PLATE, "egg_rice", {}, "serve_button", "先点【装盘】再上菜～"},
        {"stop once plated", Step::READY, "egg_rice", {}, "stop_button", "已经出锅了～"},
        {"plate once plated", Step::READY, "egg_rice", {}, "plate_button", "已经装好盘了，点【上菜】～"},
        {"basket, no order", Step::IDLE, "egg_rice", {}, "rice", "还没有订单，等客人点单～"},
        {"basket while heating", Step::HEAT, "egg_rice", {}, "soy_sauce", "正在火上，换不了食材～"},
        {"basket once cooked", Step::PLATE, "egg_rice", {}, "rice", "菜已出锅，要换食材先点【倒掉】～"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit.cook_to(c.step, c.dish);
        for (auto& id : c.chosen) k.press_ingredient(id);
        kit.frame();
        kit.sounds();
        // The tuple is taken after the setup and leaves the status out, since that is the one
        // thing the press is meant to change.
        const auto before = std::make_tuple(k.step, k.selected, k.cut_count, k.heat_progress, k.heat_quality);
        // Action nodes all end in "_button" and no ingredient id in the table does, so the text
        // itself tells which lookup to use.
        const bool action = std::string(c.button).find("_button") != std::string::npos;
        Button& b = action ? kit.action(c.button) : kit.ingredient(c.button);
        // The press has to land on a disabled button, as that is where the answer comes from. If
        // the button were enabled, the click would perform the action and the row would test
        // something else.
        ASSERT_TRUE(b.disabled());
        kit.click(b);
        EXPECT_EQ(kit.status(), c.status);
        EXPECT_EQ(std::make_tuple(k.step, k.selected, k.cut_count, k.heat_progress, k.heat_quality), before);
        EXPECT_TRUE(kit.sounds().empty());
    }
    // an empty wok has nothing to throw away: the press says so and keeps the cuts' state
    kit.cook_to(Step::SELECT);
    kit.sounds();
    // This case stands outside the table because the discard button is enabled while choosing,
    // even with an empty wok, so it would fail the check for a disabled button. Here press_discard
    // itself gives the refusal.
    kit.click(kit.action("discard_button"));
    EXPECT_EQ(kit.status(), "锅里是空的，没什么可倒～");
    EXPECT_TRUE(kit.sounds().empty());
    EXPECT_EQ(k.step, Step::SELECT);
}

// A refusal stands over the step's guide for a while; the guide comes back after it, or
// at once when the player picks an ingredient.
TEST_F(KitchenTest, TheStepsGuideComesBackAfterARefusal) {
    const std::string choose = "① 点食材篮选料\n② 需要切的先点【切菜】\n③ 再点【下锅】";
    kit.cook_to(Step::SELECT);
    ASSERT_EQ(kit.status(), choose);
    kit.click(kit.action("heat_button"));
    EXPECT_EQ(kit.status(), "先点几样食材再下锅～");
    // Half the time is checked, then a whole REFUSAL_SECONDS more, so the guide is looked for at
    // one and a half times the limit and the exact frame of the change does not matter.
    kit.run(KitchenPanel::REFUSAL_SECONDS * 0.5);
    EXPECT_EQ(kit.status(), "先点几样食材再下锅～") << "long enough to be read";
    kit.run(KitchenPanel::REFUSAL_SECONDS);
    EXPECT_EQ(kit.status(), choose);

    kit.click(kit.action("plate_button"));
    EXPECT_EQ(kit.status(), "先下锅做好，再装盘～");
    // This happens well before the refusal would run out, so the guide must have been brought back
    // by the choice and not by time.
    kit.click(kit.ingredient("rice"));
    EXPECT_EQ(kit.status(), choose) << "the player is on with the dish";

    kit.cook_to(Step::PLATE);
    kit.click(kit.ingredient("rice"));
    EXPECT_EQ(kit.status(), "菜已出锅，要换食材先点【倒掉】～");
    // The guide that returns belongs to the step the dish is in now, here plating, and not to the
    // text that was current when the order opened.
    kit.run(KitchenPanel::REFUSAL_SECONDS + 0.5);
    EXPECT_EQ(kit.status(), "⑤ 点【装盘】");
}

// Shut, the basket looks shut: names and pictures fade, and what is in the wok keeps
// a faded gold edge so the player still sees what went in.
TEST_F(KitchenTest, ShutBasketLooksShut) {
    kit.cook_to(Step::HEAT);
    kit.frame();
    // The table of button text colours is indexed by look, so the names are compared with what any
    // disabled button uses instead of a colour repeated here.
    const Color dim_text = UiKit::BUTTON_TEXT[static_cast<int>(ButtonLook::Disabled)];
    struct Part {
        const char* id;
        bool chosen;
    };
    for (Part p : {Part{"egg", true}, Part{"tomato", false}, Part{"rice", true}}) {
        SCOPED_TRACE(p.id);
        Button& b = kit.ingredient(p.id);
        EXPECT_EQ(b.look(), ButtonLook::Disabled);
        EXPECT_EQ(b.style(ButtonLook::Disabled).border, p.chosen ? Color::hex("#8A7040") : Color::hex("#4A3A2A"));
        EXPECT_EQ(dynamic_cast<Label*>(b.find_child("name", false))->color(), dim_text);
        for (const char* part : {"icon", "block"}) {
            // An ingredient has a block only where its picture is absent, so each part is checked
            // if it is found. Rice shows its picture, egg and tomato their colour.
            if (auto* c = dynamic_cast<Control*>(b.find_child(part, false))) {
                EXPECT_FLOAT_EQ(c->opacity(), 0.45f) << part;
            }
        }
    }
    k.press_discard();
    // The button is looked up again after the dish was thrown away, so the check holds whether the
    // panel restyled the old button or built a new one. The block below is used without a null
    // check, which relies on egg having no picture in the fixture folder.
    Button& egg = kit.ingredient("egg");
    EXPECT_EQ(dynamic_cast<Label*>(egg.find_child("name", false))->color(), UiKit::C_TEXT);
    EXPECT_FLOAT_EQ(dynamic_cast<Control*>(egg.find_child("block", false))->opacity(), 1.0f);
}

// ---------------------------------------------------------------- discarding and resetting

TEST_F(KitchenTest, DiscardFromAnyCookingStepStartsTheDishOver) {
    for (Step from : {Step::SELECT, Step::HEAT, Step::PLATE, Step::READY}) {
        SCOPED_TRACE("from step " + std::to_string(static_cast<int>(from)));
        // Stove 2 gives a window of 0.40 to 0.80 and 1.0 s, unlike the defaults, so the later
        // comparison would notice if discarding fell back to them.
        kit.fx.state.equipment["stove"] = 2;
        kit.cook_to(from);
        // cook_to leaves SELECT with an empty wok, and discarding that is refused, so one
        // ingredient is put in first.
        if (from == Step::SELECT) k.press_ingredient("rice");
        kit.sounds();
        // These are copies, taken before the press, because discarding must clear the cooking
        // state and yet leave the order, its dish, the window and the time as they were.
        const Record order = k.order, dish = k.dish;
        const auto zone = k.heat_zone;
        const double heat_time = k.heat_time;

        if (from == Step::READY) {
            // a finished dish asks first, and a double click does not answer for the player
            kit.click(kit.action("discard_button"));
            EXPECT_EQ(k.step, Step::READY);
            EXPECT_EQ(kit.status(), "再点一次【倒掉】，这盘菜就扔了");
            EXPECT_TRUE(kit.sounds().empty());
            // The 2 marks this as the second click of a double click. It must not count as the
            // confirmation, or a quick double press would throw a finished dish away unasked; the
            // single click that follows does confirm.
            kit.h.tree.click(test_support::centre(kit.action("discard_button")), 2);
            EXPECT_EQ(k.step, Step::READY) << "the second click of a double click";
        }
        kit.click(kit.action("discard_button"));
        EXPECT_EQ(k.step, Step::SELECT);
        EXPECT_TRUE(k.selected.empty());
        EXPECT_EQ(k.cut_count, 0);
        EXPECT_EQ(k.heat_progress, 0.0);
        EXPECT_EQ(k.heat_quality, "");
        EXPECT_EQ(k.last_quality_text, "");
        EXPECT_FALSE(kit.w("heat_bar").visible());
        EXPECT_FALSE(kit.w("heat_hint").visible());
        EXPECT_FALSE(kit.w("quality_line").visible());
        EXPECT_FALSE(kit.w("notes_line").visible());
        // egg_rice has no cost in the catalogue, so the text names no amount; a dish with a cost
        // gets the longer text checked in the charging test.
        EXPECT_EQ(kit.status(), "倒掉了，重做一份。\n① 点食材篮选料");
        EXPECT_FALSE(kit.sizzle().has_value());
        EXPECT_EQ(kit.sounds(), (Sounds{{"error", 0.0}}));
        EXPECT_EQ(k.order, order);
        EXPECT_EQ(k.dish, dish);
        EXPECT_EQ(k.heat_zone, zone);
        EXPECT_EQ(k.heat_time, heat_time);
        EXPECT_EQ(kit.action("cut_button").text(), "切菜 0/1") << "the cuts must be made again";
        for (auto& [id, b] : k.ingredient_buttons) EXPECT_FALSE(b->disabled()) << id;

        // a waiter coming back for a thrown-away dish serves nothing
        k.press_serve();
        EXPECT_TRUE(kit.served.empty());
    }
}

// What went into the wok is paid for: its share of the dish's ingredient cost goes to
// the day, floats over the station and is named in the status.
TEST_F(KitchenTest, ThrowingAwayChargesWhatWasPutIn) {
    // The charge is the cost times the share of the recipe put in, times the day's factor. For
    // dear_stew with its cost of 30 and two required ingredients, one gives 15 and both 30; garlic
    // as a third is held at 30, and a factor of 1.5 makes 45.
    struct Case {
        const char* what;
        Ids put_in;
        Step from;
        double cost_mult;
        rec::Whole charged;
    };
    const Case cases[] = {
        {"half the recipe", {"potato"}, Step::SELECT, 1.0, 15},
        {"the whole recipe, cooked", {"potato", "pork"}, Step::PLATE, 1.0, 30},
        {"more than the recipe costs no more", {"potato", "pork", "garlic"}, Step::SELECT, 1.0, 30},
        {"on a dear day", {"potato", "pork"}, Step::SELECT, 1.5, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The day starts with 7 already booked, so the sum afterwards shows that the charge is
        // added to the day's cost and does not replace it.
        kit.fx.state.day_cost = 7;
        kit.fx.state.day_effects.cost_mult = c.cost_mult;
        k.start_order(Kitchen::order("dear_stew"));
        for (const auto& id : c.put_in) k.press_ingredient(id);
        if (c.from == Step::PLATE) {
            k.press_heat();
            // dear_stew asks for no cuts, so it goes straight on the stove, and 0.6 lies in the
            // default window. Stopping changes nothing about the price: a cooked dish costs what
            // its ingredients cost raw.
            k.run_heat_to(0.6);
            k.press_stop();
            ASSERT_EQ(k.step, Step::PLATE);
        }
        // The method is called directly and acts at once, since only a plated dish in READY asks
        // for a second press.
        k.press_discard();
        EXPECT_EQ(k.last_discard_cost, c.charged);
        EXPECT_EQ(kit.fx.state.day_cost, 7 + c.charged);
        EXPECT_EQ(kit.status(), "倒掉了，食材成本 " + std::to_string(c.charged) + "，重做一份。\n① 点食材篮选料");
    }
    // an empty wok is refused and costs nothing
    kit.fx.state.day_cost = 0;
    k.start_order(Kitchen::order("dear_stew"));
    k.press_discard();
    EXPECT_EQ(kit.fx.state.day_cost, 0);
    EXPECT_EQ(kit.status(), "锅里是空的，没什么可倒～");
}

TEST_F(KitchenTest, AbortClearsTheOrderAndKeepsTheLastWindow) {
    // With stove 2 the window starts at 0.40 and the time is 1.0 s. The defaults would be 0.45 and
    // 2.0 s, so the checks below can tell a kept window from a reset one.
    kit.fx.state.equipment["stove"] = 2;
    kit.cook_to(Step::HEAT);
    kit.frame();
    k.abort_order();
    kit.frame();

    EXPECT_EQ(k.step, Step::IDLE);
    EXPECT_TRUE(rec::is_empty(k.order));
    EXPECT_TRUE(rec::is_empty(k.dish));
    EXPECT_TRUE(k.selected.empty());
    EXPECT_EQ(k.cut_needed, 0);
    EXPECT_EQ(k.cut_count, 0);
    EXPECT_EQ(k.heat_progress, 0.0);
    EXPECT_EQ(k.method, "炒");
    EXPECT_NEAR(k.heat_zone.first, 0.40, 1e-9) << "the window is set afresh by the next order only";
    EXPECT_NEAR(k.heat_time, 1.0, 1e-9);
    EXPECT_FALSE(kit.sizzle().has_value());

    EXPECT_EQ(kit.w<Label>("order_name").text(), "等待接单");
    EXPECT_EQ(kit.w<Label>("order_note").text(), "");
    EXPECT_EQ(kit.w<Label>("order_needs").text(), "");
    EXPECT_FALSE(kit.w("dish_icon").visible());
    EXPECT_FALSE(kit.w("dish_placeholder").visible());
    for (const char* hidden : {"patience_label", "patience_bar", "heat_bar", "heat_hint", "quality_line"})
        EXPECT_FALSE(kit.w(hidden).visible()) << hidden;
    EXPECT_EQ(kit.status(), "等顾客点单……");
    // Abandoning the order puts the plain wok back at the station, as a single child; a leftover
    // placeholder or an old picture would make the count differ.
    auto station = live_children(kit.w("station"));
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(dynamic_cast<TextureRect&>(*station[0]).image(), UiKit::texture(WOK_PICTURE));
    for (const char* b : {"cut_button", "heat_button", "stop_button", "plate_button", "serve_button", "discard_button"})
        EXPECT_TRUE(kit.action(b).disabled()) << b;
    for (auto& [id, b] : k.ingredient_buttons) EXPECT_TRUE(b->disabled()) << id;
}

// The shortcut returns the record instead of raising served, makes no sound and leaves the display
// alone, so a caller has to pass the result on itself. Without a dish record, either because no
// order is open or because the catalogue lacks the id, it returns an empty record.
TEST_F(KitchenTest, DebugAutoServeCooksTheRecipeSilently) {
    EXPECT_TRUE(rec::is_empty(k.debug_auto_serve())) << "no dish record";
    k.start_order(Kitchen::order("nope"));
    EXPECT_TRUE(rec::is_empty(k.debug_auto_serve("burnt"))) << "the catalogue lacks the dish";

    // A quality given by name is taken over as it is, and an empty string means none was asked for
    // and gives "perfect".
    for (const char* forced : {"burnt", ""}) {
        SCOPED_TRACE(forced);
        k.start_order(Kitchen::order("potato_pork"));
        // A wrong ingredient is chosen beforehand to show that the shortcut replaces the choice
        // with the recipe; added to it, tomato would turn up among the extras.
        k.press_ingredient("tomato");
        kit.sounds();
        const std::string status = kit.status();
        Record r = k.debug_auto_serve(forced);
        EXPECT_EQ(rec::text(r, "quality"), *forced ? forced : "perfect");
        EXPECT_TRUE(rec::list(r, "missing").empty());
        EXPECT_TRUE(rec::list(r, "extras").empty());
        EXPECT_EQ(rec::text_list(rec::list(r, "added")), (Ids{"potato", "pork", "garlic"}));
        EXPECT_EQ(k.selected, (Ids{"potato", "pork", "garlic"}));
        EXPECT_EQ(k.cut_count, 3);
        EXPECT_EQ(k.step, Step::IDLE);
        EXPECT_TRUE(kit.sounds().empty());
        EXPECT_TRUE(kit.served.empty());
        EXPECT_EQ(kit.status(), status) << "the display is left alone";
    }
}

TEST_F(KitchenTest, PatienceBarColourFollowsTheRatio) {
    // The rows pin both limits from either side: 0.5 is already orange and 0.25 already red, so
    // green and orange each need more than their limit. The bar's length is held between 0 and 1,
    // and a ratio that is not a number is shown as an empty red bar.
    struct Case {
        double ratio;
        Color fill;
        float shown;
    } cases[] = {
        {1.0, UiKit::C_GREEN, 1.0f},  {0.51, UiKit::C_GREEN, 0.51f}, {0.5, UiKit::C_ORANGE, 0.5f},
        {0.26, UiKit::C_ORANGE, 0.26f}, {0.25, UiKit::C_RED, 0.25f},  {0.0, UiKit::C_RED, 0.0f},
        {1.7, UiKit::C_GREEN, 1.0f},  {-0.3, UiKit::C_RED, 0.0f},   {NAN, UiKit::C_RED, 0.0f},
    };
    k.start_order(Kitchen::order("egg_rice"));
    auto& bar = kit.w<Bar>("patience_bar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        k.set_patience(c.ratio);
        EXPECT_EQ(bar.fill_color, c.fill);
        EXPECT_FLOAT_EQ(bar.ratio, c.shown);
    }
}

// ---------------------------------------------------------------- the basket

TEST_F(KitchenTest, TabsComeWithTheSixteenthIngredient) {
    // When the tabs appear the basket starts 26 px lower and is 26 px shorter, 332 + 206 = 358 +
    // 180 = 538, so its lower end stays and nothing below has to move.
    struct Case {
        const char* what;
        const char* dish;   // nullptr: no order
        bool tabs;
        Vec2 pos, size;
        const char* hint;
        std::size_t buttons;
    } cases[] = {
        {"15 from the unlocked dishes", nullptr, false, {10, 332}, {492, 206}, "食材篮（随等级解锁；滚轮或手指上下滑）", 14},
        {"an unlocked dish adds nothing", "egg_rice", false, {10, 332}, {492, 206}, "食材篮（随等级解锁；滚轮或手指上下滑）", 14},
        {"a locked dish on order adds the 16th", "spicy_fish", true, {10, 358}, {492, 180},
         "食材篮（按分类筛选；滚轮或手指上下滑）", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ordering a locked dish is enough to widen the pool, since the ingredients of the current
        // order are added to those of the unlocked dishes; aborting takes it back to idle.
        if (c.dish) k.start_order(Kitchen::order(c.dish));
        else k.abort_order();
        kit.frame();
        EXPECT_EQ(kit.w("tab_row").visible(), c.tabs);
        EXPECT_EQ(kit.w("basket").position(), c.pos);
        EXPECT_EQ(kit.w("basket").size(), c.size);
        EXPECT_EQ(kit.w<Label>("basket_hint").text(), c.hint);
        EXPECT_EQ(k.ingredient_buttons.size(), c.buttons) << "ghost has no button";
        EXPECT_EQ(k.ingredient_buttons.count("ghost"), 0u);
        EXPECT_EQ(k.ingredient_buttons.count("beef"), 0u) << "in no recipe";
    }
    Ids texts;
    // The texts are read in the order of ING_CATEGORIES, since the map would give them sorted by
    // key. The total of 16 counts ghost, which has no button, while the four categories add up to
    // 15; tofu, without a category, is counted under 素菜.
    for (std::string_view cat : KitchenPanel::ING_CATEGORIES) texts.push_back(k.category_buttons.at(std::string(cat))->text());
    EXPECT_EQ(texts, (Ids{"全部(16)", "主食(3)", "素菜(5)", "荤菜(3)", "调味(4)"}));
}

TEST_F(KitchenTest, TabsFilterTheBasketByCategory) {
    // The unlocked list is changed behind the panel's back, so the pool has to be refreshed by
    // hand here. Tests that open an order afterwards can leave this out, because start_order
    // brings the pool up to date.
    kit.fx.state.unlocked.push_back("spicy_fish");
    k.refresh_ingredient_pool();
    kit.frame();
    ASSERT_TRUE(kit.w("tab_row").visible());
    kit.sounds();
    // The counts are taken before any tab is pressed and compared after each one, in the map's
    // order both times. They describe the whole pool and must not shrink to what the current tab
    // shows.
    const Ids counts_before = [&] {
        Ids t;
        for (auto& [cat, b] : k.category_buttons) t.push_back(b->text());
        return t;
    }();
    struct Case {
        const char* tab;
        Ids ids;   // sorted, as the map holds them
    } cases[] = {
        {"主食", {"flour", "noodles", "rice"}},
        {"素菜", {"garlic", "potato", "scallion", "tofu", "tomato"}},   // tofu has no category
        {"调味", {"chili", "soy_sauce", "sugar", "vinegar"}},
        {"全部", {"chili", "egg", "fish", "flour", "garlic", "noodles", "pork", "potato", "rice", "scallion",
                  "soy_sauce", "sugar", "tofu", "tomato", "vinegar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // The tab is looked up at each turn of the loop instead of being held across the presses,
        // and the frame after it lets the basket settle before its buttons are read.
        kit.click(*k.category_buttons.at(c.tab));
        kit.frame();
        EXPECT_EQ(k.active_category, c.tab);
        EXPECT_EQ(kit.basket_ids(), c.ids);
        EXPECT_EQ(kit.sounds(), (Sounds{{"click", 0.0}}));
        for (auto& [cat, b] : k.category_buttons) {
            const bool chosen = cat == c.tab;
            const StyleBox& s = b->style(ButtonLook::Normal);
            EXPECT_EQ(s.bg, Color::hex(chosen ? "#5C4030" : "#3B2A1E")) << cat;
            EXPECT_EQ(s.border, chosen ? UiKit::C_GOLD : Color::hex("#5A4530")) << cat;
            EXPECT_EQ(s.border_width, chosen ? 2.0f : 1.0f) << cat;
            EXPECT_EQ(b->text_color(ButtonLook::Normal), chosen ? UiKit::C_GOLD_LIGHT : UiKit::C_TEXT) << cat;
        }
        Ids counts;
        for (auto& [cat, b] : k.category_buttons) counts.push_back(b->text());
        EXPECT_EQ(counts, counts_before) << "counts do not follow the choice";
    }
}

TEST_F(KitchenTest, ChoiceHiddenByATabStaysChosenAndIsServed) {
    // The extra dish brings the tabs, and start_order then refreshes the pool, so the category
    // presses below have something to filter.
    kit.fx.state.unlocked.push_back("spicy_fish");
    k.start_order(Kitchen::order("egg_rice"));
    k.press_ingredient("egg");
    k.press_ingredient("rice");
    k.press_category("主食");
    EXPECT_EQ(k.ingredient_buttons.count("egg"), 0u);
    // A chosen button differs in three places at once, background, border and name colour, and all
    // three must agree. The button is fetched anew on each call, because a tab change drops
    // buttons from the map and brings others in.
    auto chosen_look = [&](const char* id) {
        Button& b = kit.ingredient(id);
        auto* name = dynamic_cast<Label*>(b.find_child("name", false));
        return b.style(ButtonLook::Normal).bg == Color::hex("#5C4030") &&
               b.style(ButtonLook::Normal).border == UiKit::C_GOLD && name && name->color() == UiKit::C_GOLD_LIGHT;
    };
    EXPECT_TRUE(chosen_look("rice"));
    EXPECT_FALSE(chosen_look("noodles"));
    EXPECT_EQ(k.selected, (Ids{"egg", "rice"}));
    k.press_category("全部");
    EXPECT_TRUE(chosen_look("egg"));
    EXPECT_TRUE(chosen_look("rice"));

    // The dish is cooked and served while rice is filtered out of the basket. The served list
    // still holds both in the order they were chosen, which shows that the judgement reads the
    // choice and not the visible buttons.
    k.press_category("荤菜");
    k.press_cut();
    k.press_heat();
    k.heat_progress = 0.6;
    k.press_stop();
    k.press_plate();
    k.press_serve();
    ASSERT_EQ(kit.served.size(), 1u);
    EXPECT_EQ(rec::text_list(rec::list(kit.served[0], "added")), (Ids{"egg", "rice"}));
    EXPECT_EQ(rec::text(kit.served[0], "quality"), "perfect");
}

// Tabs keep working while a dish heats, so the buttons they bring in have to come up disabled;
// otherwise changing the tab would be a way to alter the wok's content.
TEST_F(KitchenTest, SwitchingTabsWhileHeatingKeepsTheBasketShut) {
    kit.fx.state.unlocked.push_back("spicy_fish");
    kit.cook_to(Step::HEAT);
    for (const char* tab : {"主食", "荤菜", "全部"}) {
        k.press_category(tab);
        // An empty basket would let the loop below pass without checking anything.
        ASSERT_FALSE(k.ingredient_buttons.empty());
        for (auto& [id, b] : k.ingredient_buttons) EXPECT_TRUE(b->disabled()) << tab << " " << id;
    }
    EXPECT_EQ(k.step, Step::HEAT);
}

TEST_F(KitchenTest, ShrunkenPoolDropsTheTabsAndWhatLeftIt) {
    kit.fx.state.unlocked.push_back("spicy_fish");
    k.start_order(Kitchen::order("egg_rice"));
    // The category is set and then left again, so the test ends on 全部 with choices made under two
    // tabs, in an order that neither the catalogue nor the map would produce.
    k.press_category("调味");
    k.press_ingredient("chili");
    k.press_ingredient("soy_sauce");
    k.press_category("全部");
    k.press_ingredient("rice");
    ASSERT_EQ(k.selected, (Ids{"chili", "soy_sauce", "rice"}));

    // The new game takes spicy_fish off the unlocked list while the egg_rice order stays open.
    // With the refresh the pool falls from 16 to 15, the tabs go, and chili has to leave the
    // choice because it could no longer be seen or taken out.
    kit.fx.state.new_game();   // back to the 15 of level 1
    k.refresh_ingredient_pool();
    kit.frame();
    EXPECT_FALSE(kit.w("tab_row").visible());
    EXPECT_EQ(k.active_category, "全部");
    EXPECT_EQ(k.ingredient_buttons.size(), 14u);
    EXPECT_EQ(k.selected, (Ids{"soy_sauce", "rice"})) << "chili left the pool, the order of the rest stays";
}

TEST_F(KitchenTest, IngredientButtonsShowChoiceStepAndPicture) {
    k.start_order(Kitchen::order("egg_rice"));
    k.press_ingredient("egg");
    kit.frame();
    struct Look {
        ButtonLook look;
        const char* bg;
        Color border;
    };
    Button& egg = kit.ingredient("egg");
    Button& tomato = kit.ingredient("tomato");
    // These looks belong to the chosen egg: it keeps a gold edge under the pointer and while
    // pressed, so the choice can be seen in each of them.
    for (const Look& l : {Look{ButtonLook::Hover, "#6E4E39", UiKit::C_GOLD},
                          Look{ButtonLook::Pressed, "#4A3323", UiKit::C_GOLD_LIGHT}}) {
        EXPECT_EQ(egg.style(l.look).bg, Color::hex(l.bg));
        EXPECT_EQ(egg.style(l.look).border, l.border);
    }
    EXPECT_EQ(tomato.style(ButtonLook::Disabled).bg, Color::hex("#2F241C"));
    EXPECT_EQ(tomato.style(ButtonLook::Disabled).border, Color::hex("#4A3A2A"));
    EXPECT_EQ(egg.style(ButtonLook::Normal).bg, Color::hex("#5C4030"));
    EXPECT_EQ(tomato.style(ButtonLook::Normal).bg, Color::hex("#3B2A1E"));
    EXPECT_EQ(tomato.style(ButtonLook::Normal).border, Color::hex("#5A4530"));
    for (ButtonLook l : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
        EXPECT_EQ(egg.style(l).radius[0], 8.0f);
        EXPECT_EQ(egg.style(l).border_width, 2.0f);
    }
    EXPECT_GE(egg.size().x, 92.0f);
    EXPECT_GE(egg.size().y, 62.0f);
    EXPECT_FALSE(egg.disabled());

    // An ingredient has either a picture or a colour block. A colour that does not parse and one
    // that is absent both end in the same brown, so a faulty entry still gets a visible block.
    struct Content {
        const char* id;
        const char* name;
        std::optional<Color> block;   // nullopt: the icon picture is there
    } contents[] = {
        {"rice", "米饭", std::nullopt},
        {"tomato", "番茄", Color::hex("#E0402E")},
        {"tofu", "豆腐", Color::hex("#8A6A45")},     // a colour that does not parse
        {"garlic", "蒜", Color::hex("#8A6A45")},     // no colour at all
    };
    for (const auto& c : contents) {
        SCOPED_TRACE(c.id);
        Button& b = kit.ingredient(c.id);
        auto* icon = dynamic_cast<TextureRect*>(b.find_child("icon", false));
        auto* block = dynamic_cast<ColorRect*>(b.find_child("block", false));
        auto* name = dynamic_cast<Label*>(b.find_child("name", false));
        ASSERT_TRUE(icon && name);
        EXPECT_EQ(name->text(), c.name);
        EXPECT_EQ(icon->has_image(), !c.block.has_value());
        ASSERT_EQ(block != nullptr, c.block.has_value());
        if (block) {
            EXPECT_EQ(block->color(), *c.block);
            // The block shares its centre with the icon's square: 34 + 12 = 28 + 18 = 46 across
            // and 9 + 12 = 3 + 18 = 21 down.
            EXPECT_EQ(block->rect(), Rect2(34, 9, 24, 24));
        }
        EXPECT_EQ(icon->rect(), Rect2(28, 3, 36, 36));
    }

    // a press anywhere on the button, the name included, reaches it
    Button& pork = kit.ingredient("pork");
    kit.h.tree.layout();
    // The point is local to the button, in its lower part where the name stands, below the icon
    // that ends at 39. If the label caught the pointer itself, pork would not be chosen.
    kit.h.tree.click(pork.to_global({46, 51}));
    EXPECT_EQ(k.selected, (Ids{"egg", "pork"}));
}

// ---------------------------------------------------------------- order card and station

TEST_F(KitchenTest, OrderCardShowsNameNoteAndRecipe) {
    // The name comes from the order or else from the catalogue, and the method is added in
    // brackets. An empty note gives no line at all, a recipe without optional ingredients ends
    // after the required ones, and an id unknown to the catalogue, ghost, is shown as it is.
    struct Case {
        Record order;
        const char* name;
        const char* note;
        const char* needs;
        bool icon;
    } cases[] = {
        {Kitchen::order("tomato_egg", "番茄炒蛋", "不要葱"), "番茄炒蛋（炒）", "备注：不要葱",
         "需要：番茄、鸡蛋\u3000可选：白糖", false},
        {Kitchen::order("noodle_soup", "阳春面"), "阳春面（煮）", "", "需要：面条、葱", false},
        {Kitchen::order("tofu_soup"), "豆腐汤（煮）", "", "需要：豆腐\u3000可选：ghost、葱", false},
        {Kitchen::order("egg_rice", "蛋炒饭"), "蛋炒饭（炒）", "", "需要：米饭、鸡蛋\u3000可选：葱、酱油", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        k.start_order(c.order);
        EXPECT_EQ(kit.w<Label>("order_name").text(), c.name);
        EXPECT_EQ(kit.w<Label>("order_note").text(), c.note);
        EXPECT_EQ(kit.w<Label>("order_needs").text(), c.needs);
        EXPECT_EQ(kit.w("dish_icon").visible(), c.icon);
        // Picture and placeholder exclude each other: egg_rice is the one dish with a picture in
        // the fixture folder, so the others must show the placeholder.
        EXPECT_EQ(kit.w("dish_placeholder").visible(), !c.icon);
    }
}

TEST_F(KitchenTest, StationPictureFollowsTheMethod) {
    // A method that has no entry of its own gets the wok, while a method whose picture file is
    // absent gets a placeholder captioned with the method. The two cases are kept apart, so a
    // boiled dish is not shown in a wok by mistake.
    struct Case {
        const char* dish;
        const char* picture;   // nullptr: no picture, a captioned placeholder
        const char* caption;
    } cases[] = {
        {"sugar_water", DRINK_PICTURE, nullptr},   // 调
        {"potato_pork", WOK_PICTURE, nullptr},     // 焖 is not in the table
        {"spicy_fish", WOK_PICTURE, nullptr},      // no method: 炒
        {"tofu_soup", nullptr, "煮"},              // the pot picture is missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dish);
        k.start_order(Kitchen::order(c.dish));
        kit.frame();
        auto station = live_children(kit.w("station"));
        ASSERT_FALSE(station.empty());
        // The first child is the picture node even when there is nothing to show in it; the
        // placeholder then comes as a second child of the same size, and its caption is searched
        // for further down.
        auto* picture = dynamic_cast<TextureRect*>(station[0]);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), Vec2(130, 130));
        if (c.picture) {
            EXPECT_EQ(station.size(), 1u);
            ASSERT_TRUE(picture->has_image());
            EXPECT_EQ(picture->image(), UiKit::texture(c.picture));
        } else {
            ASSERT_EQ(station.size(), 2u);
            EXPECT_FALSE(picture->has_image());
            auto* caption = dynamic_cast<Label*>(station[1]->find_child("caption"));
            ASSERT_TRUE(caption);
            EXPECT_EQ(caption->text(), c.caption);
            EXPECT_EQ(station[1]->size(), Vec2(130, 130));
        }
    }
}

TEST(KitchenArt, ChefStandsOnlyWhenHisPictureExists) {
    for (Art art : {Art::Some, Art::None}) {
        GameDir dir(art);
        // A new rig is built for each folder, so the chef's visibility is decided from that
        // folder's files alone.
        Kitchen kit(dir.path());
        EXPECT_EQ(kit.w("chef").visible(), art == Art::Some);
    }
}

// ---------------------------------------------------------------- action bar

TEST_F(KitchenTest, CutButtonCountsAndOpensTheStove) {
    // Two conditions open the stove: something is chosen and all the cuts are made. The test walks
    // through both, since the cut button itself opens with the first ingredient and closes again
    // when the count is full.
    k.start_order(Kitchen::order("tomato_egg"));
    Button& cut = kit.action("cut_button");
    Button& heat = kit.action("heat_button");
    EXPECT_EQ(cut.text(), "切菜 0/2");
    EXPECT_TRUE(cut.disabled()) << "nothing chosen yet";
    EXPECT_TRUE(heat.disabled());
    k.press_ingredient("tomato");
    EXPECT_FALSE(cut.disabled());
    EXPECT_TRUE(heat.disabled()) << "cuts outstanding";
    k.press_cut();
    EXPECT_EQ(cut.text(), "切菜 1/2");
    k.press_cut();
    EXPECT_EQ(cut.text(), "切菜 2/2");
    EXPECT_TRUE(cut.disabled());
    EXPECT_FALSE(heat.disabled());
    EXPECT_EQ(cut.opacity(), 1.0f);
    // Pressing tomato again empties the wok. The cuts are counted for the order and not for each
    // ingredient, so they stay at 2, and the stove shuts because of the empty choice alone.
    k.press_ingredient("tomato");
    EXPECT_EQ(k.cut_count, 2) << "the cuts stay when the choice changes";
    EXPECT_TRUE(heat.disabled()) << "nothing chosen again";
}

// With a prep cook on the day's staff the cut steps are done when the order opens and
// again after a dish is thrown away; a dish without cuts is unchanged.
TEST_F(KitchenTest, PrepCookHasTheCutsReadyAtEveryStart) {
    // This has to be set before the order opens, as start_order reads it to fill the cut count.
    // pancake needs no cuts, so the prep cook changes neither its button text nor its guide.
    kit.fx.state.day_effects.precut = true;
    const struct {
        const char* dish;
        const char* cut_text;
        const char* status;
    } cases[] = {
        {"tomato_egg", "切菜 2/2", "① 点食材篮选料\n② 帮厨已经切好了\n③ 再点【下锅】"},
        {"potato_pork", "切菜 3/3", "① 点食材篮选料\n② 帮厨已经切好了\n③ 再点【下锅】"},
        {"pancake", "切菜", "① 点食材篮选料\n② 需要切的先点【切菜】\n③ 再点【下锅】"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dish);
        k.start_order(Kitchen::order(c.dish));
        EXPECT_EQ(k.cut_count, k.cut_needed);
        EXPECT_EQ(kit.action("cut_button").text(), c.cut_text);
        EXPECT_EQ(kit.status(), c.status);
        // the cook's cuts alone are no dish to throw away
        kit.sounds();
        // A full cut count normally follows from the player's work, so it must not be taken as a
        // sign that something is in the wok: the click is refused, makes no sound and leaves the
        // count alone.
        kit.click(kit.action("discard_button"));
        EXPECT_EQ(kit.status(), "锅里是空的，没什么可倒～");
        EXPECT_TRUE(kit.sounds().empty());
        EXPECT_EQ(k.cut_count, k.cut_needed);
        for (auto& id : kit.required(c.dish)) k.press_ingredient(id);
        EXPECT_TRUE(kit.action("cut_button").disabled());
        EXPECT_FALSE(kit.action("heat_button").disabled()) << "straight to the stove";
        k.press_heat();
        ASSERT_EQ(k.step, Step::HEAT);
        // Throwing the dish away empties the choice and starts it over. The cuts come back
        // complete, unlike without a prep cook, where they begin at 0, and the second try can go
        // to the stove without one cut.
        k.press_discard();
        EXPECT_EQ(k.cut_count, k.cut_needed) << "cut again for the second try";
        for (auto& id : kit.required(c.dish)) k.press_ingredient(id);
        k.press_heat();
        k.heat_progress = (k.heat_zone.first + k.heat_zone.second) / 2;
        k.press_stop();
        k.press_plate();
        k.press_serve();
        ASSERT_FALSE(kit.served.empty());
        EXPECT_EQ(kit.served.back()["quality"], "perfect");
        EXPECT_EQ(kit.served.back()["cut_done"], true);
    }
}

TEST_F(KitchenTest, ActionBarFollowsTheStep) {
    const char* names[] = {"cut_button", "heat_button", "stop_button", "plate_button", "serve_button",
                           "discard_button"};
    struct Case {
        const char* dish;
        Step step;
        // Both arrays follow the order of names above, one entry per button. Opacity is not the
        // same as being disabled: with nothing chosen the stove button of a new order is shut yet
        // drawn in full, while a button of another step is faded.
        std::array<bool, 6> enabled;
        std::array<float, 6> opacity;
    } cases[] = {
        {"egg_rice", Step::IDLE, {0, 0, 0, 0, 0, 0}, {0.35f, 0.45f, 0.45f, 0.45f, 0.45f, 0.35f}},
        {"egg_rice", Step::SELECT, {0, 0, 0, 0, 0, 1}, {1, 1, 0.45f, 0.45f, 0.45f, 1}},
        {"egg_rice", Step::HEAT, {0, 0, 1, 0, 0, 1}, {1, 0.45f, 1, 0.45f, 0.45f, 1}},
        {"egg_rice", Step::PLATE, {0, 0, 0, 1, 0, 1}, {1, 0.45f, 0.45f, 1, 0.45f, 1}},
        {"egg_rice", Step::READY, {0, 0, 0, 0, 1, 1}, {1, 0.45f, 0.45f, 0.45f, 1, 1}},
        {"tomato_egg", Step::SELECT, {0, 0, 0, 0, 0, 1}, {1, 1, 0.45f, 0.45f, 0.45f, 1}},
        {"noodle_soup", Step::SELECT, {0, 0, 0, 0, 0, 1}, {0.35f, 1, 0.45f, 0.45f, 0.45f, 1}},
        {"noodle_soup", Step::HEAT, {0, 0, 1, 0, 0, 1}, {0.35f, 0.45f, 1, 0.45f, 0.45f, 1}},
        {"noodle_soup", Step::READY, {0, 0, 0, 0, 1, 1}, {0.35f, 0.45f, 0.45f, 0.45f, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dish) + " step " + std::to_string(static_cast<int>(c.step)));
        kit.cook_to(c.step, c.dish);
        kit.frame();
        // The expected left edge is carried along the row: it starts at 10 and grows by one button
        // and a gap of 4, so a single button of another width would shift all the later ones and
        // fail here.
        float x = 10;
        for (int i = 0; i < 6; ++i) {
            const Button& b = kit.action(names[i]);
            EXPECT_EQ(!b.disabled(), c.enabled[i]) << names[i];
            EXPECT_FLOAT_EQ(b.opacity(), c.opacity[i]) << names[i];
            // one width whatever the text ("切菜 0/2" included), so the row never shifts
            EXPECT_EQ(b.size(), KitchenPanel::ACTION_SIZE) << names[i] << " " << b.text();
            EXPECT_FLOAT_EQ(b.to_global({0, 0}).x, x) << names[i];
            // and the text fits that width rather than being cut
            auto& unclipped = k.add_child<Button>(b.text());
            unclipped.set_font_size(b.font_size());
            unclipped.set_style(ButtonLook::Normal, b.style(ButtonLook::Normal));
            EXPECT_LE(unclipped.content_minimum_size().x, KitchenPanel::ACTION_SIZE.x) << b.text();
            unclipped.queue_free();

            x += KitchenPanel::ACTION_SIZE.x + 4;
        }
    }
    // a dish without cuts never opens the cut button, whatever is chosen
    kit.cook_to(Step::SELECT, "noodle_soup");
    // One of the two required ingredients is enough to open the stove: an incomplete dish may be
    // cooked, and its fault is left to the judgement.
    k.press_ingredient("noodles");
    EXPECT_TRUE(kit.action("cut_button").disabled());
    EXPECT_EQ(kit.action("cut_button").text(), "切菜");
    EXPECT_FALSE(kit.action("heat_button").disabled());
}

// ---------------------------------------------------------------- pictures

// Four states on the shipped catalogue at level 10, written for people to look at; the
// heat bar's window is checked in the pixels.
// A kitchen shown small (a phone held sideways shows a logical px as 0.54 CSS px) grows
// its actions and basket cells to 44 CSS px and more; they stay in the panel, in one
// row, clear of the basket; shown at a desktop's sizes it keeps its usual layout.
TEST(KitchenTouch, ASmallShownKitchenGetsTargetsAFingerHits) {
    // 44 CSS px at 0.54 per logical px are about 81.5 logical px, which explains the cell height
    // of 82 below. At 0.75 the kitchen still keeps its usual layout and cells of 62.
    const struct {
        float shown;
        bool touch;
    } cases[] = {{1.0f, false}, {0.75f, false}, {0.54f, true}};
    GameDir dir{Art::Some};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Kitchen kit(dir.path(), c.shown);
        kit.cook_to(Step::SELECT);
        kit.frame();
        kit.h.tree.layout();
        EXPECT_EQ(kit.k->touch_layout(), c.touch);
        // At the larger sizes the limit is 0, so the size checks ask nothing there, while the
        // checks for overlap and for the panel's edges apply to all three.
        const float least = c.touch ? 44.0f / c.shown : 0.0f;
        const Rect2 basket{kit.w("basket").to_global({0, 0}), kit.w("basket").size()};
        // It starts below zero so that the first button passes even at the left edge, and then
        // holds the right edge of the button before. The names are listed from left to right,
        // which the comparison relies on.
        float right_of_last = -1;
        for (const char* name : {"cut_button", "heat_button", "stop_button", "plate_button", "serve_button", "discard_button"}) {
            const Control& b = kit.action(name);
            const Vec2 at = b.to_global({0, 0});
            EXPECT_GE(std::min(b.size().x, b.size().y), least) << name;
            EXPECT_GT(at.x, right_of_last) << name << " overlaps the one before";
            right_of_last = at.x + b.size().x;
            EXPECT_LE(right_of_last, KitchenPanel::PANEL_SIZE.x) << name;
            EXPECT_LE(at.y + b.size().y, KitchenPanel::PANEL_SIZE.y) << name;
            EXPECT_GE(at.y, basket.pos.y + basket.size.y) << name << " covers the basket";
        }
        const Button& rice = kit.ingredient("rice");
        EXPECT_GE(std::min(rice.size().x, rice.size().y), least);
        EXPECT_EQ(rice.size().y, c.touch ? 82.0f : 62.0f);
    }
}

TEST(KitchenShots, IdleSelectHeatingAndReady) {
    Kitchen kit(shipped_game_dir());
    KitchenPanel& k = *kit.k;
    // Setting the level does not unlock its dishes, so the list is worked out for level 10 and the
    // pool refreshed before the first picture is taken.
    kit.fx.state.level = 10;
    kit.fx.state.unlocked = kit.fx.state._unlocked_for_level(10);
    k.refresh_ingredient_pool();
    const fs::path shots = test_support::shots_dir();
    // The frame of 0 s brings the screen up to date without moving the heat or an animation, so
    // the picture shows the state that was set up.
    auto snap = [&](const char* name) {
        kit.frame(0);
        EXPECT_EQ(kit.h.screen.save_png(shots / (std::string(name) + ".png")), 0) << name;
    };
    snap("kitchen_idle");
    EXPECT_TRUE(kit.w("tab_row").visible());

    k.start_order(Kitchen::order("fanqie_chaodan", "番茄炒蛋", "不要葱"));
    k.press_ingredient("tomato");
    k.press_ingredient("egg");
    k.press_category("荤菜");
    kit.frame();
    snap("kitchen_select");

    k.press_cut();
    k.press_cut();
    k.press_heat();
    k.heat_progress = (k.heat_zone.first + k.heat_zone.second) / 2;
    // The progress was written straight into the panel; processing 0 s lets it show on the bar
    // without adding to it. The pause that follows keeps the heat where it is while the picture is
    // taken.
    k.process(0);
    k.set_paused(true);
    snap("kitchen_heating");
    // inside the window and under the fill: the fill seen through the green; right of
    // both: the empty bar
    const Bar& bar = kit.w<Bar>("heat_bar");
    // The sample points assume a bar that begins at x 154 and is 340 px wide. With a window of
    // 0.45 to 0.75 the first would lie at 0.47, under a fill that reaches 0.6, and the second at
    // 0.875, half-way from the upper edge to the end. Moving the bar in the panel means changing
    // these numbers.
    const int y = 252 + 10;
    const int in_zone = 154 + static_cast<int>(340 * (k.heat_zone.first + 0.02));
    const int past = 154 + static_cast<int>(340 * ((k.heat_zone.second + 1) / 2));
    EXPECT_TRUE(near(kit.h.screen.pixel(in_zone, y), test_support::over(bar.hot_fill_color, bar.zone_color), 3.0f / 255));
    EXPECT_TRUE(near(kit.h.screen.pixel(past, y), UiKit::C_BG));
    // The pause ends before the dish is taken out, so the remaining steps are run on a panel in
    // its ordinary state.
    k.set_paused(false);

    k.press_stop();
    k.press_plate();
    snap("kitchen_ready");
    EXPECT_EQ(k.step, Step::READY);
}

// The heat bar at every stove level of the shipped data, on the narrowest window that
// level 10 cooks: pictures for people, and the marks, the green and the hot fill
// checked in them, while heating and after the stop.
TEST(KitchenShots, HeatBarAtEveryStoveLevel) {
    Kitchen kit(shipped_game_dir());
    KitchenPanel& k = *kit.k;
    kit.fx.state.level = 10;
    kit.fx.state.unlocked = kit.fx.state._unlocked_for_level(10);
    std::string narrowest;
    // No window on a bar from 0 to 1 can be as wide as 2, so the first dish with both edges is
    // taken and then replaced by narrower ones. The strict comparison keeps the earlier of two
    // equal dishes.
    double width = 2;
    for (const std::string& id : kit.fx.state.unlocked) {
        const Record& zone = rec::list(kit.fx.data.dish(id), "heat_zone");
        // A dish that gives fewer than two edges relies on defaults and is passed over, which also
        // keeps zone[1] from reaching past the end of the list.
        if (zone.size() < 2) continue;
        double w = rec::value_real(zone[1], 0) - rec::value_real(zone[0], 0);
        if (w < width) width = w, narrowest = id;
    }
    ASSERT_FALSE(narrowest.empty());
    const fs::path shots = test_support::shots_dir();
    // The number of stoves is read from the data, so a new level is drawn and checked without
    // touching the test; at least two are demanded so that the loop compares something.
    const rec::Whole levels = static_cast<rec::Whole>(rec::list(kit.fx.data.equipment("stove"), "levels").size());
    ASSERT_GE(levels, 2);
    const int y = 252 + 10;
    for (rec::Whole lv = 1; lv <= levels; ++lv) {
        SCOPED_TRACE("stove " + std::to_string(lv));
        kit.fx.state.equipment["stove"] = lv;
        k.start_order(Kitchen::order(narrowest));
        for (auto& id : kit.required(narrowest)) k.press_ingredient(id);
        while (k.cut_count < k.cut_needed) k.press_cut();
        k.press_heat();
        ASSERT_EQ(k.step, Step::HEAT);
        const double lo = k.heat_zone.first, hi = k.heat_zone.second, mid = (lo + hi) / 2;
        // the middle pixel of each 2 px mark, however the edges round
        const int x0 = 154 + static_cast<int>(340 * lo + 1), x1 = 154 + static_cast<int>(340 * hi - 1);
        const Bar& bar = kit.w<Bar>("heat_bar");
        auto check = [&](const char* when, bool hot) {
            SCOPED_TRACE(when);
            for (int x : {x0, x1}) EXPECT_TRUE(near(kit.h.pixel(x, y), Bar::MARK_COLOR, 3.0f / 255)) << "mark at " << x;
            // Ten pixels into the bar are about 0.03 of its length, so the point is under the fill
            // as soon as the progress is larger than that, both in the cold check and inside the
            // window.
            const Color fill = kit.h.pixel(154 + 10, y);
            EXPECT_TRUE(near(fill, hot ? bar.hot_fill_color : bar.fill_color, 3.0f / 255));
        };
        // Half the lower edge keeps the fill outside the window, so it has its ordinary colour and
        // the window's middle is still empty for the green check below.
        k.heat_progress = lo * 0.5;
        k.process(0);
        kit.frame(0);
        check("cold", false);
        // the window's empty part is plainly green
        Color g = kit.h.pixel((x0 + x1) / 2, y);
        // The green has to lead red and blue by a clear distance instead of matching a fixed
        // colour, so the shade may be tuned without breaking this as long as it still reads as
        // green.
        EXPECT_GT(g.g, g.r + 0.2f);
        EXPECT_GT(g.g, g.b + 0.2f);
        k.heat_progress = mid;
        k.process(0);
        kit.frame(0);
        check("inside", true);
        EXPECT_EQ(kit.h.screen.save_png(shots / ("kitchen_bar_stove_" + std::to_string(lv) + ".png")), 0);
        k.press_stop();
        // The flash of a perfect stop lies over the window at first and would change the sampled
        // colours, so its time is waited out with two frames to spare. The marks and the hot fill
        // must then still be there.
        kit.run(KitchenPanel::FLASH_TIME + 2.0 / 60);   // the window's flash over it first
        check("stopped inside", true);
        EXPECT_EQ(k.heat_quality, "perfect");
        // The order is closed before the next stove is set, since the window is worked out afresh
        // only when an order opens.
        k.abort_order();
    }
}

}  // namespace

// The card's figures are the ones the money books: the day's ingredient cost, and the
// price as the coin figure adds it (ten times the catalogue's).
TEST(KitchenOrderMoney, TheCardShowsTodaysCostAndTheBookedPrice) {
    // The day's factor raises the cost from 40 to 60 and leaves the price at 80, so the card must
    // not apply it to both.
    struct Case {
        double cost_mult;
        const char* text;
    } cases[] = {{1.0, "成本 40 · 售价 80"}, {1.5, "成本 60 · 售价 80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Kitchen kit(shipped_game_dir());
        kit.fx.state.day_effects.cost_mult = c.cost_mult;
        kit.k->start_order(Kitchen::order("egg_rice", "蛋炒饭"));
        EXPECT_EQ(kit.w<Label>("order_money").text(), c.text);
        // The same dish is run through the payment itself, and the card's text is built again from
        // its cost and booked price. This ties the card to the booking as well as to the literal
        // above; the fallback of -1 would show up in the text if a field were absent.
        const Record pay = kit.fx.state.compute_payment(kit.k->dish, Record::object(), false, false, Quality{});
        EXPECT_EQ(kit.w<Label>("order_money").text(),
                  text_format("成本 %d · 售价 %d", {rec::whole(pay, "cost", -1), GameState::booked(rec::whole(pay, "price", -1))}));
        kit.k->abort_order();
        EXPECT_EQ(kit.w<Label>("order_money").text(), "");
    }
}

// ---------------------------------------------------------------- the kitchen's moments

namespace {

// The effect pictures of that name still on the panel.
std::vector<Control*> live_fx(const KitchenPanel& k, std::string_view name) {
    // It goes through live_children, so an effect that has ended and waits for its removal already
    // counts as gone. Effects are looked for among the panel's direct children.
    std::vector<Control*> out;
    for (Control* c : live_children(k))
        if (c->name() == name) out.push_back(c);
    return out;
}

}  // namespace

// Each moment starts on its trigger, lets the pointer through, is gone within its time,
// and never starts with "减少动画" on.
TEST(KitchenMoments, EachStartsEndsInItsTimeAndIsSkippedWithReducedMotion) {
    struct Case {
        const char* what;
        const char* node;
        double lasts;
        // A plain function pointer is enough because the triggers capture nothing; each gets the
        // rig it is to act on, newly built for its row.
        void (*trigger)(Kitchen&);
    };
    const Case cases[] = {
        {"a cut: the knife", "fx_knife", KitchenPanel::CHOP_TIME, [](Kitchen& kit) {
             // No ingredient is chosen here, which a player could not do: the closed button asks
             // for a choice, while press_cut itself counts the cut and starts the picture.
             kit.k->start_order(Kitchen::order("tomato_egg"));
             kit.k->press_cut();
         }},
        {"a cut: the pieces", "fx_pieces", KitchenPanel::CHOP_TIME, [](Kitchen& kit) {
             kit.k->start_order(Kitchen::order("tomato_egg"));
             kit.k->press_cut();
         }},
        {"a perfect stop", "fx_window_flash", KitchenPanel::FLASH_TIME, [](Kitchen& kit) {
             kit.cook_to(Step::HEAT);
             // The lower edge belongs to the window, so this is the smallest progress that still
             // gives a perfect stop and with it the flash.
             kit.k->heat_progress = kit.k->heat_zone.first;
             kit.k->press_stop();
         }},
        {"a burnt dish", "fx_smoke", KitchenPanel::SMOKE_TIME, [](Kitchen& kit) {
             kit.cook_to(Step::HEAT);
             // Reaching the automatic stop exactly is enough to take the dish out burnt, so the
             // smoke starts without a press by the player.
             kit.k->run_heat_to(KitchenPanel::AUTO_STOP);
         }},
    };
    GameDir dir(Art::Some);
    for (const Case& c : cases)
        for (bool reduced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reduced ? ", reduced motion" : ""));
            Kitchen kit(dir.path());
            // The setting is made before the trigger, as an effect is either started or left out
            // at that moment.
            kit.fx.settings.reduce_motion = reduced;
            c.trigger(kit);
            // The list holds plain pointers to nodes that will be removed, so it is read only
            // before time runs on; the later checks search the panel again.
            const auto started = live_fx(*kit.k, c.node);
            if (reduced) {
                EXPECT_TRUE(started.empty());
                continue;
            }
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0]->mouse_filter(), MouseFilter::Ignore) << "never in the way of a press";
            kit.run(c.lasts * 0.5);
            EXPECT_EQ(live_fx(*kit.k, c.node).size(), 1u) << "still showing half-way";
            // The second half is given two more frames, which leaves room for rounding in the
            // frame times and for the frame in which the effect is taken away.
            kit.run(c.lasts * 0.5 + 2.0 / 60);
            EXPECT_TRUE(live_fx(*kit.k, c.node).empty()) << "over within " << c.lasts << " s";
        }
}

TEST(KitchenMoments, EveryCutChopsAgainWhileTheLastIsStillShowing) {
    GameDir dir(Art::Some);
    Kitchen kit(dir.path());
    kit.k->start_order(Kitchen::order("tomato_egg"));   // two cuts
    for (const char* id : {"tomato", "egg"}) kit.k->press_ingredient(id);
    kit.frame();
    kit.click(kit.action("cut_button"));
    // At 0.3 of its time the first knife is still in the air when the second press comes. Each cut
    // makes a node of its own, so two are found at the end instead of one that was started over.
    kit.run(KitchenPanel::CHOP_TIME * 0.3);
    kit.click(kit.action("cut_button"));
    EXPECT_EQ(kit.k->cut_count, 2) << "the first knife does not hold up the second press";
    EXPECT_EQ(live_fx(*kit.k, "fx_knife").size(), 2u);
}

TEST(KitchenMoments, TheWokTossesOnlyWhileItHeats) {
    // This is the station's place in the panel, and the whole node is moved by the toss. If the
    // layout puts the station elsewhere, this value has to follow.
    constexpr Vec2 AT_REST{14, 144};
    struct Case {
        const char* what;
        const char* dish;
        bool reduced;
        bool tosses;
    };
    const Case cases[] = {
        {"the wok", "egg_rice", false, true},
        {"the wok, reduced motion", "egg_rice", true, false},
        {"a pot is not tossed", "tofu_soup", false, false},
    };
    GameDir dir(Art::Some);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kitchen kit(dir.path());
        kit.fx.settings.reduce_motion = c.reduced;
        kit.fx.state.assist = false;
        auto& station = kit.w("station");
        kit.cook_to(Step::HEAT, c.dish);
        // It is set after cook_to because opening the order works the time out anew. At 60 s the
        // bar hardly moves during three tosses, so no automatic stop ends the loop early.
        kit.k->heat_time = 60;   // a long heat, to see it toss more than once
        // y grows downwards, so the highest point reached is the smallest y, and the variable
        // starts at rest and can only fall.
        float highest = AT_REST.y;
        int lifts = 0;
        bool was_down = true;
        for (double t = 0; t < KitchenPanel::TOSS_TIME * 3; t += 1.0 / 60) {
            kit.frame();
            highest = std::min(highest, station.position().y);
            // Half a pixel of tolerance counts as down, so a position that comes back almost to
            // rest still ends the toss. A lift is counted once, in the frame where the wok goes
            // from down to up.
            const bool down = station.position().y >= AT_REST.y - 0.5f;
            if (was_down && !down) ++lifts;
            was_down = down;
            EXPECT_EQ(station.position().x, AT_REST.x);
        }
        // One comparison serves both kinds of row: a tossed wok must rise by more than 3 px, and a
        // pot or a still wok must not.
        EXPECT_EQ(highest < AT_REST.y - 3, c.tosses);
        EXPECT_EQ(lifts >= 3, c.tosses) << "an idle loop, not a single toss";
        kit.k->press_stop();
        // The position is compared right after the press, without a frame between, so the reset
        // has to happen in the stop itself. Another TOSS_TIME is then run to see that no new toss
        // begins once the dish is off the stove.
        EXPECT_EQ(station.position(), AT_REST) << "stopping puts the wok down at once";
        kit.run(KitchenPanel::TOSS_TIME);
        EXPECT_EQ(station.position(), AT_REST);
    }
}
