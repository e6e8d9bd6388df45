// A player for the whole game, for soak runs: skips the scenes, opens each day, answers
// the lines (right at a chosen share, from its own seed), cooks every order through the
// kitchen's press operations with a stop inside the window most of the time, goes to the
// shop now and then, levels up when offered and plays on into endless mode. The tree
// advances in steps of 1/60 s and is drawn on every n-th step only. Header-only, so the
// soak tool and the soak test share it without the test support library.
#pragma once

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/scene_tree.h"
#include "game/game_state.h"
#include "main_screen/main_screen.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/shop_screen.h"
#include "ui/audio_manager.h"
#include "ui/ui_kit.h"

namespace autoplay {

using Mode = MainScreen::Mode;

struct Options {
    std::uint64_t seed = 1;
    double right_share = 0.65;     // replies that pick the right line
    double window_share = 0.85;    // heats stopped inside the green window
    double redo_share = 0.5;       // spoilt dishes thrown away and cooked again
    int draw_every = 30;           // steps between two drawn frames
    int shop_every = 7;            // a look into the shop at every n-th settlement; 0 = never
    int pause_every = 11;          // the pause opened and closed on every n-th day; 0 = never
    int think_steps = 4;           // steps between two presses of the player
    bool continue_save = false;    // at the title, continue the saved game instead of a new one
    bool level_up = true;          // take the level-up when the settlement offers it
    std::function<void()> after_drawn_step;   // called after every step that had a canvas
};

// What the game holds at one moment.
struct Sample {
    int day = 0;                   // days closed so far
    std::size_t heap = 0;          // bytes in use by malloc
    std::size_t bare_heap = 0;     // the same once the drawing caches are dropped (0 = not taken)
    std::size_t rss_kb = 0;        // resident now
    std::size_t max_rss_kb = 0;    // resident at most
    std::size_t nodes = 0;         // in the tree
    std::size_t timers = 0;        // pending one-shot timers of every node
    std::size_t tweens = 0;        // running tweens of every node
    std::size_t text_entries = 0;  // text cache
    std::size_t text_bytes = 0;
    std::size_t rasterised = 0;    // text blocks rasterised since the start
    std::size_t textures = 0;      // images uploaded by the canvas
    Canvas::CacheUse canvas;       // the canvas's caches, entries and pixel bytes
    std::size_t decoded = 0;       // pictures decoded and kept by the resources
    std::size_t decoded_bytes = 0;
};

struct Tally {
    int days = 0;
    int customers = 0;
    int right = 0;
    int wrong = 0;
    int perfect_heats = 0;
    int spoilt_heats = 0;
    int redos = 0;
    int level_ups = 0;
    int shop_visits = 0;
    int pauses = 0;
    int waiter_serves = 0;
    int ending_day = 0;   // the day the ending was reached; 0 until then
};

inline std::size_t heap_in_use() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;   // large blocks (whole pictures) are mapped apart
}

inline std::size_t max_rss_kb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<std::size_t>(ru.ru_maxrss);
}

inline std::size_t rss_kb() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

inline void count_nodes(Node& n, Sample& s) {
    ++s.nodes;
    for (auto& t : n._timers())
        if (!t->done) ++s.timers;
    for (auto& t : n._tweens())
        if (t->running()) ++s.tweens;
    for (auto& k : n.children()) count_nodes(*k, s);
}

class Player final {
public:
    Player(SceneTree& tree, Canvas& canvas, MainScreen& main, GameState& state, AudioManager& audio, Options opt = {})
        : tree_(tree), canvas_(canvas), ms_(main), st_(state), audio_(audio), opt_(opt), rng_(opt.seed) {}

    const Tally& tally() const { return tally_; }
    std::uint64_t steps() const { return steps_; }

    // With drop_caches the text cache and the baked frames are emptied after the first
    // look, and the heap is read again: what remains is the game's own.
    Sample sample(bool drop_caches = false) {
        Sample s;
        s.day = tally_.days;
        s.heap = heap_in_use();
        s.rss_kb = rss_kb();
        s.max_rss_kb = max_rss_kb();
        count_nodes(tree_.root(), s);
        s.text_entries = canvas_.text_cache().size();
        s.text_bytes = canvas_.text_cache().texture_bytes();
        s.rasterised = canvas_.text_cache().rasterisations();
        s.textures = canvas_.uploaded_textures();
        s.canvas = canvas_.cache_use();
        s.decoded = UiKit::resources().cached_images();
        s.decoded_bytes = UiKit::resources().cached_image_bytes();
        if (drop_caches) {
            const bool baking = canvas_.baking();
            canvas_.set_baking(false);
            canvas_.set_baking(baking);
            canvas_.text_cache().clear();
            s.bare_heap = heap_in_use();
        }
        return s;
    }

