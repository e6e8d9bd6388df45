#include "screens/story_screen.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/texture_rect.h"
#include "game/data_manager.h"
#include "ui/audio_manager.h"
#include "ui/shaded_picture.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color BACKGROUND = Color::hex("#14100C");
constexpr Color CAPTION = Color::hex("#8A7A68");
constexpr Color TITLE_ART_TINT{0.42f, 0.38f, 0.34f, 1.0f};
constexpr float TEXT_LEFT = 180;
constexpr float TEXT_WIDTH = 660;
constexpr std::string_view NARRATOR = "旁白";

// The shade under the text: black rising from transparent at its top to 0.92 within
// SHADE_RAMP and staying there, so the text block below the ramp reads at 4.5:1 or
// better over the brightest illustration. It is painted into the illustration and the
// portrait (ui/shaded_picture.h).
constexpr float SHADE_TOP = 330;
constexpr float SHADE_RAMP = 110;
constexpr float SHADE_ALPHA = 0.92f;
// An own illustration is dimmed a little all over as well.
constexpr float ART_DIM = 0.18f;
// The text block starts where the shade is full, below the faces of the scenes' people.
constexpr float TITLE_Y = SHADE_TOP + SHADE_RAMP + 8;

float lower_shade(float y) { return y < SHADE_TOP ? 0.0f : SHADE_ALPHA * std::min(1.0f, (y - SHADE_TOP) / SHADE_RAMP); }

// The screen behind the text: the illustration (or the dimmed title art, or the dark
// ground alone) with the shades in it, opaque.
std::shared_ptr<const Image> backdrop(const std::shared_ptr<const Image>& art, bool own) {
    PictureShade shade;
    shade.height = 720;
    shade.under = BACKGROUND;
    if (own) shade.dark = [](float y) { return 1 - (1 - ART_DIM) * (1 - lower_shade(y)); };
    else shade.dark = lower_shade;
    if (art && !own) shade.tint = TITLE_ART_TINT;
    if (art) return shaded_picture(*art, shade);
    SDL_Surface* ground = SDL_CreateRGBSurfaceWithFormat(0, 1, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!ground) return nullptr;
    SDL_FillRect(ground, nullptr, 0);
    auto plain = Image::from_surface(ground);
    return plain ? shaded_picture(*plain, shade) : nullptr;
}

// Speakers that bring a portrait, by exact name; "贺满仓" may be replaced by the scene's
// own boss picture.
std::string_view character_of(std::string_view speaker) {
    static constexpr std::pair<std::string_view, std::string_view> CAST[] = {
        {"贺满仓", "hemanchang"}, {"贺子谦", "heziqian"}, {"王阿姨", "wangayi"}, {"林小满", "linxiaoman"},
        {"主角", "chef"},         {"小陈", "waitress"},   {"桃子", "reporter"},
    };
    for (const auto& [name, id] : CAST)
        if (name == speaker) return id;
    return {};
}

Label& add_outlined(Control& parent, std::string text, int size, Color color, int outline, float alpha) {
    auto& l = parent.add_child(UiKit::label(std::move(text), size, color));
    l.set_outline(outline, {0, 0, 0, alpha});
    return l;
}

}  // namespace

StoryScreen::StoryScreen(Services& services) : services_(services) {}

void StoryScreen::enter_tree() {
    set_full();
    if (!built_) _build();
}

void StoryScreen::setup(const Record& p_entry, const std::string& p_art, const std::string& p_portrait) {
    entry = p_entry.is_object() ? p_entry : Record::object();
    const Record& list = rec::list(entry, "lines");
    lines.assign(list.begin(), list.end());
    index = 0;
    art_path = p_art;
    portrait_path = p_portrait;
    done_ = false;
    _build();
    _show_line();
}

void StoryScreen::_build() {
    if (built_) {
        // setup after an empty build: only the illustration depends on the arguments
        free_children();
    }
    built_ = true;

    auto& bg = add_child<ColorRect>(BACKGROUND);
    bg.set_full();
    bg.set_mouse_filter(MouseFilter::Ignore);
    // the ground covers the screen, so its fade is one even blend of an opaque picture
    set_layer(Layer::Opaque);

    auto art = UiKit::tex_rect(art_path, {1280, 720}, false);
    const bool own_art = !art_path.empty() && art->has_image();
    if (!own_art) art = UiKit::tex_rect(services_.data.title_bg_path(), {1280, 720}, false);
    art_source_ = art->image();
    art->set_image(backdrop(art_source_, own_art));
    art->set_visible(art->has_image());
    art->set_name("art");
    art_ = &add_child(std::move(art));
    art_->set_full();

    portrait_ = &add_child(UiKit::tex_rect("", {380, 440}, true));
    portrait_->set_name("portrait");
    UiKit::place(*portrait_, {860, 110}, {380, 440});
    portrait_->hide();

    auto& advance = add_child<Button>();
    advance.set_name("advance");
    advance.set_flat(true);
    advance.set_full();
    advance.set_focusable(false);   // Space and Enter step on already; a ring round the screen shows nothing
    advance.pressed.connect(life(), [this] { _advance(); });

    shown_ = _line_labels(*this, "");
    auto& hint = add_outlined(*this, is_mobile() ? "点击继续 ▶" : "点击 / 空格 继续 ▶", 18, UiKit::C_TEXT, 4, 0.85f);
    hint.set_name("hint");
    hint.set_h_align(TextAlign::Right);
    UiKit::place(hint, {856, 676}, {400, 34});

    skip_ = &add_child(UiKit::button("跳过 >>", 18, {120, 40}));
    skip_->set_name("skip");
    UiKit::place(*skip_, {1280 - 120 - 24, 20}, {120, 40});
    skip_->pressed.connect(life(), [this] { _skip(); });

    // outlined like the progress, so it reads over a bright sky
    auto& caption = add_outlined(*this, "剧情 · 可跳过", 16, CAPTION, 4, 0.85f);
    caption.set_name("caption");
    UiKit::place(caption, {24, 26}, {240, 28});

    set_opacity(0);
    create_tween().opacity(*this, 1.0f, 0.3);
}

