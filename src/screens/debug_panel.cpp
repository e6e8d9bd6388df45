/*
 * Builds a column of test buttons and keeps two labels in step with the game state. A state button
 * goes through one path: change the state, rewrite the labels, then tell the listeners. Closing
 * queues the panel for deletion before it raises its signal, and skipping the day closes first and
 * asks for the skip afterwards. The pointers to labels and buttons are null until the panel first
 * enters the tree.
 */
#include "screens/debug_panel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/panel.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "ui/audio_manager.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

DebugPanel::DebugPanel(Services& services) : services_(services) {}

void DebugPanel::enter_tree() {
    set_full();
    // the panel lets the pointer through; the dim layer below the frame stops it
    set_mouse_filter(MouseFilter::Ignore);
    if (!built_) _build();
}

void DebugPanel::_build() {
    built_ = true;
    add_child(UiKit::dim(0.25f));

    StyleBox frame_style = UiKit::stylebox(Color::hex("#241A13"), 14, 2, UiKit::C_GOLD);
    frame_style.set_margins(20, 14, 20, 16);
    auto& frame = add_child<Panel>(frame_style);
    // Anchored to the right edge at mid height: 450 wide with 20 left free beside it, and 560
    // tall. Less the frame's side margins of 20, that leaves the 410 the buttons ask for.
    frame.set_anchors(1, 0.5f, 1, 0.5f, -470, -280, -20, 280);

    auto& col = frame.add_child<VBox>();
    col.set_separation(8);
    col.set_mouse_filter(MouseFilter::Ignore);
    col.add_child(UiKit::label("调试面板（F2 开关）", 24, UiKit::C_GOLD));
    info_label = &col.add_child(UiKit::rich("", 16, UiKit::C_TEXT_DIM));

    // press is a pointer to a member function, copied into the connection, so one helper serves
    // all seven buttons. The connection is tied to life(), which ties the captured this to the
    // panel's lifetime.
    auto add_button = [&](Control& parent, const char* text, float height, auto press) {
        Button& b = parent.add_child(UiKit::button(text, 18, {410, height}));
        // the kit's 8 px margins leave an 18 px CJK line no room at these heights
        for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
            // Works on a copy of the look's style, so it has to be set back to take effect.
            StyleBox s = b.style(look);
            s.margin_top = s.margin_bottom = 6;
            b.set_style(look, s);
        }
        b.pressed.connect(life(), [this, press] { (this->*press)(); });
        return &b;
    };
    auto& buttons = col.add_child<VBox>();
    buttons.set_separation(8);
    buttons.set_mouse_filter(MouseFilter::Ignore);
    coins_btn = add_button(buttons, "+1000 金币", 42, &DebugPanel::_on_add_coins_pressed);
    rep_btn = add_button(buttons, "+20 口碑", 42, &DebugPanel::_on_add_rep_pressed);
    served_btn = add_button(buttons, "+10 累计顾客", 42, &DebugPanel::_on_add_served_pressed);
    upgrade_btn = add_button(buttons, "一键满足升级条件", 42, &DebugPanel::_on_meet_upgrade_pressed);
    unlock_btn = add_button(buttons, "解锁全部菜品", 42, &DebugPanel::_on_unlock_all_pressed);
    skip_btn = add_button(buttons, "跳到本日结算", 42, &DebugPanel::_on_skip_day_pressed);

    upgrade_hint = &col.add_child(UiKit::rich("", 14, UiKit::C_TEXT_DIM));
    auto& gap = col.add_child(UiKit::spacer({0, 0}));
    // The empty spacer takes up the spare height and so pushes the close button to the bottom of
    // the frame.
    gap.set_v_size_flags(SIZE_EXPAND_FILL);
    close_btn = add_button(col, "关闭（F2）", 40, &DebugPanel::close_self);

    // Both labels were created empty; this gives them their first text, and it needs built_ set
    // already.
    refresh();
}

void DebugPanel::refresh() {
    // Before the build the labels are null, so an early call does nothing; _build() catches up at
    // its end.
    if (!built_) return;
    const GameState& gs = services_.state;
    info_label->set_text(
        text_format("Lv.%d 第%d天 金币%d 口碑%d 累计顾客%d", {gs.level, gs.day, gs.coins, gs.rep, gs.served_total}) +
        "\n" + text_format("存档：%s", {services_.saves.save_path_text()}));

    const Record up = gs.upgrade_progress();
    // At the top level there are no needs to compare, so the have/need line is replaced and the
    // rest skipped.
    if (rec::flag(up, "is_max", false)) {
        upgrade_hint->set_text("已满级");
        return;
    }
    // Reads a progress figure by key, with 0 for a missing one. 300 coins of 500 needed would show
    // as "300/500".
    auto w = [&](const char* key) { return TextArg(rec::whole(up, key, 0)); };
    upgrade_hint->set_text(text_format("升级需：金币 %d/%d · 口碑 %d/%d · 顾客 %d/%d",
                                       {w("coins"), w("coins_need"), w("rep"), w("rep_need"), w("served"),
                                        w("served_need")}));
}

void DebugPanel::_changed() {
    // The labels are rewritten before the signal goes out, so a listener finds the panel already
    // showing the new figures.
    refresh();
    changed.emit();
}

void DebugPanel::_on_add_coins_pressed() {
    services_.state.add_coins(1000);
    _changed();
}

void DebugPanel::_on_add_rep_pressed() {
    services_.state.add_rep(20);
    _changed();
}

void DebugPanel::_on_add_served_pressed() {
    services_.state.add_served(10);
    _changed();
}

void DebugPanel::_on_meet_upgrade_pressed() {
    services_.state.meet_upgrade_needs();
    _changed();
}

void DebugPanel::_on_unlock_all_pressed() {
    services_.state.unlock_all_dishes();
    _changed();
}

void DebugPanel::close_self() {
    // A second press while the panel waits for deletion neither clicks nor raises closed() again.
    if (is_queued_for_deletion()) return;
    services_.audio.play("click");
    // queued first, so nothing of the panel is touched after its listeners ran
    queue_free();
    closed.emit();
}

void DebugPanel::_on_skip_day_pressed() {
    if (is_queued_for_deletion()) return;
    // A weak handle watches the panel without keeping it alive, and it must be taken before
    // close_self() runs the listeners.
    std::weak_ptr<void> alive = life();
    close_self();
    // a listener of closed() may have destroyed the panel outright
    if (alive.expired()) return;
    // Reached with the panel queued but still existing, so listeners hear closed() first and the
    // skip request second.
    skip_day_requested.emit();
}
