// Soak run: a new game played day after day as a player would (see
// tests/support/autoplay.h), on the software screen with the silent sound backend and a
// temporary user directory. After days 1, 10, 50, 100 and every --every days it prints
// the resident size, the heap in use, the tree's nodes, timers and tweens and what each
// cache holds (text, uploaded pictures, decoded pictures, baked frames, tinted texts,
// gradients, the font's glyph atlases, kept layer pictures); on the last row also the
// heap once the drawing caches are dropped. Then the resident size of each row against
// day 1's, the growth per day past day 100, and what making the save's text costs the
// game thread once the game is that long.
//
//   build/tools/soak_days [--days N] [--seed S] [--draw-every N] [--every N] [--quick-exit]
// Every frame is drawn, as on a player's screen: with --draw-every N only every N-th is,
// which runs N times faster but leaves out what only drawn frames make (the layers'
// pictures, rasterised texts), so its day 1 is no measure of the footprint.
// The game files come from $ZHUOYU_GAME_DIR, else from the build's game folder. --quick-exit ends
// the process right after the last row (its caches dropped) without freeing anything, so a
// heap profiler lists all that the game still holds: two such runs of different lengths,
// compared, show what grows (heaptrack_print --diff).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/font.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "support/autoplay.h"
#include "ui/boot.h"
#include "ui/ui_kit.h"

namespace fs = std::filesystem;

namespace {

fs::path game_files() {
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR"); env && *env) return env;
    return ZHUOYU_DEFAULT_GAME_DIR;
}

struct Args {
    int days = 1000;
    std::uint64_t seed = 1;
    int draw_every = 1;
    int every = 100;
    bool quick_exit = false;
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](long& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = std::strtol(argv[++i], &end, 10);
            return end && *end == '\0' && out > 0;
        };
        long v = 0;
        const std::string arg = argv[i];
        if (arg == "--quick-exit") a.quick_exit = true;
        else if (arg == "--days" && value(v)) a.days = static_cast<int>(v);
        else if (arg == "--seed" && value(v)) a.seed = static_cast<std::uint64_t>(v);
        else if (arg == "--draw-every" && value(v)) a.draw_every = static_cast<int>(v);
        else if (arg == "--every" && value(v)) a.every = static_cast<int>(v);
        else return false;
    }
    return true;
}

