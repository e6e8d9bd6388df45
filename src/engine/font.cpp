/*
 * Reads a font file's bytes once, picks a face in it, and builds everything else from that one
 * block of memory. SDL_ttf instances opened per size and outline answer the metrics, measuring and
 * coverage questions. Glyph atlases share a single parsed face and are handed out under
 * atlases_mutex_. GlyphFill's thread reaches the font only through atlas(), which is why the
 * instance map and the coverage bits carry no lock: they belong to one thread.
 */
#include "engine/font.h"

#include <SDL_ttf.h>

// A browser has no system fonts: there the game font is the only one.
#ifdef ZHUOYU_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#if defined(__linux__)
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/glyph_atlas.h"

#include "engine/line_break.h"
#include "engine/text_init.h"

namespace {

// A real font file is tens of megabytes at most; anything bigger is not read whole.
constexpr Sint64 MAX_FONT_BYTES = Sint64{256} << 20;
// Size of the instances opened only to read a face's name or its glyph coverage.
constexpr int PROBE_PX = 16;
// Limits pixel size and outline alike. Both caches build their keys after clamping, so sizes 5000
// and 2048 share one entry.
constexpr int MAX_PX = 2048;

// The instance keeps reading from bytes while it is open, so the block must outlive it. The cast
// to int holds because both ways of loading refuse files above MAX_FONT_BYTES.
TTF_Font* open_instance(const void* bytes, std::size_t size, long face, int px) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return nullptr;
    return TTF_OpenFontIndexRW(rw, 1, px, face);   // closes rw, even on failure
}

// A vector font: anti-aliased glyphs, no hinting (it distorts CJK strokes), kerning.
void tune(TTF_Font* font, int outline_px) {
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    TTF_SetFontKerning(font, 1);
    if (outline_px > 0) TTF_SetFontOutline(font, outline_px);
}

std::string family_of(TTF_Font* font) {
    // SDL_ttf may have no name to give, and a std::string must not be built from null.
    const char* name = TTF_FontFaceFamilyName(font);
    return name ? name : "";
}

#ifdef ZHUOYU_HAS_FONTCONFIG
// Both characters of the game's name: a font without them would draw boxes.
bool covers_chinese(FcPattern* font) {
    // The set stays the pattern's property, so it is not freed here. A pattern without one counts
    // as not covering.
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    return FcCharSetHasChar(chars, 0x707C) && FcCharSetHasChar(chars, 0x8BED);
}
#endif

}  // namespace

void Font::FreeBytes::operator()(void* p) const {
#if defined(__linux__)
    // A mapping has to be given back with its length; a block from SDL_LoadFile_RW goes back to
    // SDL's allocator.
    if (mapped) {
        munmap(p, mapped);
        return;
    }
#endif
    SDL_free(p);
}

Font::Font(Bytes bytes, std::size_t size, long face, std::string family)
    : bytes_(std::move(bytes)), size_(size), face_(face), family_(std::move(family)) {}

Font::~Font() {
    // After TTF_Quit the instances are already gone with their library.
    if (TTF_WasInit() > 0) {
        // This runs before the members are destroyed, so bytes_ is still there while the instances
        // close.
        for (auto& [key, font] : instances_) TTF_CloseFont(font);
    }
}

std::shared_ptr<Font> Font::open(const std::filesystem::path& file, std::string_view preferred_family) {
    // A face of -1 asks for the search by family name.
    return _open_face(file, -1, preferred_family);
}

std::shared_ptr<Font> Font::_open_face(const std::filesystem::path& file, long face,
                                       std::string_view preferred_family) {
    if (!text_init()) return nullptr;
    std::size_t size = 0;
    Bytes bytes(nullptr, FreeBytes{});
#if defined(__linux__)
    // Mapping is only an attempt: whatever fails here leaves bytes null, and the plain read below
    // takes over.
    if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= MAX_FONT_BYTES) {
            // The mapping stays valid after the descriptor is closed.
            void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                size = static_cast<std::size_t>(st.st_size);
                bytes = Bytes(p, FreeBytes{size});
            }
        }
        ::close(fd);
    }
