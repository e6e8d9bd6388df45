// Frames of the real screens, driven through the real MainScreen in a real window as a
// player would get there (title, the first chapter, the day card, a customer's arrival
// and dialogue, the kitchen heating, the floating payment texts, the dining room at its
// last stage with the waiter walking, the rest of the day, the settlement popping in,
// every tab of the shop), on the software renderer at 1280 x 720 (--gl: the window's
// accelerated one). A frame is the input the player gave, the window's events, one
// advance of 1/60 s and the present; only frames that drew count (one that drew nothing
// is not a fast frame), labelled by the screen they show. Prints median, p99 and max per
// screen against the bare frame (clear and present on the same window) measured in the
// same run, and how many text blocks were rasterised in frames whose texts stood still.
//
//   build/tools/bench_frame [--rounds N] [--smoke] [--trace MS] [--gl] [--gaps]
// --gaps walks once paced as the game's loop paces (a frame starts 1/60 s after the
// last one started, or at once when that one took longer) and prints, per screen, the
// gaps between two presents in a row while something moves (both frames drew), against
// the bare frame paced the same way.
// Needs a display (Xvfb in tests). --smoke walks every screen once with as few frames
// as it takes (for the test script: it checks the walk still works; its figures mean
// nothing). --trace lists every frame of at least MS ms on stderr: its screen, how many
// frames that screen had shown before, and the text blocks it rasterised. The game files
// come from $ZHUOYU_GAME_DIR, else from the build's game folder.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/button.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "engine/text_cache.h"
#include "main_screen/main_screen.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "screens/shop_screen.h"
#include "ui/audio_manager.h"
#include "ui/boot.h"
#include "ui/glyphs_ahead.h"
#include "ui/ui_kit.h"

namespace fs = std::filesystem;
using Mode = MainScreen::Mode;
using Clock = std::chrono::steady_clock;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

struct UserDir {
    fs::path path;
    UserDir() {
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_bench_frame_XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~UserDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
    std::size_t n = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    std::size_t i99 = static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1) + 0.5);
    s.p99 = v[std::min(i99, v.size() - 1)];
    s.max = v.back();
    return s;
}

class Walk final {
public:
    Walk(Window& window, SceneTree& tree, MainScreen& ms, GameState& st, AudioManager& audio, int scale)
        : window_(window), tree_(tree), ms_(ms), st_(st), audio_(audio), scale_(scale) {}

    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> firsts;   // the first drawn frame of each visit to a screen
    std::size_t still_rasterisations = 0;   // text blocks rasterised in frames that showed no new text
    double trace_ms = -1;                   // frames at least this slow are listed on stderr
    bool paced = false;                     // frames 1/60 s apart at least, as the game's loop runs them
    // wall time between the present of a frame and that of the one before, when both drew
    std::map<std::string, std::vector<double>> gaps;
    bool stuck = false;

    void bare(int frames) {
        SDL_Renderer* r = window_.canvas().renderer();
        for (int i = 0; i < frames; ++i) {
            _pace();
            auto t0 = Clock::now();
            window_.canvas().begin_frame(UiKit::C_BG);
            SDL_RenderPresent(r);
            times["bare"].push_back(ms_since(t0));
            _presented("bare", true);
        }
        drew_last_ = false;
    }

    // The player's input for the next frame, handled and timed inside it (in order, when
    // more than one waits).
    void act(std::function<void()> input) { input_.push_back(std::move(input)); }