    // From wherever the game stands up to the next closed day's settlement. False when
    // the flow got stuck (nothing the player can do moves it on).
    bool play_to_settlement() {
        const int closed = tally_.days;
        int idle = 0;
        while (tally_.days == closed) {
            const std::uint64_t before = _progress_mark();
            if (!_act()) return false;
            idle = _progress_mark() == before ? idle + 1 : 0;
            if (idle > 600) return false;
        }
        return true;
    }

    // At the settlement: a look into the shop now and then, the level-up when offered,
    // else the next day.
    void leave_settlement() {
        if (ms_.mode() != Mode::SETTLE) return;
        if (opt_.shop_every > 0 && tally_.days % opt_.shop_every == 0) _visit_shop();
        if (Button* up = _button("升级店铺 ▶"); opt_.level_up && up && !up->disabled()) {
            _press(*up);
            ++tally_.level_ups;
            return;
        }
        if (Button* next = _button("继续下一天 ▶")) _press(*next);
    }

    // One step of 1/60 s, drawn on every n-th.
    void step() {
        const bool draw = opt_.draw_every > 0 && steps_ % static_cast<std::uint64_t>(opt_.draw_every) == 0;
        tree_.set_canvas(draw ? &canvas_ : nullptr);
        tree_.advance(STEP);
        tree_.set_canvas(&canvas_);
        if (draw && opt_.after_drawn_step) opt_.after_drawn_step();
        audio_.advance(STEP);
        ++steps_;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

private:
    static constexpr double STEP = 1.0 / 60;

    bool _chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    std::uint64_t _progress_mark() const {
        return static_cast<std::uint64_t>(ms_.mode()) * 1000003u + ms_.day_flow().customer_index * 131u +
               static_cast<std::uint64_t>(tally_.customers) + static_cast<std::uint64_t>(st_.day) * 7919u +
               static_cast<std::uint64_t>(ms_.overlay().child_count()) * 17u;
    }

    // ---- buttons of the overlay layer, pressed where a player clicks ----
    static void _collect(Node& n, const std::string& text, bool prefix, Button*& hit) {
        if (n.is_queued_for_deletion()) return;
        if (auto* c = dynamic_cast<Control*>(&n); c && !c->visible()) return;
        if (auto* b = dynamic_cast<Button*>(&n))
            if (prefix ? b->text().starts_with(text) : b->text() == text) hit = b;
        for (auto& k : n.children()) _collect(*k, text, prefix, hit);
    }
    // The topmost shown button with exactly this text (or beginning with it).
    Button* _button(const std::string& text, bool prefix = false) {
        Button* hit = nullptr;
        _collect(ms_.overlay(), text, prefix, hit);
        return hit;
    }
    void _press(Control& c) {
        tree_.layout();
        tree_.click(c.to_global(c.size() * 0.5f));
        steps(opt_.think_steps);
    }
    bool _press(const std::string& text) {
        Button* b = _button(text);
        if (!b) return false;
        _press(*b);
        return true;
    }
    Control* _dialog(const std::string& name) {
        for (auto& c : ms_.overlay().children())
            if (!c->is_queued_for_deletion() && c->name() == name) return dynamic_cast<Control*>(c.get());
        return nullptr;
    }

    // One thing the player does in the current mode; false when the game cannot go on.
    bool _act() {
        if (_dialog("confirm_dialog")) return _press("确定");
        if (_dialog("info_dialog")) {
            // the ending: endless mode from here on
            if (st_.endless && tally_.ending_day == 0) tally_.ending_day = st_.day;
            return _press("继续经营 ▶") || _press("新游戏");
        }
        switch (ms_.mode()) {
        case Mode::TITLE:
            if (Button* go_on = _button("继续游戏", true); opt_.continue_save && go_on && !go_on->disabled())
                _press(*go_on);
            else if (!_press("新游戏"))
                return false;
            st_.fast_mode = true;
            return true;
        case Mode::STORY:
            tree_.key(Key::Escape);
            steps(opt_.think_steps);
            return true;
        case Mode::EVENT:
            return _press("开门营业 ▶");
        case Mode::UPGRADE:
            if (!_press("继续经营 ▶")) steps(1);
            return true;
        case Mode::PLAY:
            if (rec::is_empty(ms_.day_flow().current_customer) || ms_.kitchen().is_busy()) {
                step();
                return true;
            }
            if (opt_.pause_every > 0 && st_.day % opt_.pause_every == 0 && ms_.day_flow().customer_index == 1 &&
                paused_day_ != st_.day) {
                paused_day_ = st_.day;
                _pause_and_resume();
                return true;
            }
            _serve_customer();
            return true;
        case Mode::SETTLE: {
            // a settlement seen before means the player is still standing at it
            const rec::Whole day = rec::whole(ms_.day_flow().last_report, "day", 0);
            if (day == counted_day_) {
                leave_settlement();
                return true;
            }
            counted_day_ = day;
            ++tally_.days;
            return true;
        }
        case Mode::SHOP:
            return _press("关闭 ▶");
        case Mode::PAUSE:
        case Mode::DEBUG:
            tree_.key(Key::Escape);
            steps(opt_.think_steps);
            return true;
        }
        return false;
    }

    // Escape opens the pause over the day and closes it again.
    void _pause_and_resume() {
        tree_.key(Key::Escape);
        steps(opt_.think_steps * 3);
        if (ms_.mode() == Mode::PAUSE) {
            ++tally_.pauses;
            tree_.key(Key::Escape);
            steps(opt_.think_steps);
        }
    }

    void _visit_shop() {
        if (!_press("店铺") || ms_.mode() != Mode::SHOP) return;
        ++tally_.shop_visits;
        // a waiter first, then the stove, while the coins last
        if (Button* hire = _button("雇佣"); hire && !hire->disabled()) _press(*hire);
        if (_press("设备"))
            if (Button* up = _button("升级"); up && !up->disabled()) _press(*up);
        _press("关闭 ▶");
    }

    int _option(bool right) const {
        const Record& options = rec::list(ms_.day_flow().current_dialogue, "options");
        for (std::size_t i = 0; i < options.size(); ++i)
            if (rec::flag(options[i], "correct", false) == right) return static_cast<int>(i);
        return 0;
    }

    void _serve_customer() {
        LobbyPanel& lobby = ms_.lobby();
        steps(opt_.think_steps);
        if (ms_.day_flow().dialogue_triggered) {
            const bool right = _chance(opt_.right_share);
            lobby.press_reply(_option(right));
            ++(right ? tally_.right : tally_.wrong);
            steps(opt_.think_steps);
        }
        lobby.press_action();
        steps(opt_.think_steps);
        if (!ms_.kitchen().is_busy()) return;   // the order did not reach the kitchen; look again
        _cook();
        _plate_and_serve();
    }

    void _choose_ingredients() {
        KitchenPanel& k = ms_.kitchen();
        const bool no_scallion = rec::text(k.order, "note") == "不要葱";
        for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) {
            if (no_scallion && id == "scallion") continue;
            k.press_ingredient(id);
            steps(1);
        }
        if (k.selected.empty() && !k.ingredient_buttons.empty())
            k.press_ingredient(k.ingredient_buttons.begin()->first);
        while (k.step == KitchenPanel::Step::SELECT && k.cut_count < k.cut_needed) {
            k.press_cut();
            steps(2);
        }
    }

