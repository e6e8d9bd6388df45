/*
 * Turns the record of one day into a report page and raises a signal for each of its buttons. The
 * figures are read from report with a default for a missing field, so an empty record still gives
 * a complete page. setup stores a report and rebuilds at once, while enter_tree builds only if
 * that has not happened yet. The lines are placed from top to bottom on a running y, to which
 * optional lines add their own height, and the button row is measured from the bottom edge.
 */
#include "screens/settlement_screen.h"

#include <string_view>
#include <utility>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/tween.h"
#include "ui/audio_manager.h"
#include "ui/settings.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color PANEL_BG = Color::hex("#2A1E16");
constexpr Color PANEL_BORDER = Color::hex("#8A6A45");
constexpr float SIDE = 48;        // inner margin of the texts, left and right
// The date line ends at 74 + 26 = 100, so the account starts 16 px below it.
constexpr float ROW_TOP = 116;
// A row is 32 px high, which leaves 6 px between two rows.
constexpr float ROW_STEP = 38;

}  // namespace

SettlementScreen::SettlementScreen(Services& services) : services_(services) {}

// May be called before or after the screen enters the tree, and again with a new report. Anything
// that is not an object is replaced by an empty one, so the readers below fall back on their
// defaults.
void SettlementScreen::setup(const Record& p_report) {
    report = p_report.is_object() ? p_report : Record::object();
    _build();
}

void SettlementScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    if (!built_) _build();
}

// With a need of 0 or less there is no target to show. For example 120 of 0 gives "120", 120 of
// 300 gives "120/300", and 500 of 300 gives "500/300（达标）".
std::string SettlementScreen::_fmt(rec::Whole value, rec::Whole need) {
    if (need <= 0) return text_format("%d", {value});
    if (value >= need) return text_format("%d/%d（达标）", {value, need});
    return text_format("%d/%d", {value, need});
}

// The order of the cases matters. Endless mode shows its records and ignores upgrade progress, the
// top level comes before the check for a possible upgrade, and only then are the three missing
// figures listed. The two long lines are allowed to wrap.
SettlementScreen::Line SettlementScreen::_progress_line() const {
    if (rec::flag(report, "endless", false)) {
        const Record& r = rec::object(report, "records");
        return {text_format("最高日营收 %d · 最高连击 %d · 最长营业 %d 天",
                            {rec::whole(r, "best_day_revenue", 0), rec::whole(r, "best_combo", 0),
                             rec::whole(r, "best_days", 0)}),
                19, UiKit::C_GOLD_LIGHT, true};
    }
    const Record& p = rec::object(report, "upgrade_progress");
    if (rec::flag(p, "is_max", false)) return {"已达最高等级（Lv.10）", 19, UiKit::C_GREEN, false};
    if (rec::flag(report, "can_upgrade", false))
        return {"升级条件已满足！可升级：" + rec::text(p, "next_title", ""), 19, UiKit::C_GREEN, false};
    return {text_format("升级还需：金币 %s · 口碑 %s · 顾客 %s",
                        {_fmt(rec::whole(p, "coins", 0), rec::whole(p, "coins_need", 0)),
                         _fmt(rec::whole(p, "rep", 0), rec::whole(p, "rep_need", 0)),
                         _fmt(rec::whole(p, "served", 0), rec::whole(p, "served_need", 0))}),
            16, UiKit::C_TEXT_DIM, true};
}

// Reads panel.size(), so the panel must have its size before the first row is added. In a 680 px
// panel the usable width is 680 - 96 = 584: the name takes x 48 to 340 and the value 340 to 632.
void SettlementScreen::_account_row(Control& panel, float y, const char* name, std::string value, Color color) {
    const float width = panel.size().x - 2 * SIDE;
    auto& left = panel.add_child(UiKit::label(name, 21, UiKit::C_TEXT));
    left.set_name(std::string("row_name:") + name);
    UiKit::place(left, {SIDE, y}, {width / 2, 32});
    auto& right = panel.add_child(UiKit::label(std::move(value), 21, color));
    right.set_name(std::string("row:") + name);
    right.set_h_align(TextAlign::Right);
    UiKit::place(right, {SIDE + width / 2, y}, {width / 2, 32});
}

