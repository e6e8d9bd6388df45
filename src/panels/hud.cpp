#include "panels/hud.h"

#include <cmath>
#include <string>

#include "engine/color_rect.h"
#include "engine/tween.h"
#include "game/game_state.h"
#include "ui/audio_manager.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace

HudBar::HudBar(Services& services) : services_(services) {
    set_size({1280, 64});
    set_custom_minimum_size({1280, 64});
    set_mouse_filter(MouseFilter::Pass);
    // refresh() below measures before the bar is in the main screen's tree: without a theme
    // of its own that would open the system's 20 MB CJK font as the fallback
    set_theme(UiKit::make_theme(20));
    _build();
    refresh();
}

Label& HudBar::_add_label(const char* text, int size, Color color, Vec2 pos, Vec2 px_size) {
    Label& l = add_child(UiKit::label(text, size, color));
    l.set_v_align(VAlign::Center);
    return UiKit::place(l, pos, px_size);
}

Button& HudBar::_add_button(const char* text, int size, Vec2 pos, Vec2 px_size) {
    Button& b = add_child(UiKit::button(text, size, px_size));
    // The kit's 8 px top and bottom margins leave no room for a CJK line in a 30 px
    // button; thinner ones keep the bar's buttons at their own height.
    for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Disabled}) {
        StyleBox s = b.style(look);
        s.margin_top = s.margin_bottom = 2;
        b.set_style(look, s);
    }
    return UiKit::place(b, pos, px_size);
}

void HudBar::_build() {
    auto& bg = add_child(UiKit::panel(UiKit::C_PANEL_DARK, 0));
    bg.set_full();
    bg.set_mouse_filter(MouseFilter::Ignore);

    auto& rule = add_child<ColorRect>(UiKit::C_GOLD);
    UiKit::place(rule, {0, 62}, {1280, 2});
    rule.set_mouse_filter(MouseFilter::Ignore);

    // a missing picture leaves its place empty
    UiKit::place(add_child(UiKit::tex_rect("assets/sprites/ui/coin.png", {30, 30})), {16, 12}, {30, 30});
    coin_label = &_add_label("0", 23, UiKit::C_GOLD, {52, 8}, {120, 38});
    UiKit::place(add_child(UiKit::tex_rect("assets/sprites/ui/star.png", {30, 30})), {156, 12}, {30, 30});
    rep_label = &_add_label("口碑 0", 21, UiKit::C_TEXT, {192, 10}, {150, 34});
    level_label = &_add_label("Lv.1 · 社区早餐档", 20, UiKit::C_GOLD_LIGHT, {320, 10}, {290, 32});
    day_label = &_add_label("第 1 天", 20, UiKit::C_TEXT, {612, 10}, {140, 32});
    customer_label = &_add_label("今日顾客 0/6", 20, UiKit::C_TEXT_DIM, {748, 10}, {192, 32});
    combo_label = &_add_label("", 17, UiKit::C_ORANGE, {400, 40}, {220, 20});

    shop_button = &_add_button("店铺", 17, {948, 6}, {86, 30});
    help_button = &_add_button("玩法", 16, {1044, 6}, {72, 30});
    settings_button = &_add_button("设置", 16, {1124, 6}, {82, 30});
    shop_button->pressed.connect(life(), [this] { _on_shop_pressed(); });
    help_button->pressed.connect(life(), [this] { _on_help_pressed(); });
    settings_button->pressed.connect(life(), [this] { _on_settings_pressed(); });

    event_label = &_add_label("", 13, UiKit::C_ORANGE, {16, 40}, {376, 20});
    event_label->set_clip_text(true);
    // a long staff line may run past its box: only the event title is cut
    staff_label = &_add_label("", 13, UiKit::C_TEXT_DIM, {660, 40}, {280, 20});
    staff_label->set_h_align(TextAlign::Right);
    const char* const names[3] = {"need_coins", "need_rep", "need_served"};
    pending_label = &_add_label("", 12, UiKit::C_TEXT_DIM, {52, 10}, {48, 34});
    pending_label->set_name("coins_pending");
    for (int i = 0; i < 3; ++i) {
        need_labels[i] = &_add_label("", 13, NEED_OPEN, {948.0f + 108.0f * static_cast<float>(i), 40}, {104, 20});
        need_labels[i]->set_name(names[i]);
    }
}

