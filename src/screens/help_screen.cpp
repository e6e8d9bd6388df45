/*
 * Builds a fixed page of rules in a centred frame the first time the control enters the tree, and
 * keeps those children for later entries. The close button plays a click and emits closed; the
 * page neither hides nor removes itself, so the listener has to.
 */
#include "screens/help_screen.h"

#include "engine/panel.h"
#include "ui/audio_manager.h"
#include "ui/ui_kit.h"

namespace {

constexpr const char* RULES =
    "【① 接住灼语话】\n"
    "顾客说完一句话后，从 3 个回答里挑出最“灼语”的那一句：答对小费 ×1.8，连续答对 3 次触发“金句连击”。\n"
    "\n"
    "【② 做菜】\n"
    "选食材 → 需要时切菜 → 下锅 → 绿区出锅 → 装盘 → 上菜；做砸了点【倒掉】重做；食材多了有分类标签。\n"
    "\n"
    "【③ 升级】\n"
    "结算页点【升级店铺 ▶】：金币、口碑、顾客都够才能升，“升级还需”标出差哪项；Lv.10 结局后无尽经营。\n"
    "\n"
    "【④ 店铺/员工】\n"
    "打烊后可以招聘员工（服务员、帮厨、收银、驻唱）、升级灶台、浏览 39 道菜的图鉴；营业中随时点顶部的【店铺】打开店铺，"
    "关闭之前营业暂停。\n"
    "\n"
    "【⑤ 剧情】\n"
    "每次升级先看对手“满嘴香”的挑衅，再看剧情章节；剧情可以点右上角的按钮跳过。手机上建议横屏游玩。\n"
    "\n"
    "【⑥ 按键】Tab/方向键选择，Enter/空格/A 按下，Esc/B 返回，Esc/Start 暂停，F1/Back 玩法，1/2/3 回答；"
    "厨房空格下一步，1～0、Z～B 拿食材，Q/E 换分类，退格倒掉；暂停页滑块 ←/→；F11/Alt+Enter 全屏；F2 调试";

}  // namespace

HelpScreen::HelpScreen(Services& services) : services_(services) {}

void HelpScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    if (!built_) _build();
}

void HelpScreen::_build() {
    built_ = true;
    add_child(UiKit::dim(0.82f));

    auto& frame = add_child<Panel>(UiKit::stylebox(Color::hex("#241A13"), 18, 3, Color::hex("#8A6A45")));
    // The title, button and text are placed by hand below, so the frame must not lay them out
    // itself.
    frame.set_fit_children(false);
    frame.set_size({1000, 616});
    frame.set_centered();

    UiKit::place(frame.add_child(UiKit::label("玩法说明", 32, UiKit::C_GOLD)), {40, 24}, {400, 48});

    close_btn = &frame.add_child(UiKit::button("知道了 ▶", 20, {160, 44}));
    close_btn->set_back_choice(true);
    // thinner top and bottom margins keep a 20 px CJK line inside the 44 px button
    for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
        // Each look carries its own margins, so all four are changed; otherwise the caption could
        // shift as the button changes look.
        StyleBox s = close_btn->style(look);
        s.margin_top = s.margin_bottom = 6;
        close_btn->set_style(look, s);
    }
    UiKit::place(*close_btn, {800, 24}, {160, 44});
    close_btn->pressed.connect(life(), [this] { _on_close_pressed(); });

    rules_label = &frame.add_child(UiKit::rich(RULES, 18, UiKit::C_TEXT));
    // The text ends at 86 + 510 = 596, which leaves 20 px of the 616 px frame below it.
    UiKit::place(*rules_label, {40, 86}, {920, 510});
}

void HelpScreen::_on_close_pressed() {
    services_.audio.play("click");
    closed.emit();
}
