// Cost of drawing a frame as busy as the play screen (about 150 labels, 40 buttons,
// a dozen pictures, panels and bars) against clearing and presenting an empty frame,
// both on the software renderer. Prints the ratio of the medians, and how many text
// blocks were rasterised per frame once the texts stood still (it must be 0).
//
//   build/tools/bench_frame [--benchmark_repetitions=N]
// The game font is taken from $ZHUOYU_GAME_DIR, else from the build's game folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/grid.h"
#include "engine/image.h"
#include "engine/scene_tree.h"
#include "engine/software_screen.h"
#include "engine/text_cache.h"
#include "ui/ui_kit.h"

namespace {

struct Scene {
    SoftwareScreen screen;
    SceneTree tree;
    Scene() { tree.set_canvas(&screen.canvas()); }
};

Scene& scene() {
    static Scene s;
    return s;
}

std::shared_ptr<const Image> sprite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 60, 255));
    SDL_Rect inner{16, 16, 32, 32};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 240, 192, 96, 255));
    return Image::from_surface(s);
}

// Roughly the play screen: a status bar, a dining room with a bubble and replies, a
// kitchen with its card, heat bar, a 5-column basket and the action bar.
void build(Control& root) {
    root.set_theme(UiKit::make_theme(20));
    auto& bg = root.add_child<ColorRect>(UiKit::C_BG);
    bg.set_full();
    auto img = sprite();

    auto& hud = root.add_child(UiKit::panel(UiKit::C_PANEL_DARK, 0));
    UiKit::place(hud, {0, 0}, {1280, 64});
    hud.set_fit_children(false);
    const char* hud_texts[] = {"1280", "口碑 18", "Lv.3 · 街角小馆", "第 12 天", "今日顾客 3/8", "金句连击 x3",
                               "今日事件：满嘴香发传单", "员工：小陈 · 日薪 40"};
    for (int i = 0; i < 8; ++i) UiKit::place(hud.add_child(UiKit::label(hud_texts[i], 13 + i)), {16.0f + 150 * i, 10}, {150, 30});
    for (int i = 0; i < 3; ++i) UiKit::place(hud.add_child(UiKit::button(i == 0 ? "店铺" : i == 1 ? "玩法" : "设置", 16)), {948.0f + 90 * i, 6}, {86, 30});

    auto& room = root.add_child<Control>();
    UiKit::place(room, {0, 64}, {768, 612});
    for (int i = 0; i < 4; ++i) UiKit::place(room.add_child<TextureRect>(img, Stretch::Scale), {60.0f + 180 * i, 444}, {160, 128});
    auto& bubble = room.add_child(UiKit::panel(Color::hex("#2E2118"), 14, 2, Color::hex("#8A6A45")));
    UiKit::place(bubble, {20, 14}, {520, 392});
    auto& col = bubble.add_child<VBox>();
    col.add_child(UiKit::label("王阿姨：", 22, UiKit::C_GOLD));
    col.add_child(UiKit::rich("小伙子，今天的汤怎么有点咸？是不是盐罐子打翻了？我喝了三十年汤了。", 24));
    col.add_child(UiKit::label("点单：番茄炒蛋（不要葱）", 18, UiKit::C_TEXT_DIM));
    for (int i = 0; i < 3; ++i) col.add_child(UiKit::option_button("阿姨，咸是生活的味道，我给您加碗汤。", 21));
    for (int i = 0; i < 2; ++i) UiKit::place(room.add_child<TextureRect>(img), {528.0f, 238.0f + 120 * i}, {120, 120});
    UiKit::place(room.add_child(UiKit::bar()), {548, 222}, {200, 10});

    auto& kitchen = root.add_child<Control>();
    UiKit::place(kitchen, {768, 64}, {512, 612});
    auto& card = kitchen.add_child(UiKit::panel(UiKit::C_PANEL, 12, 2, Color::hex("#8A6A45")));
    card.set_fit_children(false);
    UiKit::place(card, {10, 34}, {492, 100});
    UiKit::place(card.add_child<TextureRect>(img), {8, 14}, {72, 72});
    UiKit::place(card.add_child(UiKit::label("番茄炒蛋（炒）", 24, UiKit::C_GOLD_LIGHT)), {90, 0}, {260, 30});
    UiKit::place(card.add_child(UiKit::rich("需要：鸡蛋、番茄\u3000可选：葱花", 15, UiKit::C_TEXT_DIM)), {90, 60}, {392, 36});
    auto& heat = kitchen.add_child(UiKit::bar(UiKit::C_ORANGE));
    UiKit::place(heat, {154, 252}, {340, 20});
    heat.set_zone(0.45f, 0.75f);
    auto& basket = kitchen.add_child<Grid>(5);
    UiKit::place(basket, {10, 332}, {492, 206});
    basket.set_separation(5, 5);
    for (int i = 0; i < 30; ++i) {
        auto& b = basket.add_child(UiKit::button("", 13, {92, 62}));
        if (i < 5) UiKit::place(b.add_child<TextureRect>(img), {28, 3}, {36, 36});
        else UiKit::place(b.add_child<ColorRect>(Color::hex("#C0392B")), {34, 9}, {24, 24});
        UiKit::place(b.add_child(UiKit::label("食材" + std::to_string(i), 13)), {0, 42}, {92, 18});
    }
    auto& actions = kitchen.add_child<HBox>();
    UiKit::place(actions, {10, 552}, {492, 44});
    for (const char* t : {"切菜 0/2", "下锅", "出锅", "装盘", "上菜", "倒掉"}) actions.add_child(UiKit::button(t, 17, {76, 44}));

    // The remaining labels a screen this busy carries: hints, figures, captions.
    auto& notes = root.add_child<Grid>(6);
    UiKit::place(notes, {0, 620}, {1280, 100});
    notes.set_separation(2, 0);
    for (int i = 0; notes.child_count() < 107; ++i) notes.add_child(UiKit::label("提示" + std::to_string(i), 10));
}