    // One frame, labelled by what it showed; counted only when it drew.
    void frame(const std::string& play_label = "play") {
        Canvas& canvas = window_.canvas();
        TextCache& text = canvas.text_cache();
        const std::size_t raster0 = text.rasterisations();
        const std::size_t layers0 = canvas.layers_drawn();
        const std::size_t made0 = canvas.cache_use().made;
        _pace();
        auto t0 = Clock::now();
        for (auto& input : std::exchange(input_, {})) input();
        const double input_ms = ms_since(t0);
        window_.frame(tree_, STEP);
        double ms = ms_since(t0);
        const std::string label = _label(play_label);
        _presented(label, tree_.drew());
        audio_.advance(STEP);
        run_ = label == last_label_ ? run_ + 1 : 0;
        if (label != last_label_) first_pending_ = true;
        last_label_ = label;
        if (!tree_.drew()) return;
        times[label].push_back(ms);
        // the first drawn frame of a screen, however many frames before it drew nothing
        if (std::exchange(first_pending_, false)) firsts[label].push_back(ms);
        if (trace_ms >= 0 && ms >= trace_ms)
            std::fprintf(stderr,
                         "slow frame: %-28s #%-4d %7.2f ms (input %.2f), %zu text blocks rasterised, %zu pictures made, "
                         "%zu layers drawn\n",
                         label.c_str(), run_, ms, input_ms, text.rasterisations() - raster0,
                         canvas.cache_use().made - made0, canvas.layers_drawn() - layers0);
    }
    void frames(int n, const std::string& play_label = "play") {
        for (int i = 0; i < n; ++i) frame(play_label);
    }
    // Frames until done() holds (at most limit).
    template <class F>
    bool until(F done, int limit, const std::string& play_label = "play") {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(play_label);
        }
        return done();
    }
    // The same screen again: a frame that shows no new text must rasterise none.
    void still(int n, const std::string& play_label = "play") {
        frame(play_label);
        for (int i = 0; i < 60 && tree_.idle_wait(1.0) == 0; ++i) frame(play_label);
        std::size_t before = window_.canvas().text_cache().rasterisations();
        frames(n, play_label);
        still_rasterisations += window_.canvas().text_cache().rasterisations() - before;
    }

    // A click on the button for the next frame.
    bool press(const std::string& text, bool prefix = false) {
        tree_.layout();
        Button* b = _button(ms_, text, prefix);
        if (!b) return false;
        const Vec2 at = b->to_global(b->size() * 0.5f);
        act([this, at] { tree_.click(at); });
        return true;
    }
    void key(Key k) {
        act([this, k] { tree_.key(k); });
    }

    void run() {
        bare(60 * scale_);
        // the title, still
        still(120 * scale_);
        if (!press("新游戏")) return fail("title");
        // the first chapter as it is read, a line at a time
        frame();
        for (int line = 0; line < 4 && ms_.mode() == Mode::STORY; ++line) {
            frames(40 * scale_);
            key(Key::Space);
            frame();
        }
        for (int guard = 0; guard < 200 && ms_.mode() == Mode::STORY; ++guard) {
            key(Key::Escape);
            frame();
        }
        if (!until([&] { return ms_.mode() == Mode::EVENT; }, 600)) return fail("day card");
        still(60 * scale_);
        if (!press("开门营业 ▶")) return fail("day card button");
        frame("opening");
        serve_one("play", false);
        if (stuck) return;

        // the last stage of the dining room, with a waiter who carries the dish out
        st_.level = 9;
        st_.hired_staff = {"xiaochen"};
        ms_.lobby().apply_stage_background();
        ms_.lobby().refresh_staff();
        ms_.hud().refresh();
        serve_one("lobby_stage_d", true);
        if (stuck) return;

        // the rest of the day unmeasured, up to the settlement
        while (ms_.mode() == Mode::PLAY && !stuck) serve_one("rest_of_day", false, true);
        if (!until([&] { return ms_.mode() == Mode::SETTLE; }, 600)) return fail("settlement");
        frames(90 * scale_);
        still(30 * scale_);

        // the shop, every tab
        if (!press("店铺")) return fail("shop button");
        frame();
        frames(30 * scale_);
        for (int round = 0; round < std::max(1, scale_); ++round)
            for (const char* tab : {"equip", "dishes", "staff"}) {
                ShopScreen* shop = _shop();
                if (!shop || !shop->tab_buttons.count(tab)) return fail("shop tab");
                Button* b = shop->tab_buttons.at(tab);
                tree_.layout();
                const Vec2 at = b->to_global(b->size() * 0.5f);
                act([this, at] { tree_.click(at); });
                frames(30);
            }
        press("关闭 ▶");
        frames(10);
    }