#endif
    if (!bytes) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) return nullptr;
        const Sint64 length = SDL_RWsize(rw);
        // A size SDL cannot tell comes back negative and is refused with the empty file. An
        // oversized file that skipped the mapping ends here too.
        if (length <= 0 || length > MAX_FONT_BYTES) {
            SDL_RWclose(rw);
            return nullptr;
        }
        // The last argument makes SDL close rw, on failure as well. The default FreeBytes has
        // length 0, which selects SDL_free.
        bytes = Bytes(SDL_LoadFile_RW(rw, &size, 1), FreeBytes{});
        if (!bytes || size == 0) return nullptr;
    }

    // Face 0 is opened first whatever face is wanted: it shows that the bytes are a font and tells
    // how many faces there are.
    TTF_Font* first = open_instance(bytes.get(), size, 0, PROBE_PX);
    if (!first) return nullptr;
    const long faces = std::max(1L, TTF_FontFaces(first));
    std::string family;
    // the instance that read the chosen face's name serves its size from then on
    TTF_Font* kept = first;
    if (face < 0) {
        face = 0;
        family = family_of(first);
        // Ends as soon as the family matches, so a match on face 0 opens nothing more. With the
        // wanted name on face 2 of 5, face 1 is opened and closed, face 2 replaces face 0 in kept,
        // and faces 3 and 4 are not touched.
        for (long i = 1; i < faces && family != preferred_family; ++i) {
            TTF_Font* candidate = open_instance(bytes.get(), size, i, PROBE_PX);
            // A face that does not open is passed over; the search goes on.
            if (!candidate) continue;
            if (family_of(candidate) == preferred_family) {
                face = i;
                family = preferred_family;
                TTF_CloseFont(kept);
                kept = candidate;
            } else {
                TTF_CloseFont(candidate);
            }
        }
    } else {
        // An index past the last face falls back to face 0, which is already open as first.
        if (face >= faces) face = 0;
        if (face != 0) {
            TTF_CloseFont(first);
            kept = open_instance(bytes.get(), size, face, PROBE_PX);
            if (!kept) return nullptr;
        }
        family = family_of(kept);
    }
    // The constructor is private, so make_shared cannot reach it. Moving bytes hands over the
    // pointer without moving the memory, so kept still reads from a valid block.
    std::shared_ptr<Font> font(new Font(std::move(bytes), size, face, std::move(family)));
    tune(kept, 0);
    // From here the destructor closes kept, and a later request for the plain probe size finds it.
    font->instances_.emplace(std::make_pair(PROBE_PX, 0), kept);
    return font;
}

std::shared_ptr<Font> Font::system_default() {
#ifndef ZHUOYU_HAS_FONTCONFIG
    return nullptr;
#else
    static bool searched = false;
    static std::shared_ptr<Font> found;
    if (searched) return found;
    // Set before the attempt, so a failed search is remembered as well and later calls return null
    // at once.
    searched = true;
    if (!text_init() || !FcInit()) return nullptr;

    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC:lang=zh-cn"));
    if (!wanted) return nullptr;
    // Fontconfig expects both substitutions, the configured rules and then the defaults, before a
    // pattern is matched.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);

    // Null sends the search on to the next candidate. The file string belongs to the pattern, so
    // the font is opened while the candidate is still alive.
    auto try_open = [](FcPattern* candidate) -> std::shared_ptr<Font> {
        if (!covers_chinese(candidate)) return nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
        // Stays 0 when the pattern names no index. An index of 0x10002 gives face 2.
        int index = 0;
        FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        // The high bits name an instance of a variable font; the face is the low part.
        return _open_face(reinterpret_cast<const char*>(file), index & 0xFFFF);
    };

    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        found = try_open(match);
        FcPatternDestroy(match);
    }
    // The best match may be a Latin fallback; then the first font that really covers Chinese.
    if (!found) {
        // FcFalse keeps the list untrimmed, so fonts that add no new characters to those before
        // them stay in it.
        if (FcFontSet* sorted = FcFontSort(nullptr, wanted, FcFalse, nullptr, &result)) {
            for (int i = 0; i < sorted->nfont && !found; ++i) found = try_open(sorted->fonts[i]);
            FcFontSetDestroy(sorted);
        }
    }
    FcPatternDestroy(wanted);
    if (!found) SDL_Log("no system font covers Chinese");
    return found;