void BM_BareFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.screen.canvas().begin_frame(UiKit::C_BG);
        s.screen.present();
    }
}

void BM_BusyFrame(benchmark::State& state) {
    Scene& s = scene();
    TextCache& text = s.screen.canvas().text_cache();
    s.tree.advance(1.0 / 60);   // first frame rasterises everything
    std::size_t before = text.rasterisations();
    for (auto _ : state) {
        s.tree.advance(1.0 / 60);
        s.screen.present();
    }
    state.counters["rasterised_per_frame"] =
        benchmark::Counter(static_cast<double>(text.rasterisations() - before) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_BareFrame)->Repetitions(7)->ReportAggregatesOnly(false);
BENCHMARK(BM_BusyFrame)->Repetitions(7)->ReportAggregatesOnly(false);

// Collects the time of every repetition, so the medians can be compared after the table.
class Collector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.aggregate_name.empty() || run.error_occurred) continue;
            times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            auto it = run.counters.find("rasterised_per_frame");
            if (it != run.counters.end()) rasterised_ = std::max(rasterised_, it->second.value);
        }
    }
    double median(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double rasterised() const { return rasterised_; }

private:
    std::map<std::string, std::vector<double>> times_;
    double rasterised_ = 0;
};

std::size_t count(const Node& n, bool (*pred)(const Node&)) {
    std::size_t c = pred(n) ? 1 : 0;
    for (auto& k : n.children()) c += count(*k, pred);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = ZHUOYU_DEFAULT_GAME_DIR;
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR")) dir = env;
    UiKit::set_game_dir(dir);
    if (!UiKit::get_font()) std::fprintf(stderr, "bench_frame: no game font under %s, using the system font\n", dir.string().c_str());
    Scene& s = scene();
    if (!s.screen.ok()) {
        std::fprintf(stderr, "bench_frame: no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    build(s.tree.root());
    std::printf("labels %zu, buttons %zu, pictures %zu\n",
                count(s.tree.root(), [](const Node& n) { return dynamic_cast<const Label*>(&n) != nullptr; }),
                count(s.tree.root(), [](const Node& n) { return dynamic_cast<const Button*>(&n) != nullptr; }),
                count(s.tree.root(), [](const Node& n) { return dynamic_cast<const TextureRect*>(&n) != nullptr; }));

    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double bare = reporter.median("BM_BareFrame"), busy = reporter.median("BM_BusyFrame");
    if (bare > 0 && busy > 0) std::printf("median busy frame / bare frame: %.2f\n", busy / bare);
    std::printf("text blocks rasterised per still frame: %.0f\n", reporter.rasterised());
    benchmark::Shutdown();
    return 0;
}
