#include "screens/pause_screen.h"

#include <iostream>
#include <string>

#include "engine/box.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/ui_kit.h"

namespace {

constexpr const char* HOW_TO_PLAY =
    "① 顾客说话后，选出最“灼语”的回答：小费 ×1.8，选错只损失小费。\n"
    "② 做菜：选食材 → 切菜 → 下锅 → 绿区出锅 → 装盘 → 上菜；做砸了点【倒掉】重做。\n"
    "③ 打烊后去【店铺】招聘员工、升级灶台。\n"
    "④ 每天开门先翻“满嘴香”的事件卡；10 级结局之后进入无尽模式。\n"
    "⑤ Esc 暂停。";

const char* on_off(bool on) { return on ? "开" : "关"; }

}  // namespace

PauseScreen::PauseScreen(Services& services) : services_(services) {}

void PauseScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    if (!built_) _build();
}

void PauseScreen::_build() {
    built_ = true;
    add_child(UiKit::dim(0.68f));

    StyleBox frame_style = UiKit::stylebox(Color::hex("#2A1E16"), 18, 3, Color::hex("#8A6A45"));
    frame_style.set_margins(24, 10, 24, 12);
    auto& frame = add_child<Panel>(frame_style);
    frame.set_size({620, 580});
    frame.set_centered();

    auto& col = frame.add_child<VBox>();
    col.set_separation(0);
    col.set_mouse_filter(MouseFilter::Ignore);

    auto& title = col.add_child(UiKit::label("暂停 · 设置", 36, UiKit::C_GOLD));
    title.set_h_align(TextAlign::Center);
    col.add_child(UiKit::spacer({0, 4}));

    auto& buttons = col.add_child<VBox>();
    buttons.set_separation(10);
    buttons.set_custom_minimum_size({500, 0});
    buttons.set_h_size_flags(SIZE_SHRINK_CENTER);
    buttons.set_mouse_filter(MouseFilter::Ignore);
    auto add_button = [&](const char* text, int size, float height, void (PauseScreen::*press)()) {
        Button& b = buttons.add_child(UiKit::button(text, size, {500, height}));
        // the kit's 8 px margins leave a CJK line no room in these heights
        for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
            StyleBox s = b.style(look);
            s.margin_top = s.margin_bottom = 7;
            b.set_style(look, s);
        }
        b.pressed.connect(life(), [this, press] { (this->*press)(); });
        return &b;
    };
    resume_btn = add_button("继续游戏", 23, 48, &PauseScreen::_on_resume_pressed);
    assist_btn = add_button("", 19, 42, &PauseScreen::_on_assist_pressed);
    sfx_btn = add_button("", 19, 42, &PauseScreen::_on_sfx_pressed);
    music_btn = add_button("", 19, 42, &PauseScreen::_on_music_pressed);
    debug_btn = add_button("调试面板（游戏自带）", 19, 42, &PauseScreen::_rvk_open_debug);
    reset_btn = add_button("", 19, 42, &PauseScreen::_on_reset_pressed);
    // its second press confirms the deletion: a double click must not give both
    reset_btn->set_ignores_double_click(true);
    back_btn = add_button("存档并返回标题", 19, 42, &PauseScreen::_on_back_to_title_pressed);
    col.add_child(UiKit::spacer({0, 8}));

    auto& notes = col.add_child<VBox>();
    notes.set_separation(0);
    notes.set_custom_minimum_size({500, 0});
    notes.set_h_size_flags(SIZE_SHRINK_CENTER);
    notes.set_mouse_filter(MouseFilter::Ignore);
    notes.add_child(UiKit::label("玩法 / 操作说明", 20, UiKit::C_GOLD_LIGHT));
    notes.add_child(UiKit::rich(HOW_TO_PLAY, 13, UiKit::C_TEXT_DIM));

    _refresh_labels();
}

void PauseScreen::_refresh_labels() {
    if (!built_) return;
    const GameState& gs = services_.state;
    assist_btn->set_text(std::string("辅助模式（自动出锅）：") + on_off(gs.assist));
    sfx_btn->set_text(std::string("音效：") + on_off(gs.sfx_on));
    music_btn->set_text(std::string("背景音乐：") + on_off(gs.music_on));
    reset_btn->set_text(_reset_armed ? "再点一次确认删除存档！" : "重置存档");
}

void PauseScreen::_on_resume_pressed() {
    services_.audio.play("click");
    resume_requested.emit();
}

void PauseScreen::_on_assist_pressed() {
    services_.state.toggle_assist();
    services_.audio.play("click");
    _refresh_labels();
    settings_changed.emit();
}

void PauseScreen::_on_sfx_pressed() {
    // the click comes after the switch: turning effects off is silent, on is heard
    services_.state.toggle_sfx();
    services_.audio.enabled = services_.state.sfx_on;
    services_.audio.play("click");
    _refresh_labels();
    settings_changed.emit();
}

void PauseScreen::_on_music_pressed() {
    services_.state.toggle_music();
    services_.audio.set_bgm_enabled(services_.state.music_on);
    services_.audio.play("click");
    _refresh_labels();
    settings_changed.emit();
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

void PauseScreen::_on_reset_pressed() {
    services_.audio.play("click");
    if (!_reset_armed) {
        _reset_armed = true;
        _refresh_labels();
        return;
    }
    services_.saves.delete_save();
    _reset_armed = false;
    _refresh_labels();
    reset_and_title_requested.emit();
}

void PauseScreen::_on_back_to_title_pressed() {
    services_.audio.play("click");
    back_to_title_requested.emit();
}
