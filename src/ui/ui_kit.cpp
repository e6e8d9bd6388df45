/*
 * Makes the game's styled widgets and holds the resources and font they share. set_game_dir()
 * directs the lookups, get_font() loads the font through the resource store on first demand, and
 * make_theme() passes it on. The factories build on one another: rich() on label(), panel() and
 * button() on stylebox(), slider() and option_button() on button(), so a change to a basic one
 * reaches those built on it.
 */
#include "ui/ui_kit.h"

#include "engine/font.h"
#include "engine/image.h"

// A function-local static is constructed on first use, so code running during static
// initialisation can already call this.
Resources& UiKit::_resources() {
    static Resources store;
    return store;
}

Resources& UiKit::resources() { return _resources(); }

void UiKit::set_game_dir(std::filesystem::path dir) {
    _game_dir = std::move(dir);
    _resources().set_game_dir(_game_dir);
    // Drops only the kit's reference; whoever still holds the shared font keeps it alive. Clearing
    // the flag as well is what makes get_font() search again.
    _font.reset();
    _font_loaded = false;
}

const std::filesystem::path& UiKit::game_dir() { return _game_dir; }

std::shared_ptr<Font> UiKit::get_font() {
    if (!_font_loaded) {
        // Set before the search, so a missing font is remembered too and later calls do not go
        // back to the disk.
        _font_loaded = true;
        // A vector CJK font keeps its anti-aliasing (Font turns hinting off itself); the
        // no-anti-aliasing look is for pixel fonts, which the game does not ship.
        std::filesystem::path file = _resources().find(FONT_PATH);
        if (file.empty()) file = _resources().find(OPENTYPE_FONT_PATH);
        if (!file.empty()) _font = Font::open(file);
    }
    return _font;
}

Theme UiKit::make_theme(int base_size) {
    Theme t;
    t.font_size = base_size;
    t.font = get_font();
    if (!t.font) t.font = Font::system_default();
    return t;
}

std::unique_ptr<Label> UiKit::label(std::string text, int size, Color color) {
    auto l = std::make_unique<Label>(std::move(text));
    l->set_font_size(size);
    l->set_color(color);
    return l;
}

// Built for running text: a label that breaks into lines needs a width from its caller or parent.
std::unique_ptr<Label> UiKit::rich(std::string text, int size, Color color) {
    auto l = label(std::move(text), size, color);
    l->set_autowrap(true);
    return l;
}

// A border width of 0 also makes the border colour transparent, so the gold default does not count
// without a border.
StyleBox UiKit::stylebox(Color bg, float radius, float border_width, Color border_color) {
    return StyleBox::flat(bg, radius, border_width, border_width > 0 ? border_color : Color{0, 0, 0, 0});
}

std::unique_ptr<Panel> UiKit::panel(Color bg, float radius, float border_width, Color border_color) {
    StyleBox s = stylebox(bg, radius, border_width, border_color);
    s.set_margins(12, 8, 12, 8);
    return std::make_unique<Panel>(s);
}

std::unique_ptr<Button> UiKit::button(std::string text, int size, Vec2 min_size) {
    auto b = std::make_unique<Button>(std::move(text));
    b->set_font_size(size);
    b->set_custom_minimum_size(min_size);
    // i is cast straight to ButtonLook, so the three BUTTON_ arrays must keep the order of that
    // enum's values. Reordering either side would give a look another's colours.
    for (int i = 0; i < 4; ++i) {
        StyleBox s = stylebox(BUTTON_FILL[i], 10, 2, BUTTON_BORDER[i]);
        s.set_margins(14, 8, 14, 8);
        b->set_style(static_cast<ButtonLook>(i), s);
        b->set_text_color(static_cast<ButtonLook>(i), BUTTON_TEXT[i]);
    }
    return b;
}

std::unique_ptr<Slider> UiKit::slider(std::string text, int size, Vec2 min_size, int max, int step) {
    auto s = std::make_unique<Slider>(std::move(text), max, step);
    // A throwaway button serves as the pattern: its frames and text colours are copied look by
    // look, and it is destroyed on return. Changes to button() thus reach the sliders as well.
    const std::unique_ptr<Button> look = button("", size, min_size);
    for (ButtonLook l : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
        s->set_style(l, look->style(l));
        s->set_text_color(l, look->text_color(l));
    }
    s->set_font_size(size);
    s->set_custom_minimum_size(min_size);
    s->fill_color = C_GOLD;
    s->knob_color = C_GOLD_LIGHT;
    return s;
}

