/*
 * Builds the pause page once and keeps its captions in step with the settings. Sliders and toggles
 * write into services_.settings, then _changed passes the new values to the game state and the
 * sound, redraws the captions and emits settings_changed. A toggle saves straight away, while a
 * slider move only marks the page as unsaved until the value settles or the page leaves the tree.
 * Resume, reset and return to title end in a signal that a listener has to act on.
 */
#include "screens/pause_screen.h"

#include <iostream>
#include <string>

#include "engine/box.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace {

constexpr const char* HOW_TO_PLAY =
    "① 顾客说话后，选出最“灼语”的回答：小费 ×1.8，选错只损失小费。\n"
    "② 做菜：选食材 → 切菜 → 下锅 → 绿区出锅 → 装盘 → 上菜；做砸了点【倒掉】重做。\n"
    "③ 金币、口碑、顾客都够才能升级，结算页标出差哪项；【店铺】招人、升级灶台。\n"
    "④ 每天开门先翻“满嘴香”的事件卡；10 级结局之后进入无尽模式。\n"
    "⑤ Esc 暂停。";

const char* on_off(bool on) { return on ? "开" : "关"; }

// A volume of 0 reads as off and not as a percentage: 35 gives "35%", 0 gives "关".
std::string volume_text(const char* prefix, int volume) {
    return std::string(prefix) + (volume > 0 ? std::to_string(volume) + "%" : std::string("关"));
}

}  // namespace

PauseScreen::PauseScreen(Services& services) : services_(services) {}

void PauseScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    if (!built_) _build();
}

// Writes only when a slider moved with no save since. Toggles have already saved, so leaving after
// one of them does not write again.
void PauseScreen::exit_tree() {
    // a drag let go outside the window never settled
    if (unsaved_) _save_settings();
    Control::exit_tree();
}

