/*
 * Builds the fixed controls of the play screen in a 1280 by 720 space and answers references to
 * them, while the parent they are added to holds them. name_pause_key finds the corner label by
 * the name add_strip gave it. It can therefore run again when the input device changes, and it
 * does nothing where no such label exists.
 */
#include "main_screen/play_layout.h"

#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color RULE_COLOR = Color::hex("#8A6A45");
constexpr Color KEY_LABEL_COLOR = Color::hex("#8A7A68");

}  // namespace

Control& PlayLayout::add_play(Control& root) {
    auto& play = root.add_child<Control>();
    play.set_name("play");
    play.set_full();
    play.set_mouse_filter(MouseFilter::Ignore);
    play.set_layer(Control::Layer::Opaque);   // the background covers it
    return play;
}

ColorRect& PlayLayout::add_background(Control& play) {
    auto& bg = play.add_child<ColorRect>(UiKit::C_BG);
    UiKit::place(bg, {0, 0}, {1280, 720});
    bg.set_mouse_filter(MouseFilter::Ignore);
    return bg;
}

// The strip under the panels: its frame, the rule, the hint line and the key label.
Label& PlayLayout::add_strip(Control& play) {
    auto& strip = play.add_child(UiKit::panel(UiKit::C_PANEL_DARK, 0, 0));
    // 676 + 44 = 720, so the strip ends at the bottom edge. The rule is added after it and covers
    // its top row.
    UiKit::place(strip, {0, 676}, {1280, 44});
    strip.set_mouse_filter(MouseFilter::Ignore);

    auto& rule = play.add_child<ColorRect>(RULE_COLOR);
    UiKit::place(rule, {0, 676}, {1280, 1});
    rule.set_mouse_filter(MouseFilter::Ignore);

    auto& hint = play.add_child(UiKit::label("", 18, UiKit::C_TEXT));
    UiKit::place(hint, {16, 684}, {1040, 28});
    hint.set_v_align(VAlign::Center);
    hint.set_clip_text(true);
    hint.set_name("hint_label_");

    auto& keys = play.add_child(UiKit::label("", 15, KEY_LABEL_COLOR));
    // The hint ends at 16 + 1040 = 1056 and this label starts at 1060, so the two do not overlap.
    UiKit::place(keys, {1060, 686}, {210, 26});
    keys.set_h_align(TextAlign::Right);
    keys.set_v_align(VAlign::Center);
    keys.set_name("key_label");
    name_pause_key(play, InputDevice::Keyboard);
    return hint;
}

void PlayLayout::name_pause_key(Control& root, InputDevice device) {
    if (auto* keys = dynamic_cast<Label*>(root.find_child("key_label"))) {
        // A controller wins even on a mobile device. A keyboard there still gets the tap wording,
        // so the first text from add_strip fits both platforms.
        const bool tap = device == InputDevice::Touch || (device != InputDevice::Controller && is_mobile());
        keys->set_text(device == InputDevice::Controller ? "Start 暂停" : tap ? "点击右上「设置」暂停" : "Esc 暂停");
    }
}