private:
    static constexpr double STEP = 1.0 / 60;

    void fail(const char* where) {
        std::fprintf(stderr, "bench_frame: the walk got stuck at the %s (mode %d, customer %zu, day %ld)\n", where,
                     static_cast<int>(ms_.mode()), ms_.day_flow().customer_index, st_.day);
        stuck = true;
    }

    std::string _label(const std::string& play_label) const {
        switch (ms_.mode()) {
        case Mode::TITLE: return "title";
        case Mode::STORY: return "story";
        case Mode::EVENT: return "day_card";
        case Mode::SETTLE: return "settlement";
        case Mode::SHOP: return "shop_" + (_shop() ? _shop()->tab : std::string("?"));
        case Mode::PLAY: return play_label;
        default: return "other";
        }
    }

    static void _collect(Node& n, const std::string& text, bool prefix, Button*& hit) {
        if (n.is_queued_for_deletion()) return;
        if (auto* c = dynamic_cast<Control*>(&n); c && !c->visible()) return;
        if (auto* b = dynamic_cast<Button*>(&n))
            if ((prefix ? b->text().starts_with(text) : b->text() == text) && !b->disabled()) hit = b;
        for (auto& k : n.children()) _collect(*k, text, prefix, hit);
    }
    static Button* _button(Node& root, const std::string& text, bool prefix) {
        Button* hit = nullptr;
        _collect(root, text, prefix, hit);
        return hit;
    }

    ShopScreen* _shop() const {
        for (auto& c : ms_.overlay().children())
            if (auto* shop = dynamic_cast<ShopScreen*>(c.get()); shop && !shop->is_queued_for_deletion()) return shop;
        return nullptr;
    }

    int _right_option() const {
        const Record& options = rec::list(ms_.day_flow().current_dialogue, "options");
        for (std::size_t i = 0; i < options.size(); ++i)
            if (rec::flag(options[i], "correct", false)) return static_cast<int>(i);
        return 0;
    }

    // One customer: the dialogue, the kitchen heating, plating, serving (or the waiter's
    // walk), the floating payment, until the next customer stands there.
    void serve_one(const std::string& label, bool waiter, bool quiet = false) {
        auto lab = [&](const char* what) { return quiet ? label : label + "_" + what; };
        KitchenPanel& k = ms_.kitchen();
        if (!until([&] { return ms_.mode() != Mode::PLAY || (!rec::is_empty(ms_.day_flow().current_customer) && !k.is_busy()); },
                   600, quiet ? label : "customer_arrives"))
            return fail("customer");
        if (ms_.mode() != Mode::PLAY) return;
        frames(quiet ? 1 : 30 * scale_, lab("dialogue"));
        if (ms_.day_flow().dialogue_triggered) {
            act([this] { ms_.lobby().press_reply(_right_option()); });
            frames(quiet ? 1 : 20, lab("dialogue"));
        }
        act([this] { ms_.lobby().press_action(); });
        frame(lab("kitchen_select"));
        if (!k.is_busy()) return fail("kitchen");
        for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) {
            if (id == "scallion" && rec::text(k.order, "note") == "不要葱") continue;
            act([&k, id] { k.press_ingredient(id); });
            frame(lab("kitchen_select"));
        }
        while (k.step == KitchenPanel::Step::SELECT && k.cut_count < k.cut_needed) {
            act([&k] { k.press_cut(); });
            frame(lab("kitchen_select"));
        }
        act([&k] { k.press_heat(); });
        frame(lab("kitchen_heating"));
        if (k.step != KitchenPanel::Step::HEAT) return fail("heating");
        const double target = (k.heat_zone.first + k.heat_zone.second) * 0.5;
        until([&] { return k.step != KitchenPanel::Step::HEAT || k.heat_progress >= target; }, 2000,
              lab("kitchen_heating"));
        act([&k] { k.press_stop(); });
        frame(lab("kitchen_plate"));
        act([&k] { k.press_plate(); });
        frame(lab(waiter ? "waiter_walking" : "kitchen_plate"));
        if (waiter) {
            until([&] { return !k.is_ready() || ms_.mode() != Mode::PLAY; }, 600, lab("waiter_walking"));
            if (k.is_ready()) act([&k] { k.press_serve(); });
        } else {
            act([&k] { k.press_serve(); });
        }
        // the amounts float up while the customer leaves
        frames(quiet ? 1 : 70, lab("floating_texts"));
    }

    Window& window_;
    SceneTree& tree_;
    MainScreen& ms_;
    GameState& st_;
    AudioManager& audio_;
    int scale_;
    std::string last_label_;
    int run_ = 0;   // frames since the label last changed
    bool first_pending_ = true;
    Clock::time_point frame_start_{}, last_present_{};
    bool drew_last_ = false;
    void _pace() {
        if (!paced) return;
        const auto due = frame_start_ + std::chrono::microseconds(16667);
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        frame_start_ = Clock::now();
    }
    void _presented(const std::string& label, bool drew) {
        const auto now = Clock::now();
        if (drew && drew_last_) gaps[label].push_back(std::chrono::duration<double, std::milli>(now - last_present_).count());
        if (drew) last_present_ = now;
        drew_last_ = drew;
    }
    std::vector<std::function<void()>> input_;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    bool smoke = false;
    double trace_ms = -1;
    bool gl = false;
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--smoke") smoke = true;
        else if (a == "--gl") gl = true;
        else if (a == "--gaps") paced = true;
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--trace" && i + 1 < argc) trace_ms = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_frame [--rounds N] [--smoke] [--trace MS] [--gl] [--gaps]\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!gl) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // the frame's own cost, not the display's pace
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Init(0);
    const fs::path dir = game_files();
    std::map<std::string, std::vector<double>> all, gaps, firsts;
    std::size_t still = 0;
    if (paced) rounds = 1;
    int status = 0;
    for (int round = 0; round < (smoke ? 1 : rounds); ++round) {
        UserDir user;
        std::ostringstream out, err;
        Boot boot(dir, user.path, make_silent_audio_backend(), out, err);
        boot.state.rng.seed(static_cast<std::uint64_t>(round + 1));
        Window window("bench_frame");
        if (!window.ok()) {
            std::fprintf(stderr, "bench_frame: no window: %s\n", window.error().c_str());
            return 1;
        }
        SceneTree tree;
        tree.clear_color = UiKit::C_BG;
        MainScreen& ms = tree.root().add_child<MainScreen>(boot.services);
        window.frame(tree, 1.0 / 60);
        // as the game does once its first frame shows
        const auto glyphs = fill_glyphs_ahead(boot.data, window.canvas().output_scale());
        if (round == 0) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(window.canvas().renderer(), &info);
            std::printf("renderer: %s\n", info.name);
        }
        Walk walk(window, tree, ms, boot.state, boot.audio, smoke ? 0 : 2);
        walk.trace_ms = trace_ms;
        walk.paced = paced;
        walk.run();
        for (auto& [label, v] : walk.gaps) gaps[label].insert(gaps[label].end(), v.begin(), v.end());
        if (walk.stuck) status = 1;
        for (auto& [label, v] : walk.times) all[label].insert(all[label].end(), v.begin(), v.end());
        for (auto& [label, v] : walk.firsts) firsts[label].insert(firsts[label].end(), v.begin(), v.end());
        still += walk.still_rasterisations;
    }
    SDL_Quit();

    if (paced) {
        const Stats bare = stats(gaps["bare"]);
        std::printf("present gaps while something moves, paced at 60 a second\n");
        std::printf("%-28s %6s %9s %9s %9s %8s\n", "screen", "gaps", "median_ms", "p99_ms", "max_ms", ">20ms");
        const auto over = [](const std::vector<double>& v) {
            return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](double g) { return g > 20.0; }));
        };
        std::printf("%-28s %6zu %9.2f %9.2f %9.2f %8zu\n", "bare (clear+present)", bare.n, bare.median, bare.p99,
                    bare.max, over(gaps["bare"]));
        double worst = 0;
        std::size_t long_gaps = 0;
        for (auto& [label, v] : gaps) {
            if (label == "bare") continue;
            const Stats s = stats(v);
            worst = std::max(worst, s.max);
            long_gaps += over(v);
            std::printf("%-28s %6zu %9.2f %9.2f %9.2f %8zu\n", label.c_str(), s.n, s.median, s.p99, s.max, over(v));
        }
        std::printf("longest gap %.2f ms, %zu gaps over 20 ms (budget: none over 20 ms)\n", worst, long_gaps);
        return status;
    }
    const Stats bare = stats(all["bare"]);
    // first_*: the first drawn frame of each visit to the screen (counted in frames too)
    std::printf("%-28s %6s %9s %9s %9s %10s %6s %9s %9s\n", "screen", "frames", "median_ms", "p99_ms", "max_ms",
                "p99/bare", "firsts", "first_p99", "first_max");
    std::printf("%-28s %6zu %9.2f %9.2f %9.2f %10s\n", "bare (clear+present)", bare.n, bare.median, bare.p99, bare.max,
                "1.0");
    double worst_p99 = 0, worst_max = 0, worst_first = 0;
    for (auto& [label, v] : all) {
        if (label == "bare") continue;
        Stats s = stats(v);
        Stats f = stats(firsts[label]);
        worst_p99 = std::max(worst_p99, s.p99);
        worst_max = std::max(worst_max, s.max);
        worst_first = std::max(worst_first, f.max);
        std::printf("%-28s %6zu %9.2f %9.2f %9.2f %10.1f %6zu %9.2f %9.2f\n", label.c_str(), s.n, s.median, s.p99, s.max,
                    bare.median > 0 ? s.p99 / bare.median : 0.0, f.n, f.p99, f.max);
    }
    std::printf("worst p99 %.2f ms, worst frame %.2f ms, worst first frame %.2f ms (budget: p99 4 ms, none over 8 ms)\n",
                worst_p99, worst_max, worst_first);
    std::printf("text blocks rasterised in still frames: %zu\n", still);
    if (smoke) std::printf("smoke run: %s\n", status == 0 ? "every screen reached" : "stuck");
    return status;
}