    // Heats until the chosen moment, then stops; a spoilt dish may be thrown away once.
    void _cook() {
        KitchenPanel& k = ms_.kitchen();
        for (int attempt = 0; attempt < 2; ++attempt) {
            _choose_ingredients();
            k.press_heat();
            if (k.step != KitchenPanel::Step::HEAT) return;
            const double per_step = STEP / std::max(k.heat_time, 0.1);
            const auto [lo, hi] = k.heat_zone;
            double target;
            if (_chance(opt_.window_share)) {
                target = std::uniform_real_distribution<double>(lo, std::max(lo, hi - 2 * per_step))(rng_);
            } else if (_chance(0.5)) {
                target = lo * 0.6;
            } else {
                target = std::min(hi + 0.12, KitchenPanel::AUTO_STOP + 0.1);
            }
            for (int guard = 0; guard < 2000 && k.step == KitchenPanel::Step::HEAT && k.heat_progress < target; ++guard)
                step();
            k.press_stop();
            if (k.heat_quality == "perfect") ++tally_.perfect_heats;
            else ++tally_.spoilt_heats;
            steps(opt_.think_steps);
            if (k.heat_quality == "perfect" || attempt > 0 || !_chance(opt_.redo_share)) return;
            k.press_discard();
            ++tally_.redos;
            steps(opt_.think_steps);
        }
    }

    void _plate_and_serve() {
        KitchenPanel& k = ms_.kitchen();
        k.press_plate();
        steps(opt_.think_steps);
        if (st_.dish_carrier()) {
            // the waiter carries it out
            for (int guard = 0; guard < 600 && k.is_ready() && ms_.mode() == Mode::PLAY; ++guard) step();
            if (!k.is_ready()) {
                ++tally_.waiter_serves;
                ++tally_.customers;
            }
        }
        if (k.is_ready()) {
            k.press_serve();
            ++tally_.customers;
        }
        steps(opt_.think_steps);
    }

    SceneTree& tree_;
    Canvas& canvas_;
    MainScreen& ms_;
    GameState& st_;
    AudioManager& audio_;
    Options opt_;
    std::mt19937_64 rng_;
    Tally tally_;
    std::uint64_t steps_ = 0;
    rec::Whole paused_day_ = -1;
    rec::Whole counted_day_ = -1;
};

}  // namespace autoplay