void PauseScreen::_build() {
    // Set before the widgets exist, because the _refresh_labels call at the end returns early
    // while it is false.
    built_ = true;
    // Has to come before the captions are drawn: both the fullscreen caption and the toggle start
    // from settings.fullscreen, and a stale value would make the first press ask for the state
    // already in force.
    services_.settings.sync_fullscreen();   // F11 may have changed it since
    add_child(UiKit::dim(0.68f));

    StyleBox frame_style = UiKit::stylebox(Color::hex("#2A1E16"), 18, 3, Color::hex("#8A6A45"));
    frame_style.set_margins(24, 8, 24, 10);
    auto& frame = add_child<Panel>(frame_style);
    frame.set_size({620, 660});
    frame.set_centered();

    auto& col = frame.add_child<VBox>();
    col.set_separation(0);
    col.set_mouse_filter(MouseFilter::Ignore);

    auto& title = col.add_child(UiKit::label("暂停 · 设置", 36, UiKit::C_GOLD));
    title.set_h_align(TextAlign::Center);
    col.add_child(UiKit::spacer({0, 2}));

    auto& buttons = col.add_child<VBox>();
    buttons.set_separation(6);
    buttons.set_custom_minimum_size({500, 0});
    buttons.set_h_size_flags(SIZE_SHRINK_CENTER);
    buttons.set_mouse_filter(MouseFilter::Ignore);
    // the kit's 8 px margins leave a CJK line no room in these heights
    auto fit_margins = [](Button& b) {
        for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
            StyleBox st = b.style(look);
            // In a 38 px button this leaves 28 px between the margins for the caption.
            st.margin_top = st.margin_bottom = 5;
            b.set_style(look, st);
        }
    };
    // The returned pointer does not own the button; the column it was added to does. The handler
    // is a member function pointer, captured by value because it is called long after this lambda
    // has gone.
    auto add_button = [&](const char* text, int size, float height, void (PauseScreen::*press)()) {
        Button& b = buttons.add_child(UiKit::button(text, size, {500, height}));
        fit_margins(b);
        b.pressed.connect(life(), [this, press] { (this->*press)(); });
        return &b;
    };
    auto add_slider = [&](int volume, void (PauseScreen::*changed)(int)) {
        Slider& sl = buttons.add_child(UiKit::slider("", 19, {500, 38}, Settings::VOLUME_MAX, Settings::VOLUME_STEP));
        fit_margins(sl);
        // The starting value goes in before the handlers are connected, so it cannot reach
        // _refresh_labels while the other widget pointers are still null.
        sl.set_value(volume);
        sl.value_changed.connect(life(), [this, changed](int v) { (this->*changed)(v); });
        // The settled value itself is not needed, because storing the volume is the job of the
        // value_changed handler.
        sl.value_settled.connect(life(), [this](int) { _on_volume_settled(); });
        return &sl;
    };
    const Settings& st = services_.settings;
    resume_btn = add_button("继续游戏", 23, 46, &PauseScreen::_on_resume_pressed);
    music_slider = add_slider(st.music_volume, &PauseScreen::_on_music_changed);
    sfx_slider = add_slider(st.sfx_volume, &PauseScreen::_on_sfx_changed);
    ambience_slider = add_slider(st.ambience_volume, &PauseScreen::_on_ambience_changed);
    assist_btn = add_button("", 19, 38, &PauseScreen::_on_assist_pressed);
    // the later switches go two to a row: the page has no height to spare
    auto add_pair = [&](Button*& left, void (PauseScreen::*left_press)(), Button*& right,
                        void (PauseScreen::*right_press)()) {
        // Two buttons of 247 px and the 6 px gap make up the 500 px width of the single rows.
        auto& row = buttons.add_child<HBox>();
        row.set_separation(6);
        row.set_mouse_filter(MouseFilter::Ignore);
        for (auto [slot, press] : {std::pair{&left, left_press}, std::pair{&right, right_press}}) {
            Button& b = row.add_child(UiKit::button("", 19, {247, 38}));
            fit_margins(b);
            // The handler is copied with an initialiser because C++17 does not let a lambda
            // capture a structured binding by name.
            b.pressed.connect(life(), [this, press = press] { (this->*press)(); });
            *slot = &b;
        }
    };
    add_pair(fullscreen_btn, &PauseScreen::_on_fullscreen_pressed, guide_again_btn, &PauseScreen::_on_guide_again_pressed);
    add_pair(key_hints_btn, &PauseScreen::_on_key_hints_pressed, reduce_motion_btn, &PauseScreen::_on_reduce_motion_pressed);
    debug_btn = add_button("调试面板（游戏自带）", 19, 38, &PauseScreen::_rvk_open_debug);
    reset_btn = add_button("", 19, 38, &PauseScreen::_on_reset_pressed);
    // its second press confirms the deletion: a double click must not give both
    reset_btn->set_ignores_double_click(true);
    back_btn = add_button("存档并返回标题", 19, 38, &PauseScreen::_on_back_to_title_pressed);
    col.add_child(UiKit::spacer({0, 6}));

    auto& notes = col.add_child<VBox>();
    notes.set_separation(0);
    notes.set_custom_minimum_size({500, 0});
    notes.set_h_size_flags(SIZE_SHRINK_CENTER);
    notes.set_mouse_filter(MouseFilter::Ignore);
    notes.add_child(UiKit::label("玩法 / 操作说明", 20, UiKit::C_GOLD_LIGHT));
    notes.add_child(UiKit::rich(HOW_TO_PLAY, 13, UiKit::C_TEXT_DIM)).set_name("how_to");
    save_error_label = &notes.add_child(UiKit::label("设置没能保存：现在照样生效，下次打开游戏会是原来的设置。", 14, UiKit::C_RED));
    // Starts hidden; from here on _save_settings alone decides whether it shows.
    save_error_label->hide();

    // The sliders and toggles were created with empty captions and get their first text here, once
    // every pointer is set.
    _refresh_labels();
}

void PauseScreen::_refresh_labels() {
    if (!built_) return;
    const Settings& st = services_.settings;
    music_slider->set_text(volume_text("背景音乐：", st.music_volume));
    sfx_slider->set_text(volume_text("音效：", st.sfx_volume));
    ambience_slider->set_text(volume_text("环境声：", st.ambience_volume));
    assist_btn->set_text(std::string("辅助模式（自动出锅）：") + on_off(st.assist));
    fullscreen_btn->set_text(std::string("全屏：") + on_off(st.fullscreen));
    key_hints_btn->set_text(std::string("按键提示：") + on_off(st.key_hints));
    reduce_motion_btn->set_text(std::string("减少动画：") + on_off(st.reduce_motion));
    // The caption follows guide_done: when it is true the press offers the guide again, when it is
    // false the guide is already due with the next order.
    guide_again_btn->set_text(st.guide_done ? "新手引导：再看一次" : "新手引导：下一单带你做");
    reset_btn->set_text(_reset_armed ? "再点一次确认删除存档！" : "重置存档");
}