#endif
}

TTF_Font* Font::_instance(int px, int outline_px) {
    px = std::clamp(px, 1, MAX_PX);
    outline_px = std::clamp(outline_px, 0, MAX_PX);
    const auto key = std::make_pair(px, outline_px);
    // The stored pointer may be null: a refusal remembered from an earlier call.
    if (auto it = instances_.find(key); it != instances_.end()) return it->second;
    TTF_Font* font = text_init() ? open_instance(bytes_.get(), size_, face_, px) : nullptr;
    if (font) {
        tune(font, outline_px);
    } else {
        SDL_Log("font size %d (outline %d) failed: %s", px, outline_px, TTF_GetError());
    }
    // A refused size is remembered too, so it is not retried every frame.
    instances_.emplace(key, font);
    return font;
}

TTF_Font* Font::sized(int px) { return _instance(px, 0); }

TTF_Font* Font::outlined(int px, int outline_px) { return _instance(px, outline_px); }

int Font::line_height(int px) {
    TTF_Font* font = sized(px);
    return font ? TTF_FontLineSkip(font) : 0;
}

int Font::ascent(int px) {
    TTF_Font* font = sized(px);
    return font ? TTF_FontAscent(font) : 0;
}

namespace {
std::size_t character_count(std::string_view utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): a letter followed by a
    // three-byte character is 4 bytes and counts as 2.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char b) {
        return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    }));
}
}  // namespace