StoryScreen::LineLabels StoryScreen::_line_labels(Control& parent, const std::string& prefix) {
    LineLabels l;
    l.title = &add_outlined(parent, "", 30, UiKit::C_GOLD, 6, 0.9f);
    l.title->set_name(prefix + "title");
    UiKit::place(*l.title, {TEXT_LEFT, TITLE_Y}, {TEXT_WIDTH, 48});
    l.speaker = &add_outlined(parent, "", 24, UiKit::C_GOLD_LIGHT, 5, 0.9f);
    l.speaker->set_name(prefix + "speaker");
    UiKit::place(*l.speaker, {TEXT_LEFT, TITLE_Y + 48}, {TEXT_WIDTH, 40});
    l.text = &add_outlined(parent, "", 26, UiKit::C_TEXT, 6, 0.9f);
    l.text->set_name(prefix + "text");
    l.text->set_autowrap(true);
    UiKit::place(*l.text, {TEXT_LEFT, TITLE_Y + 90}, {TEXT_WIDTH, 130});
    l.progress = &add_outlined(parent, "", 16, UiKit::C_TEXT, 4, 0.85f);
    l.progress->set_name(prefix + "progress");
    UiKit::place(*l.progress, {24, 680}, {200, 30});
    return l;
}

void StoryScreen::_fill(const LineLabels& l, std::size_t at) {
    const Record& line = lines[at];
    const std::string speaker = rec::text(line, "speaker", "");
    l.title->set_text(rec::text(entry, "title", ""));
    l.speaker->set_text(rec::text(line, "speaker", NARRATOR));
    l.speaker->set_color(speaker == NARRATOR ? UiKit::C_TEXT_DIM : UiKit::C_GOLD_LIGHT);
    l.text->set_text(rec::text(line, "text", ""));
    l.progress->set_text(text_format("%d / %d", {static_cast<int>(at) + 1, lines.size()}));
}

void StoryScreen::_show_line() {
    if (done_) return;
    if (lines.empty() || index < 0 || static_cast<std::size_t>(index) >= lines.size()) {
        _finish();
        return;
    }
    const std::size_t at = static_cast<std::size_t>(index);
    _fill(shown_, at);
    _update_portrait(rec::text(lines[at], "speaker", ""));
}

void StoryScreen::_update_portrait(const std::string& speaker) {
    std::string path;
    if (speaker == "贺满仓" && !portrait_path.empty()) {
        path = portrait_path;
    } else if (std::string_view id = character_of(speaker); !id.empty()) {
        path = services_.data.character_path(id, "front");
    }
    auto image = path.empty() ? nullptr : UiKit::texture(path);
    portrait_source_ = image;
    portrait_->set_image(image);
    portrait_->set_visible(image != nullptr);
    if (!image) return;
    // shaded where it stands; each picture once per scene
    auto& shaded = shaded_portraits_[image.get()];
    if (shaded.first != image) {
        const Rect2 at = portrait_->image_rect();
        PictureShade shade;
        shade.top = portrait_->position().y + at.pos.y;
        shade.height = at.size.y;
        shade.dark = lower_shade;
        shaded = {image, shaded_picture(*image, shade)};
    }
    if (shaded.second) portrait_->set_image(shaded.second);
}

void StoryScreen::_advance() {
    if (done_) return;
    if (static_cast<std::size_t>(index) + 1 < lines.size()) {
        ++index;
        _show_line();
    } else {
        _finish();
    }
}

void StoryScreen::_skip() {
    if (done_) return;
    services_.audio.play("click");
    _finish();
}

void StoryScreen::_finish() {
    if (done_) return;
    done_ = true;
    std::weak_ptr<void> alive = life();
    finished.emit();
    // a listener may already have taken the overlay down
    if (!alive.expired()) queue_free();
}

bool StoryScreen::unhandled_key(const KeyEvent& ev) {
    if (done_ || ev.repeat) return false;
    switch (ev.key) {
    case Key::Space:
    case Key::Return:
    case Key::KpEnter: _advance(); return true;
    case Key::Escape: _skip(); return true;
    default: return false;
    }
}