// Replaces three frames of a standard button. The disabled frame, with its margins, and all text
// colours stay as button() set them.
std::unique_ptr<Button> UiKit::option_button(std::string text, int size) {
    auto b = button(std::move(text), size, {0, 56});
    b->set_style(ButtonLook::Normal, stylebox(Color::hex("#433020"), 10, 2, Color::hex("#7A5A3A")));
    b->set_style(ButtonLook::Hover, stylebox(Color::hex("#5C4030"), 10, 2, C_GOLD));
    b->set_style(ButtonLook::Pressed, stylebox(Color::hex("#33241A"), 10, 2, C_GOLD_LIGHT));
    return b;
}

std::shared_ptr<const Image> UiKit::texture(std::string_view path) { return _resources().image(path); }

// Ignores the mouse, so a picture laid over a control does not take its clicks. An unknown path
// leaves the widget with a null picture but still at px_size.
std::unique_ptr<TextureRect> UiKit::tex_rect(std::string_view path, Vec2 px_size, bool keep_aspect) {
    auto t = std::make_unique<TextureRect>(texture(path), keep_aspect ? Stretch::KeepAspectCentered : Stretch::Scale);
    t->set_nearest(true);
    t->set_mouse_filter(MouseFilter::Ignore);
    t->set_custom_minimum_size(px_size);
    t->set_size(px_size);
    return t;
}

// The holder carries the size, and the block and caption fill it. The caption is added after the
// block, and both are named so they can be found in the tree.
std::unique_ptr<Control> UiKit::placeholder(Vec2 px_size, Color color, std::string text) {
    auto holder = std::make_unique<Control>();
    holder->set_mouse_filter(MouseFilter::Ignore);
    holder->set_custom_minimum_size(px_size);
    holder->set_size(px_size);
    auto& block = holder->add_child<ColorRect>(color);
    block.set_name("block");
    block.set_full();
    block.set_mouse_filter(MouseFilter::Ignore);
    if (!text.empty()) {
        auto caption = rich(std::move(text), 14, C_TEXT_DIM);
        caption->set_name("caption");
        caption->set_h_align(TextAlign::Center);
        caption->set_v_align(VAlign::Center);
        caption->set_full();
        holder->add_child(std::move(caption));
    }
    return holder;
}

std::unique_ptr<Control> UiKit::spacer(Vec2 px) {
    auto s = std::make_unique<Control>();
    s->set_custom_minimum_size(px);
    s->set_mouse_filter(MouseFilter::Ignore);
    return s;
}

std::unique_ptr<ColorRect> UiKit::dim(float alpha) {
    auto d = std::make_unique<ColorRect>(Color{0, 0, 0, alpha});
    d->set_full();
    d->set_mouse_filter(MouseFilter::Stop);
    return d;
}

void UiKit::float_text(Control& parent, std::string text, Vec2 pos, Color color, int size) {
    auto l = label(std::move(text), size, color);
    l->set_shadow({0.05f, 0.02f, 0.0f, 0.9f}, {2, 2}, 2);
    l->set_position(pos);
    l->set_z_index(50);
    // l is empty after the move, so the callbacks capture this reference to the label the parent
    // now owns.
    Label& ref = parent.add_child(std::move(l));
    Tween& tw = ref.create_tween();
    tw.set_parallel(true);
    // x is read anew at each step, so a sideways move made meanwhile is kept.
    tw.prop<float>([&ref](float y) { ref.set_position({ref.position().x, y}); }, pos.y, pos.y - 52, 1.3);
    tw.prop<float>([&ref](float a) { ref.set_opacity(a); }, 1.0f, 0.0f, 0.9).delay(0.55);
    // The callback comes from a tween belonging to this label, so the label is queued for removal
    // instead of being destroyed in the middle of the call.
    tw.on_finished([&ref] { ref.queue_free(); });
}

std::unique_ptr<Bar> UiKit::bar(Color fill_color, Color bg_color) {
    auto b = std::make_unique<Bar>();
    b->fill_color = fill_color;
    b->bg_color = bg_color;
    return b;
}