int Font::measure(int px, std::string_view utf8) {
    TTF_Font* font = sized(px);
    if (!font || utf8.empty()) return 0;
    glyphs_measured_.fetch_add(character_count(utf8), std::memory_order_relaxed);
    // SDL_ttf wants a terminated string, which a string_view does not promise.
    const std::string line(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::fit(int px, std::string_view utf8, int max_width) {
    TTF_Font* font = sized(px);
    const std::string line(utf8);
    int extent = 0, count = 0;
    // Counts only when SDL_ttf will be asked, and then the whole line, even if the width runs out
    // early.
    if (font && max_width > 0) glyphs_measured_.fetch_add(character_count(utf8), std::memory_order_relaxed);
    if (!font || max_width <= 0 || TTF_MeasureUTF8(font, line.c_str(), max_width, &extent, &count) != 0) return 0;
    return count;
}

TTF_Font* Font::_probe() {
    // Coverage does not depend on the size: any plain instance answers.
    if (probe_) return probe_;
    for (auto& [key, instance] : instances_) {
        // Refused sizes are null and are skipped. Instances stay open until the destructor, so the
        // pointer can be kept.
        if (instance && key.second == 0) return probe_ = instance;
    }
    return probe_ = sized(PROBE_PX);
}

bool Font::has_glyph(char32_t cp) {
    if (cp >= 0x10000) {
        TTF_Font* font = _probe();
        return font && TTF_GlyphIsProvided32(font, cp) != 0;
    }
    // U+4E2D lies in word 312, bit 45; U+FFFF lies in word 1023, the last one.
    const std::size_t word = cp >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (cp & 63);
    if (!(bmp_known_[word] & bit)) {
        TTF_Font* font = _probe();
        // Without an instance nothing is known yet: ask again next time.
        if (!font) return false;
        // The known bit is set for a missing glyph too, so a no is looked up only once.
        bmp_known_[word] |= bit;
        if (TTF_GlyphIsProvided32(font, cp) != 0) bmp_has_[word] |= bit;
    }
    return (bmp_has_[word] & bit) != 0;
}

std::shared_ptr<GlyphAtlas> Font::atlas(int px, int outline_px) {
    px = std::clamp(px, 1, MAX_PX);
    outline_px = std::clamp(outline_px, 0, MAX_PX);
    // The atlases' own calls take the face's mutex while this one is held. Keep that order: taking
    // them the other way round could deadlock.
    std::lock_guard lock(atlases_mutex_);
    Held& held = atlases_[{px, outline_px}];
    // Stamped before the eviction below, so the new entry is the youngest and cannot be the one
    // erased; held stays valid because erasing from a map leaves other entries in place.
    held.used = ++atlas_clock_;
    if (!held.atlas) {
        // A refused atlas stays in the map, so its size is not tried again on each request; the
        // caller gets null.
        held.atlas = std::make_shared<GlyphAtlas>(_glyph_face(), px, outline_px);
        if (!held.atlas->ok()) SDL_Log("glyph atlas of size %d (outline %d) failed", px, outline_px);
        // Every window size brings sizes of its own: the one used longest ago goes.
        if (atlases_.size() > MAX_ATLASES) {
            auto oldest = atlases_.begin();
            for (auto it = atlases_.begin(); it != atlases_.end(); ++it) {
                if (it->second.used < oldest->second.used) oldest = it;
            }
            // Added before the erase so that the total does not drop. Whoever still holds the
            // erased atlas keeps it alive.
            retired_rasterisations_ += oldest->second.atlas->rasterised();
            atlases_.erase(oldest);
        }
    }
    return held.atlas->ok() ? held.atlas : nullptr;
}

void Font::fill_ahead(int px, int outline_px, std::string_view utf8) {
    std::u32string characters;
    // next_code_point moves i forward itself.
    for (std::size_t i = 0; i < utf8.size();) characters += next_code_point(utf8, &i);
    if (auto a = atlas(px, outline_px)) a->fill(characters);
}

std::shared_ptr<GlyphFace> Font::_glyph_face() {
    if (!glyph_face_) glyph_face_ = std::make_shared<GlyphFace>(bytes_.get(), size_, face_);
    return glyph_face_;
}

std::u32string Font::characters() {
    std::shared_ptr<GlyphFace> face;
    {
        std::lock_guard lock(atlases_mutex_);
        // The lock covers only getting the face; the walk through its characters takes the face's
        // own mutex.
        face = _glyph_face();
    }
    return face->characters();
}

std::size_t Font::atlas_rasterisations() {
    std::lock_guard lock(atlases_mutex_);
    std::size_t n = retired_rasterisations_;
    for (const auto& [key, held] : atlases_) n += held.atlas->rasterised();
    return n;
}

std::size_t Font::atlas_bytes() {
    std::lock_guard lock(atlases_mutex_);
    std::size_t n = 0;
    for (const auto& [key, held] : atlases_) n += held.atlas->bytes();
    return n;
}

const std::string& Font::family() const { return family_; }

int Font::face_index() const { return static_cast<int>(face_); }

GlyphFill::GlyphFill(std::shared_ptr<Font> font, std::vector<Job> jobs) : font_(std::move(font)), jobs_(std::move(jobs)) {
#ifndef __EMSCRIPTEN__
    // Without a font no thread starts, and wait() answers false.
    if (!font_) return;
    try {
        thread_ = std::thread([this] { _run(); });
    } catch (const std::system_error&) {
        // no thread to be had: the glyphs are rasterised where they are drawn
    }
#endif
}

GlyphFill::~GlyphFill() { stop(); }

void GlyphFill::stop() {
    // Relaxed is enough: the flag only asks the thread to end, and the join does the
    // synchronising.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

bool GlyphFill::wait() {
    if (thread_.joinable()) thread_.join();
    // finished_ is a plain bool, written by the thread and read here only after the join has made
    // the write visible.
    return finished_;
}

void GlyphFill::_run() {
    // behind everything else the machine does: the game's own frames come first
#if defined(__linux__)
    sched_param idle{};
    // The result is not checked: if the system refuses, the fill runs at its usual priority.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#elif defined(_WIN32)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
#endif
    for (const Job& job : jobs_) {
        if (stop_.load(std::memory_order_relaxed)) return;
        const std::shared_ptr<GlyphAtlas> atlas = font_->atlas(job.px, job.outline_px);
        // A null atlas is skipped and does not count against finished_; a fill that stops or fails
        // ends the whole run. The shared pointer keeps the atlas alive if it is evicted meanwhile.
        if (atlas && !atlas->fill(job.characters, &stop_)) return;
    }
    finished_ = true;
}