void HudBar::refresh() {
    const GameState& gs = services_.state;
    const std::string stage = rec::text(gs.level_config(), "name", "社区早餐档");

    coin_label->kill_tweens();
    // a hand-edited save may hold any number: shortened, so the bar keeps its layout
    coin_label->set_text(short_number(gs.coins));
    rep_label->set_text(text_format("口碑 %s", {short_number(gs.rep)}));
    if (gs.endless)
        level_label->set_text(text_format("Lv.10 · %s · 无尽", {stage}));
    else
        level_label->set_text(text_format("Lv.%d · %s", {gs.level, stage}));
    day_label->set_text(text_format("第 %s 天", {short_number(gs.day)}));
    customer_label->set_text(text_format("今日顾客 %d/%d", {gs.served_today, closed_day_target.value_or(gs.today_target())}));
    combo_label->set_text(gs.combo > 1 ? text_format("金句连击 x%d", {gs.combo}) : "");

    const std::string event_title = rec::text(gs.day_event, "title", "");
    event_label->set_text(event_title.empty() ? "" : text_format("今日事件：%s", {event_title}));

    const std::vector<std::string> names = gs.staff_names();
    if (names.empty())
        staff_label->set_text("员工：暂无（可以在店铺界面招聘员工）");
    else
        staff_label->set_text(text_format("员工：%s · 日薪 %d", {joined(names, "、"), gs.salary_total()}));
    _refresh_pending();
    _refresh_needs();
}

void HudBar::pay_in(rec::Whole before, Vec2 from_global, bool animate, Control* layer) {
    const rec::Whole after = services_.state.coins;
    coin_label->kill_tweens();
    coin_label->set_text(short_number(after));
    _place_pending();
    if (!animate || after <= before) return;
    coin_label->set_text(short_number(before));
    // the figure counts up as the coins land
    Tween& count = coin_label->create_tween();
    Label* label = coin_label;
    count.prop<float>([label, before, after](float k) {
        const auto shown = before + static_cast<rec::Whole>(std::lround(static_cast<double>(after - before) * k));
        label->set_text(short_number(shown));
    }, 0.0f, 1.0f, PAY_TIME - 0.16).delay(0.16).ease(Ease::QuadOut);
    Control& in = layer ? *layer : *this;
    const Vec2 start = in.to_local(from_global);
    const Vec2 target = in.to_local(to_global(COIN_ICON_POS));
    for (int i = 0; i < 3; ++i) {
        auto& coin = in.add_child(UiKit::tex_rect("assets/sprites/ui/coin.png", {30, 30}));
        coin.set_name("flying_coin");
        coin.set_z_index(100);   // over the dining room it starts from
        coin.set_mouse_filter(MouseFilter::Ignore);
        UiKit::place(coin, start + Vec2{static_cast<float>(i) * 18.0f, static_cast<float>(i % 2) * 12.0f}, {30, 30});
        Tween& fly = coin.create_tween();
        fly.position(coin, target, 0.4).delay(0.08 * i).ease(Ease::QuadIn);
        fly.on_finished([&coin] { coin.queue_free(); });
    }
}

void HudBar::_refresh_pending() {
    const DayCharges due = services_.state.pending_day_costs();
    if (day_closed() || due.total == 0) {
        pending_label->hide();
        return;
    }
    // a cheap day's rent can come out below nothing: then the closing pays in
    const std::string amount = due.total > 0 ? "-" + short_number(due.total) : "+" + short_number(-due.total);
    pending_label->set_text("待结\n" + amount);
    pending_label->show();
    _place_pending();
}

void HudBar::_place_pending() {
    const float x = coin_label->position().x + coin_label->text_size().x + PENDING_GAP;
    if (pending_label->position().x != x) pending_label->set_position({x, pending_label->position().y});
}

void HudBar::_refresh_needs() {
    const GameState& gs = services_.state;
    const bool shown = !gs.endless && gs.level < GameState::MAX_LEVEL;
    for (Label* l : need_labels) l->set_visible(shown);
    if (!shown) return;
    const Record& cfg = gs.level_config();
    struct Need {
        const char* name;
        rec::Whole have, need;
    };
    // until the day closes its costs and reputation change are still to be booked, and
    // the upgrade is judged on what the closing leaves
    const bool closed = day_closed();
    const Need needs[3] = {{"金币", closed ? gs.coins : gs.coins_after_closing(), rec::whole(cfg, "cost_next", 0)},
                           {"口碑", closed ? gs.rep : gs.rep_after_closing(), rec::whole(cfg, "rep_next", 0)},
                           {"出餐", gs.served_total, rec::whole(cfg, "served_next", 0)}};
    // the one furthest from its need, as a share of it, holds the player back most
    int short_most = -1;
    double lowest = 1.0;
    for (int i = 0; i < 3; ++i) {
        const double share = needs[i].need <= 0 ? 1.0 : static_cast<double>(needs[i].have) / static_cast<double>(needs[i].need);
        if (share < lowest) {
            lowest = share;
            short_most = i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const Need& n = needs[i];
        need_labels[i]->set_text(text_format("%s %d/%d", {n.name, n.have, n.need}));
        need_labels[i]->set_color(n.have >= n.need ? NEED_MET : i == short_most ? NEED_SHORT : NEED_OPEN);
    }
}

void HudBar::_on_shop_pressed() {
    services_.audio.play("click");
    shop_pressed.emit();
}

void HudBar::_on_help_pressed() {
    services_.audio.play("click");
    help_pressed.emit();
}

void HudBar::_on_settings_pressed() {
    services_.audio.play("click");
    settings_pressed.emit();
}
