/*
 * Turns one event record into a modal card over the whole screen and reports the press of its
 * button as a signal. The record drives two separate readings: one picks the boss's face, the
 * other words the effects line. setup() and enter_tree() may come in either order, because the
 * build flag makes the first of them build and a later setup() replace what is there. Pressing the
 * button leaves the card standing, so its removal is up to the listener.
 */
#include "screens/day_event_screen.h"

#include <cmath>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/texture_rect.h"
#include "game/data_manager.h"
#include "ui/audio_manager.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Vec2 PANEL_SIZE{600, 460};
constexpr Vec2 BOSS_SIZE{126, 144};
constexpr const char* IDEOGRAPHIC_SPACE = "\u3000";

// The defaults are neutral, 0 for a delta and 1.0 for a factor, so a value absent from the record
// adds no phrase and does not darken the boss's mood.
struct Effects {
    rec::Whole customer_delta, rep_delta, rent_delta;
    double tips_mult, cost_mult;
};

Effects read_effects(const Record& event) {
    const Record& e = rec::object(event, "effects");
    return {rec::whole(e, "customer_delta", 0), rec::whole(e, "rep_delta", 0), rec::whole(e, "rent_delta", 0),
            rec::real(e, "tips_mult", 1.0), rec::real(e, "cost_mult", 1.0)};
}

// A factor is worth a phrase when it is more than 0.01 away from 1; the slack keeps a
// written 1.01 or 0.99 (which are not exact in binary) at "0.01 or less".
bool shown(double mult) { return std::fabs(mult - 1.0) > 0.01 + 1e-9; }

}  // namespace

DayEventScreen::DayEventScreen(Services& services) : services_(services) {}

void DayEventScreen::setup(const Record& ev) {
    // Something other than an object becomes an empty record, which still gives a full card: the
    // default title, no text, the fallback effects line and a smug boss.
    event_data = ev.is_object() ? ev : Record::object();
    services_.audio.play("card_flip");
    _build();
}

void DayEventScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    // Covers a card added to the tree before setup(); it is then built from the empty record and
    // rebuilt once the event arrives.
    if (!built_) _build();
}

std::string DayEventScreen::_boss_expression() const {
    const std::string id = rec::text(event_data, "id", "");
    // These two ids fix the face before the effects are read, so their numbers cannot change it.
    if (id == "taunt_lv1") return "angry";
    if (id == "rival-kitchen-busted") return "worried";
    const Effects e = read_effects(event_data);
    // any effect against the shop counts, however small (a tip factor of 0.995 too)
    bool bad = e.customer_delta < 0 || e.tips_mult < 1.0 || e.cost_mult > 1.0 || e.rep_delta < 0 || e.rent_delta > 0;
    return bad ? "angry" : "smug";
}

std::string DayEventScreen::_effects_text() const {
    // The order of the checks is the order of the phrases. With customer_delta -3 and tips_mult
    // 1.2 the line reads "影响：客流 -3 位", a wide space, then "小费 ×1.20".
    const Effects e = read_effects(event_data);
    std::vector<std::string> parts;
    if (e.customer_delta != 0) parts.push_back(text_format("客流 %+d 位", {e.customer_delta}));
    if (shown(e.tips_mult)) parts.push_back(text_format("小费 ×%.2f", {e.tips_mult}));
    if (shown(e.cost_mult)) parts.push_back(text_format("食材成本 ×%.2f", {e.cost_mult}));
    if (e.rep_delta != 0) parts.push_back(text_format("口碑 %+d", {e.rep_delta}));
    if (e.rent_delta != 0) parts.push_back(text_format("房租 %+d", {e.rent_delta}));
    // Keeps the line from ending at its colon when no effect is large enough to show.
    if (parts.empty()) parts.emplace_back("先专心做菜，别理他");
    std::string out = "影响：";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += IDEOGRAPHIC_SPACE;
        out += parts[i];
    }
    return out;
}

void DayEventScreen::_build() {
    // A second build drops the old children first, or two cards would lie on top of each other.
    if (built_) free_children();
    built_ = true;

    add_child(UiKit::dim(0.75f));

    auto& panel = add_child(UiKit::panel(Color::hex("#241A13"), 18, 3, UiKit::C_GOLD));
    panel.set_name("card");
    // Children keep the positions given below instead of being stretched to the panel; those
    // positions count from its top left corner.
    panel.set_fit_children(false);
    // Centred on a 1280 by 720 screen: (1280 - 600) / 2 = 340 and (720 - 460) / 2 = 130.
    UiKit::place(panel, {(1280 - PANEL_SIZE.x) / 2, (720 - PANEL_SIZE.y) / 2}, PANEL_SIZE);

    auto boss = UiKit::tex_rect(services_.data.boss_expression_path(_boss_expression()), BOSS_SIZE);
    // Without a picture a labelled block of the same size takes the place, so the layout does not
    // shift.
    if (boss->has_image()) {
        boss->set_name("boss");
        UiKit::place(panel.add_child(std::move(boss)), {28, 26}, BOSS_SIZE);
    } else {
        auto& stand_in = panel.add_child(UiKit::placeholder(BOSS_SIZE, Color::hex("#6B4A2F"), "满嘴香"));
        stand_in.set_name("boss_placeholder");
        UiKit::place(stand_in, {28, 26}, BOSS_SIZE);
    }

    auto& tag = panel.add_child(UiKit::label("今日事件 · 满嘴香", 20, UiKit::C_TEXT_DIM));
    tag.set_name("tag");
    // The boss ends at 28 + 126 = 154, so this column starts 24 further right and ends at 572,
    // leaving the same 28 margin on the right.
    UiKit::place(tag, {178, 40}, {394, 30});
    auto& title = panel.add_child(UiKit::rich(rec::text(event_data, "title", "风平浪静"), 34, UiKit::C_GOLD));
    title.set_name("title");
    UiKit::place(title, {178, 76}, {394, 96});

    auto& text = panel.add_child(UiKit::rich(rec::text(event_data, "text", ""), 20, UiKit::C_TEXT));
    text.set_name("text");
    UiKit::place(text, {30, 188}, {540, 100});

    auto& effects = panel.add_child(UiKit::rich(_effects_text(), 19, UiKit::C_ORANGE));
    effects.set_name("effects");
    UiKit::place(effects, {30, 292}, {540, 54});

    auto& cheer = panel.add_child(UiKit::label("店长，今天也要好好做菜。", 17, UiKit::C_TEXT_DIM));
    cheer.set_name("cheer");
    UiKit::place(cheer, {30, 348}, {540, 26});

    auto& start = panel.add_child(UiKit::button("开门营业 ▶", 24, {220, 56}));
    start.set_back_choice(true);   // the card only informs: going on is the safe choice
    start.set_name("start");
    // Gives x 190 and y 384, which is 10 below the end of the line above (348 + 26 = 374) and 20
    // clear of the panel's bottom edge.
    UiKit::place(start, {(PANEL_SIZE.x - 220) / 2, PANEL_SIZE.y - 56 - 20}, {220, 56});
    start.pressed.connect(life(), [this] { _on_start_pressed(); });

    // Starts transparent and fades in over a quarter of a second; a rebuild fades in again.
    set_opacity(0);
    create_tween().opacity(*this, 1.0f, 0.25);
}

void DayEventScreen::_on_start_pressed() {
    services_.audio.play("click");
    start_pressed.emit();
}