// The handler keeps event by reference and sound as a bare pointer. Pass one of this screen's own
// signals and a string literal, since both must still exist when the button is pressed.
Button& SettlementScreen::_button(Control& row, const char* text, int font_size, Vec2 size, const char* sound,
                                  Signal<>& event) {
    auto& b = row.add_child(UiKit::button(text, font_size, size));
    b.set_v_size_flags(SIZE_SHRINK_CENTER);
    // the event's listener may take the whole overlay down, so the sound goes first
    b.pressed.connect(life(), [this, sound, &event] {
        services_.audio.play(sound);
        event.emit();
    });
    return b;
}

void SettlementScreen::_make_ready(Button& upgrade) {
    // the way on stands out: green, and a short pulse once the page has faded in
    for (int i = 0; i < 3; ++i) {
        // The cast relies on the first three ButtonLook values being the ones to recolour: value 0
        // gets the plain fill, 1 and 2 the lighter one. The disabled look is left alone, as this
        // runs only for an enabled button.
        const ButtonLook look = static_cast<ButtonLook>(i);
        StyleBox st = upgrade.style(look);
        st.bg = i == 0 ? READY_FILL : READY_FILL_LIT;
        st.border = READY_BORDER;
        upgrade.set_style(look, st);
    }
    if (services_.settings.reduce_motion) return;
    // Makes the button grow about its centre. Half the minimum size is used, so the pivot does not
    // depend on the row having been laid out.
    upgrade.set_pivot(upgrade.custom_minimum_size() * 0.5f);
    Tween& pulse = upgrade.create_tween();
    // The 0.3 s delay outlasts the 0.25 s fade that _build starts for the whole page.
    pulse.scale(upgrade, {1.08f, 1.08f}, 0.18).delay(0.3).ease(Ease::QuadOut);
    pulse.scale(upgrade, {1.0f, 1.0f}, 0.22).ease(Ease::QuadInOut);
}

