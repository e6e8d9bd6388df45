// Cost of a text cache hit against rasterising the same 30-character Chinese label,
// on the software renderer, and what a line costs that needs a fallback font for some
// of its symbols. Prints the ratios of the medians at the end.
//
//   build/tools/bench_text [--benchmark_repetitions=N]
// The game font is taken from $ZHUOYU_GAME_DIR/assets/fonts, else from the build's game folder.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/font.h"
#include "engine/text_cache.h"

namespace {

// Thirty characters, punctuation included, as a dining-room line would have.
const char* const LABEL = "老板，今天的红烧肉还有吗？我特意从城东赶过来尝灼语食堂招牌！";
// With two symbols the game font lacks (four runs in two fonts), and the same line
// without them. SDL_ttf's glyph cache makes the cost of a line depend on which
// characters it holds, so the two share every Chinese character.
const char* const MIXED_LABEL = "✔板，今天的红烧肉还有吗？我特意从城东✘过来尝灼语食堂招牌！";
const char* const PURE_LABEL = "板，今天的红烧肉还有吗？我特意从城东过来尝灼语食堂招牌！";

struct Bench {
    std::shared_ptr<Font> font;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Bench& bench() {
    static Bench b;
    return b;
}

TextRequest label_request(int wrap_width, const char* text = LABEL) {
    TextRequest r;
    r.font = bench().font.get();
    r.px = 24;
    r.text = text;
    r.wrap_width = wrap_width;
    return r;
}

void BM_CacheHit(benchmark::State& state) {
    TextCache cache(bench().renderer);
    const TextRequest request = label_request(0);
    cache.get(request);
    for (auto _ : state) benchmark::DoNotOptimize(cache.get(request).texture);
    if (cache.rasterisations() != 1) state.SkipWithError("a hit rasterised");
}

// Layout, glyphs, composing and the texture, as on a label's first frame.
void rasterise(benchmark::State& state, const char* text) {
    TextCache cache(bench().renderer);
    const TextRequest request = label_request(static_cast<int>(state.range(0)), text);
    for (auto _ : state) {
        cache.clear();
        benchmark::DoNotOptimize(cache.get(request).texture);
    }
    state.counters["lines"] = cache.get(request).line_count;
}

void BM_Rasterise(benchmark::State& state) { rasterise(state, LABEL); }
void BM_RasterisePure(benchmark::State& state) { rasterise(state, PURE_LABEL); }
void BM_RasteriseMixed(benchmark::State& state) { rasterise(state, MIXED_LABEL); }

// The width of one line, as line breaking asks for it again and again.
void measure(benchmark::State& state, const char* text) {
    Font& font = *bench().font;
    font.measure(24, text);   // the fallback is looked for once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(font.measure(24, text));
}

void BM_MeasurePure(benchmark::State& state) { measure(state, PURE_LABEL); }
void BM_MeasureMixed(benchmark::State& state) { measure(state, MIXED_LABEL); }

BENCHMARK(BM_CacheHit);
BENCHMARK(BM_Rasterise)->Arg(0)->Arg(240);
BENCHMARK(BM_RasterisePure)->Arg(0)->Arg(240);
BENCHMARK(BM_RasteriseMixed)->Arg(0)->Arg(240);
BENCHMARK(BM_MeasurePure);
BENCHMARK(BM_MeasureMixed);

// Keeps the median of each benchmark (or its only run, without repetitions) so the
// ratio can be printed after the table.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median" || (run.aggregate_name.empty() && !medians_.count(run.run_name.str())))
                medians_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    // The benchmark of that name, whatever suffix the run options added ("/repeats:5").
    double median(const std::string& name) const {
        for (const auto& [run, time] : medians_) {
            if (run == name || run.rfind(name + "/", 0) == 0) return time;
        }
        return 0;
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = ZHUOYU_DEFAULT_GAME_DIR;
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR")) dir = env;
    Bench& b = bench();
    b.font = Font::open(dir / "assets/fonts/game_font.ttf");
    if (!b.font) {
        std::fprintf(stderr, "bench_text: no font at %s\n", (dir / "assets/fonts/game_font.ttf").string().c_str());
        return 1;
    }
    b.target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    b.renderer = b.target ? SDL_CreateSoftwareRenderer(b.target) : nullptr;
    if (!b.renderer) {
        std::fprintf(stderr, "bench_text: no software renderer: %s\n", SDL_GetError());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&reporter](const char* what, const std::string& a, const std::string& b, const char* format) {
        const double top = reporter.median(a), bottom = reporter.median(b);
        if (top > 0 && bottom > 0) std::printf(format, what, top / bottom);
    };
    ratio("rasterise / cache hit", "BM_Rasterise/0", "BM_CacheHit", "median %s: %.0f\n");
    ratio("mixed / pure rasterise, one line", "BM_RasteriseMixed/0", "BM_RasterisePure/0", "median %s: %.2f\n");
    ratio("mixed / pure rasterise, wrapped", "BM_RasteriseMixed/240", "BM_RasterisePure/240", "median %s: %.2f\n");
    ratio("mixed / pure measure", "BM_MeasureMixed", "BM_MeasurePure", "median %s: %.2f\n");
    benchmark::Shutdown();

    SDL_DestroyRenderer(b.renderer);
    SDL_FreeSurface(b.target);
    b.font.reset();
    return 0;
}