void PauseScreen::_changed() {
    services_.settings.mirror_into(services_.state);
    services_.audio.apply_settings();
    _refresh_labels();
    // Emitted last, so a listener finds the game state, the sound and the captions already
    // handled.
    settings_changed.emit();
}

void PauseScreen::_save_settings() {
    // Cleared before the result is known: a failed write shows the label and is tried again with
    // the next change, not when the page leaves the tree.
    unsaved_ = false;
    // a failed write is logged and told here; the settings still apply
    const bool saved = services_.settings.save();
    if (save_error_label) save_error_label->set_visible(!saved);
}

void PauseScreen::_on_resume_pressed() {
    services_.audio.play("click");
    resume_requested.emit();
}

// This runs for each step of a drag, so it only marks the value as unsaved; writing the file is
// left to _on_volume_settled. The other two volumes work the same way.
void PauseScreen::_on_music_changed(int volume) {
    services_.settings.music_volume = volume;
    unsaved_ = true;
    _changed();
}

void PauseScreen::_on_sfx_changed(int volume) {
    services_.settings.sfx_volume = volume;
    unsaved_ = true;
    _changed();
}

void PauseScreen::_on_ambience_changed(int volume) {
    services_.settings.ambience_volume = volume;
    unsaved_ = true;
    _changed();
}

void PauseScreen::_on_volume_settled() {
    _save_settings();
    // after the change: at 0 % it is silent, otherwise heard at the new level
    services_.audio.play("click");
}

void PauseScreen::_on_assist_pressed() {
    services_.settings.assist = !services_.settings.assist;
    services_.audio.play("click");
    _changed();
    _save_settings();
}

void PauseScreen::_on_fullscreen_pressed() {
    // Unlike the other toggles this one does not flip the flag here. It hands the wanted state to
    // Settings, and the caption then shows whatever settings.fullscreen holds.
    services_.settings.apply_fullscreen(!services_.settings.fullscreen);
    services_.audio.play("click");
    _changed();
    _save_settings();
}

void PauseScreen::_on_key_hints_pressed() {
    services_.settings.key_hints = !services_.settings.key_hints;
    services_.audio.play("click");
    _changed();
    _save_settings();
}

void PauseScreen::_on_reduce_motion_pressed() {
    services_.settings.reduce_motion = !services_.settings.reduce_motion;
    services_.audio.play("click");
    _changed();
    _save_settings();
}

void PauseScreen::_on_guide_again_pressed() {
    // Works in both directions: from true to false asks for the guide again, and a second press
    // withdraws that. _changed carries the flag over to the game state.
    services_.settings.guide_done = !services_.settings.guide_done;
    services_.audio.play("click");
    _changed();
    _save_settings();
}

DebugHost* PauseScreen::_rvk_debug_owner() const { return find_ancestor<DebugHost>(); }

void PauseScreen::_rvk_open_debug() {
    services_.audio.play("click");
    DebugHost* host = _rvk_debug_owner();
    if (!host) {
        std::cerr << "[RVK] 未找到自带调试面板宿主" << std::endl;
        return;
    }
    // closing the pause removes this screen: only the host is touched afterwards
    host->_close_pause();
    host->_toggle_debug();
}

// The first press only arms the button and changes its caption; the second deletes the save and
// asks for the title.
void PauseScreen::_on_reset_pressed() {
    services_.audio.play("click");
    if (!_reset_armed) {
        _reset_armed = true;
        _refresh_labels();
        return;
    }
    // The save is gone before the signal goes out, so the listener that returns to the title does
    // not find the old one. The signal comes last because that listener may remove this screen.
    services_.saves.delete_save();
    _reset_armed = false;
    _refresh_labels();
    reset_and_title_requested.emit();
}

// The caption promises a save, but nothing is saved here: the listener has to do that before it
// leaves the game.
void PauseScreen::_on_back_to_title_pressed() {
    services_.audio.play("click");
    back_to_title_requested.emit();
}