// A user directory of our own, removed at the end.
struct UserDir {
    fs::path path;
    UserDir() {
        std::string tmpl = (fs::temp_directory_path() / "zhuoyu_soak_XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~UserDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

double kb(std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; }

// What the player's sample leaves out: the glyph atlases fill as new characters and
// sizes come up, and they count in the resident size like any cache.
struct Held {
    std::size_t atlas_bytes = 0;
    std::size_t glyphs = 0;   // rasterised into the atlases since the start
    std::size_t layers = 0;   // kept layer pictures
};

Held held(Canvas& canvas) {
    Held h;
    if (const std::shared_ptr<Font> font = UiKit::get_font()) {
        h.atlas_bytes = font->atlas_bytes();
        h.glyphs = font->atlas_rasterisations();
    }
    h.layers = canvas.layer_pictures();
    return h;
}

void print_head() {
    std::printf("%5s %8s %8s %8s %8s %5s %4s %4s %6s %8s %6s %8s %6s %8s %8s %8s %8s %8s %6s %5s %6s %6s %5s %4s %6s %6s\n",
                "day", "rss_kb", "maxrss", "heap_kb", "bare_kb", "nodes", "tmrs", "twns", "text_n", "text_kb", "pic_n",
                "pic_kb", "dec_n", "dec_kb", "frame_kb", "tint_kb", "grad_kb", "atlas_kb", "glyphs", "lay_n", "rast",
                "made", "level", "end", "served", "wall_s");
}

void print_row(const autoplay::Sample& s, const Held& h, const GameState& st, double wall) {
    std::printf("%5d %8zu %8zu %8.0f %8.0f %5zu %4zu %4zu %6zu %8.0f %6zu %8.0f %6zu %8.0f %8.0f %8.0f %8.0f %8.0f %6zu %5zu %6zu"
                " %6zu %5lld %4s %6lld %6.1f\n",
                s.day, s.rss_kb, s.max_rss_kb, kb(s.heap), kb(s.bare_heap), s.nodes, s.timers, s.tweens, s.text_entries,
                kb(s.text_bytes), s.canvas.pictures, kb(s.canvas.picture_bytes), s.decoded, kb(s.decoded_bytes),
                kb(s.canvas.frame_bytes), kb(s.canvas.tint_bytes), kb(s.canvas.gradient_bytes), kb(h.atlas_bytes),
                h.glyphs, h.layers, s.rasterised, s.canvas.made,
                static_cast<long long>(st.level), st.endless ? "yes" : "no", static_cast<long long>(st.served_total),
                wall);
    std::fflush(stdout);
}

template <class F>
double median_us(int runs, F&& f) {
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + runs / 2, us.end());
    return us[static_cast<std::size_t>(runs / 2)];
}

// The day's opening and closing saves are written on the save thread, but their document
// and its text are made on the game thread first. Timed on the game as it now stands,
// beside a plain copy of the saved lists (what handing the state over would cost).
void time_save_text(SaveManager& saves, const GameState& st) {
    constexpr int RUNS = 501;
    std::size_t sink = 0;
    const double doc_us = median_us(RUNS, [&] { sink += st.to_save_dict().size(); });
    const Record doc = st.to_save_dict();
    const double text_us = median_us(RUNS, [&] { sink += SaveManager::document_text(doc).value_or("").size(); });
    const double copy_us = median_us(RUNS, [&] {
        auto unlocked = st.unlocked;
        auto heard = st.recent_dialogues;
        auto seen = st.story_seen;
        auto staff = st.hired_staff;
        auto equipment = st.equipment;
        auto records = st.records;
        sink += unlocked.size() + heard.size() + seen.size() + staff.size() + equipment.size() + records.size();
    });
    // the whole call as the day's opening makes it (the write before it done, as it is by
    // then), the disk's part on the other thread
    std::vector<double> calls;
    for (int i = 0; i < 101; ++i) {
        saves.finish_background(true);
        calls.push_back(median_us(1, [&] { saves.save_dict_in_background(st.to_save_dict()); }));
    }
    saves.finish_background(true);
    std::nth_element(calls.begin(), calls.begin() + 50, calls.end());
    const double call_us = calls[50];
    // the save points still written in the frame (the day's card, the next day, a level-up)
    const double in_frame_us = median_us(51, [&] { sink += saves.save_dict(st.to_save_dict()) ? 1 : 0; });
    std::printf("save text on day %lld (%zu unlocked, %zu recent lines, %zu bytes): document %.1f us + text %.1f us,"
                " %.1fx a copy of the saved lists (%.1f us); the day opening's whole call %.1f us; a save written in"
                " the frame %.1f us, %.0fx that call (medians)%s\n",
                static_cast<long long>(st.day), st.unlocked.size(), st.recent_dialogues.size(),
                SaveManager::document_text(doc).value_or("").size(), doc_us, text_us, (doc_us + text_us) / copy_us,
                copy_us, call_us, in_frame_us, in_frame_us / call_us, sink == 0 ? " (nothing made)" : "");
}

int run(const Args& args) {
    const fs::path dir = game_files();
    UserDir user;
    if (user.path.empty()) {
        std::fprintf(stderr, "no temporary user directory\n");
        return 2;
    }
    std::ostringstream out, err;
    Boot boot(dir, user.path, make_silent_audio_backend(), out, err);
    GameState& state = boot.state;
    state.rng.seed(args.seed);

    SoftwareScreen screen(1280, 720);
    SceneTree tree;
    tree.set_canvas(&screen.canvas());
    MainScreen& main = tree.root().add_child<MainScreen>(boot.services);
    tree.advance(1.0 / 60);

    autoplay::Options opt;
    opt.seed = args.seed;
    opt.draw_every = args.draw_every;
    autoplay::Player player(tree, screen.canvas(), main, state, boot.audio, opt);

    const auto start = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<autoplay::Sample> rows;
    std::vector<std::size_t> atlases;   // atlas bytes of each row
    print_head();
    for (int day = 1; day <= args.days; ++day) {
        if (!player.play_to_settlement()) {
            std::printf("stuck on day %d (mode %d, state day %lld)\n", day, static_cast<int>(main.mode()),
                        static_cast<long long>(state.day));
            return 1;
        }
        if (day == 1 || day == 10 || day == 50 || day % args.every == 0 || day == args.days) {
            // the close's save and the trim after it run beside the game: done before a look
            boot.services.saves.finish_background(true);
            // the caches are dropped only at the end: a drop mid-run would undo what is measured
            const Held h = held(screen.canvas());
            rows.push_back(player.sample(day == args.days));
            atlases.push_back(h.atlas_bytes);
            print_row(rows.back(), h, state, wall());
        }
        player.leave_settlement();
    }

    const autoplay::Tally& t = player.tally();
    std::printf("\ndays %d, customers %d, replies right %d / wrong %d, heats in window %d / out %d, redone %d\n",
                t.days, t.customers, t.right, t.wrong, t.perfect_heats, t.spoilt_heats, t.redos);
    std::printf("level-ups %d, ending on day %d, shop visits %d, pauses %d, served by the waiter %d\n", t.level_ups,
                t.ending_day, t.shop_visits, t.pauses, t.waiter_serves);
    std::printf("steps %llu (%.0f s of game time), wall %.1f s\n", static_cast<unsigned long long>(player.steps()),
                static_cast<double>(player.steps()) / 60.0, wall());

    const autoplay::Sample& first = rows.front();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const autoplay::Sample& r = rows[i];
        if (first.rss_kb == 0) break;
        // an atlas filled ahead at start-up would hold on day 1 what it holds now
        const double grown_kb = kb(atlases[i]) - kb(atlases.front());
        std::printf("RSS after day %d / after day 1: %.2f (heap %.2f; atlases %+.0f KB, so %.2f had day 1 held them)\n",
                    r.day, static_cast<double>(r.rss_kb) / static_cast<double>(first.rss_kb),
                    static_cast<double>(r.heap) / static_cast<double>(first.heap), grown_kb,
                    static_cast<double>(r.rss_kb) / (static_cast<double>(first.rss_kb) + std::max(grown_kb, 0.0)));
    }

    // growth between the first row past day 100 and the last one
    const autoplay::Sample* from = nullptr;
    for (const auto& r : rows)
        if (r.day >= 100) {
            from = &r;
            break;
        }
    const autoplay::Sample& to = rows.back();
    if (from && to.day > from->day) {
        const double span = to.day - from->day;
        std::printf("from day %d to day %d: heap %+.1f B/day, max RSS %+lld KB,"
                    " nodes %+lld, timers %+lld, tweens %+lld, text entries %+lld\n",
                    from->day, to.day, (static_cast<double>(to.heap) - static_cast<double>(from->heap)) / span,
                    static_cast<long long>(to.max_rss_kb) - static_cast<long long>(from->max_rss_kb),
                    static_cast<long long>(to.nodes) - static_cast<long long>(from->nodes),
                    static_cast<long long>(to.timers) - static_cast<long long>(from->timers),
                    static_cast<long long>(to.tweens) - static_cast<long long>(from->tweens),
                    static_cast<long long>(to.text_entries) - static_cast<long long>(from->text_entries));
    }
    time_save_text(boot.services.saves, state);
    if (args.quick_exit) {
        std::error_code ec;
        fs::remove_all(user.path, ec);
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: soak_days [--days N] [--seed S] [--draw-every N] [--every N] [--quick-exit]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(0);
    const int status = run(args);
    SDL_Quit();
    return status;
}
