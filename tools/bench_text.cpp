// What showing a new text costs through the glyph atlas (the glyphs already rasterised:
// line layout, glyph copies, the texture) beside its bare twin, SDL_ttf rendering the
// same label and uploading it; a cache hit; and what rasterising a glyph into an atlas
// costs once. Software renderer. Prints the ratios of the medians at the end.
//
//   build/tools/bench_text [--benchmark_repetitions=N]
// The game font is taken from $ZHUOYU_GAME_DIR/assets/fonts, else from the build's game folder.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/font.h"
#include "engine/text_cache.h"

namespace {

// Thirty characters, punctuation included, as a dining-room line would have.
const char* const LABEL = "老板，今天的红烧肉还有吗？我特意从城东赶过来尝灼语食堂招牌！";
// The same characters in another order: a new text that needs no new glyph.
const char* const SHUFFLED = "招牌！我特意从城东赶过来尝灼语食堂老板，今天的红烧肉还有吗？";
// The marks drawn into the cut font, in a line of their own.
const char* const MARKED = "✔ 接住了！小费加成 ✘ 没接住……小费没了";

struct Bench {
    std::filesystem::path file;
    std::shared_ptr<Font> font;
    std::string bytes;   // the font file, for the bare twin's own SDL_ttf fonts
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

// A text never shown before whose glyphs the atlas holds: layout, glyph copies and
// the texture, as on a label's first frame after the atlas was filled.
void new_text(benchmark::State& state, const char* text) {
    TextCache cache(bench().renderer);
    TextRequest request = label_request(static_cast<int>(state.range(0)), text);
    bench().font->fill_ahead(request.px, 0, LABEL);
    bench().font->fill_ahead(request.px, 0, text);
    const std::size_t glyphs = bench().font->atlas_rasterisations();
    for (auto _ : state) {
        cache.clear();
        benchmark::DoNotOptimize(cache.get(request).texture);
    }
    state.counters["lines"] = cache.get(request).line_count;
    if (bench().font->atlas_rasterisations() != glyphs) state.SkipWithError("a known glyph was rasterised again");
}

void BM_NewText(benchmark::State& state) { new_text(state, SHUFFLED); }
void BM_NewTextMarks(benchmark::State& state) { new_text(state, MARKED); }

// The bare twin: SDL_ttf renders the label line and it becomes a texture, the way a
// program without an atlas shows a new text. SDL_ttf keeps 256 glyphs keyed by the low
// byte of their index, which the game's 1,500 characters keep overwriting: the cold
// twin renders with a font opened just before (outside the timing), nothing cached; the
// warm one renders the same line again and again with one font, every glyph cached.
void render_bare(benchmark::State& state, TTF_Font* ttf) {
    SDL_Surface* line = TTF_RenderUTF8_Blended(ttf, SHUFFLED, SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = line ? SDL_CreateTextureFromSurface(bench().renderer, line) : nullptr;
    if (!texture) state.SkipWithError("the bare twin drew nothing");
    benchmark::DoNotOptimize(texture);
    if (texture) SDL_DestroyTexture(texture);
    if (line) SDL_FreeSurface(line);
}

TTF_Font* open_bare() {
    Bench& b = bench();
    TTF_Font* ttf = TTF_OpenFontRW(SDL_RWFromConstMem(b.bytes.data(), static_cast<int>(b.bytes.size())), 1, 24);
    if (ttf) TTF_SetFontHinting(ttf, TTF_HINTING_NONE);
    return ttf;
}

void bare(benchmark::State& state, bool cold) {
    TTF_Font* warm = cold ? nullptr : open_bare();
    for (auto _ : state) {
        if (!cold) {
            render_bare(state, warm);
            continue;
        }
        state.PauseTiming();
        TTF_Font* fresh = open_bare();
        state.ResumeTiming();
        render_bare(state, fresh);
        state.PauseTiming();
        TTF_CloseFont(fresh);
        state.ResumeTiming();
    }
    if (warm) TTF_CloseFont(warm);
}

void BM_BareRasterise(benchmark::State& state) { bare(state, true); }
void BM_BareRasteriseWarm(benchmark::State& state) { bare(state, false); }

// Rasterising the thirty glyphs of the label into a fresh atlas: what filling ahead
// costs per text, once.
void BM_FillLabel(benchmark::State& state) {
    std::size_t glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = Font::open(bench().file);
        font->atlas(24, 0);   // the face opened outside the timing
        state.ResumeTiming();
        font->fill_ahead(24, 0, LABEL);
        state.PauseTiming();
        glyphs = font->atlas_rasterisations();
        font.reset();
        state.ResumeTiming();
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}

BENCHMARK(BM_CacheHit);
BENCHMARK(BM_NewText)->Arg(0)->Arg(240);
BENCHMARK(BM_NewTextMarks)->Arg(0);
BENCHMARK(BM_BareRasterise);
BENCHMARK(BM_BareRasteriseWarm);
BENCHMARK(BM_FillLabel);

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
    b.file = dir / "assets/fonts/game_font.ttf";
    b.font = Font::open(b.file);
    if (!b.font) {
        std::fprintf(stderr, "bench_text: no font at %s\n", (dir / "assets/fonts/game_font.ttf").string().c_str());
        return 1;
    }
    if (std::ifstream in{b.file, std::ios::binary}) b.bytes.assign(std::istreambuf_iterator<char>(in), {});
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
    ratio("bare rasterise / new text through the atlas", "BM_BareRasterise", "BM_NewText/0", "median %s: %.1f\n");
    ratio("bare rasterise, glyphs cached / new text through the atlas", "BM_BareRasteriseWarm", "BM_NewText/0",
          "median %s: %.1f\n");
    ratio("new text through the atlas / cache hit", "BM_NewText/0", "BM_CacheHit", "median %s: %.0f\n");
    ratio("filling the label's glyphs / new text through the atlas", "BM_FillLabel", "BM_NewText/0", "median %s: %.1f\n");
    benchmark::Shutdown();

    SDL_DestroyRenderer(b.renderer);
    SDL_FreeSurface(b.target);
    b.font.reset();
    return 0;
}