void SettlementScreen::_build() {
    // A second report replaces the first page; without this the new one would be stacked on top of
    // it.
    if (built_) free_children();
    built_ = true;

    const bool endless = rec::flag(report, "endless", false);
    add_child(UiKit::dim(0.74f));

    const Vec2 size = endless ? Vec2{720, 660} : Vec2{680, 628};
    auto& panel = add_child(UiKit::panel(PANEL_BG, 18, 3, PANEL_BORDER));
    panel.set_name("panel");
    panel.set_fit_children(false);
    // Centres the panel on a 1280 × 720 screen: 680 × 628 lands at (300, 46), the endless 720 ×
    // 660 at (280, 30).
    UiKit::place(panel, {(1280 - size.x) / 2, (720 - size.y) / 2}, size);
    const float width = size.x - 2 * SIDE;

    const rec::Whole day = rec::whole(report, "day", 1);
    auto& title = panel.add_child(UiKit::label(
        text_format(endless ? "无尽经营 · 第 %d 天" : "第 %d 天 · 打烊结算", {day}), 34, UiKit::C_GOLD));
    title.set_name("title");
    title.set_h_align(TextAlign::Center);
    UiKit::place(title, {SIDE, 22}, {width, 50});
    auto& date = panel.add_child(UiKit::label(rec::text(report, "date_text", ""), 17, UiKit::C_TEXT_DIM));
    date.set_name("date");
    date.set_h_align(TextAlign::Center);
    UiKit::place(date, {SIDE, 74}, {width, 26});

    float y = ROW_TOP;
    // Adds a row and moves y on, so a row that is left out leaves no gap. Four rows bring y from
    // 116 to 268, a fifth for salaries to 306.
    auto row = [&](const char* name, std::string value, Color color) {
        _account_row(panel, y, name, std::move(value), color);
        y += ROW_STEP;
    };
    row("营业收入", text_format("+%d", {rec::whole(report, "revenue", 0)}), UiKit::C_GOLD);
    row("小费收入", text_format("+%d", {rec::whole(report, "tips", 0)}), UiKit::C_GREEN);
    row("食材成本", text_format("-%d", {rec::whole(report, "cost", 0)}), UiKit::C_RED);
    row("房租", text_format("-%d", {rec::whole(report, "rent", 0)}), UiKit::C_RED);
    if (const rec::Whole salary = rec::whole(report, "salary", 0); salary > 0)
        row("员工工资", text_format("-%d", {salary}), UiKit::C_RED);

    auto& rule = panel.add_child<ColorRect>(PANEL_BORDER);
    rule.set_name("rule");
    rule.set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(rule, {SIDE, y}, {width, 2});
    y += 14;

    auto& net_name = panel.add_child(UiKit::label("今日净收入", 25, UiKit::C_GOLD_LIGHT));
    UiKit::place(net_name, {SIDE, y + 2}, {width / 2, 40});
    const rec::Whole net = rec::whole(report, "net", 0);
    // A net result of exactly 0 takes the colour of a gain.
    auto& net_value = panel.add_child(
        UiKit::label(text_format("%+d", {net}), 29, net >= 0 ? UiKit::C_GREEN : UiKit::C_RED));
    net_value.set_name("net");
    net_value.set_h_align(TextAlign::Right);
    UiKit::place(net_value, {SIDE + width / 2, y}, {width / 2, 44});
    y += 56;

    auto& info = panel.add_child(UiKit::label(text_format("口碑 %d · 累计服务 %d 位顾客 · 今日 %d 位",
                                                          {rec::whole(report, "rep", 0),
                                                           rec::whole(report, "served_total", 0),
                                                           rec::whole(report, "served_today", 0)}),
                                              18, UiKit::C_TEXT));
    info.set_name("info");
    UiKit::place(info, {SIDE, y}, {width, 28});
    y += 34;

    if (const std::string event = rec::text(report, "event_title", ""); !event.empty()) {
        auto& event_line =
            panel.add_child(UiKit::label("今日事件：" + event + "（客流/小费已计入）", 17, UiKit::C_ORANGE));
        event_line.set_name("event");
        // The event has one 26 px line to itself, so a long title is cut off and does not run into
        // the progress text.
        event_line.set_clip_text(true);
        UiKit::place(event_line, {SIDE, y}, {width, 26});
        y += 32;
    }

    // With salaries and an event both present y is 442 here, so the progress text covers 446 to
    // 502. The buttons start at 628 - 52 - 30 = 546, which leaves 44 px; another optional line has
    // to fit into that.
    Line line = _progress_line();
    auto progress = UiKit::label(std::move(line.text), line.size, line.color);
    progress->set_name("progress");
    progress->set_autowrap(line.wrap);
    UiKit::place(panel.add_child(std::move(progress)), {SIDE, y + 4}, {width, 56});

    auto& buttons = panel.add_child<HBox>();
    buttons.set_name("buttons");
    buttons.set_separation(12);
    buttons.set_alignment(BoxAlign::Center);
    UiKit::place(buttons, {0, size.y - 52 - (endless ? 22 : 30)}, {size.x, 52});
    auto& upgrade = _button(buttons, "升级店铺 ▶", 21, {190, 52}, "success", upgrade_pressed);
    upgrade.set_name("upgrade");
    // The button stays in the row when no upgrade is possible, and endless mode disables it even
    // if the report says can_upgrade.
    upgrade.set_disabled(endless || !rec::flag(report, "can_upgrade", false));
    if (!upgrade.disabled()) _make_ready(upgrade);
    _button(buttons, "店铺", 20, {110, 52}, "click", shop_pressed).set_name("shop");
    _button(buttons, "继续下一天 ▶", 20, {180, 52}, "click", next_day_pressed).set_name("next_day");
    _button(buttons, "回标题", 20, {110, 52}, "click", back_to_title_pressed).set_name("back_to_title");

    // The fade belongs to the build, so a page rebuilt by setup fades in again.
    set_opacity(0);
    create_tween().opacity(*this, 1.0f, 0.25);
}
