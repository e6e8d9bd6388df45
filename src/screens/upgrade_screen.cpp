/*
 * Builds the level-up card from one record and takes it away again when its button is pressed.
 * setup stores the record and builds the controls; enter_tree builds them only when that has not
 * happened yet, so a screen added without data shows the fallback values. The press handler then
 * ends the screen in a fixed order: sound, event, queued removal.
 */
#include "screens/upgrade_screen.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/line_break.h"
#include "engine/panel.h"
#include "ui/audio_manager.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr Vec2 PANEL_SIZE{600, 460};
constexpr float SIDE = 40;

// The panel owns the label; the returned reference lets the caller name or adjust it. The label
// spans 600 - 2 * 40 = 520, with equal margins, so text centred in it is centred on the panel too.
Label& centred(Control& panel, std::string text, int size, Color color, float y, float height) {
    auto& l = panel.add_child(UiKit::label(std::move(text), size, color));
    l.set_h_align(TextAlign::Center);
    UiKit::place(l, {SIDE, y}, {PANEL_SIZE.x - 2 * SIDE, height});
    return l;
}

}  // namespace

UpgradeScreen::UpgradeScreen(Services& services) : services_(services) {}

void UpgradeScreen::setup(const Record& p_info) {
    // Anything but an object becomes an empty record, so the reads in _build fall back to their
    // defaults.
    info = p_info.is_object() ? p_info : Record::object();
    _build();
}

void UpgradeScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    if (!built_) _build();
}

void UpgradeScreen::_build() {
    // A repeated build replaces the old controls instead of stacking a second panel on the first.
    if (built_) free_children();
    built_ = true;

    add_child(UiKit::dim(0.7f));
    auto& panel = add_child(UiKit::panel(Color::hex("#2A1E16"), 18, 3, UiKit::C_GOLD));
    panel.set_name("panel");
    panel.set_fit_children(false);
    // Centres the panel on the 1280 by 720 layout: its corner lands at (340, 130).
    UiKit::place(panel, {(1280 - PANEL_SIZE.x) / 2, (720 - PANEL_SIZE.y) / 2}, PANEL_SIZE);

    centred(panel, "升 级 成 功 ！", 44, UiKit::C_GOLD, 30, 64).set_name("headline");
    const std::string levels = text_format("Lv.%d → Lv.%d", {rec::whole(info, "old_level", 1), rec::whole(info, "new_level", 2)});
    centred(panel, levels, 34, UiKit::C_GOLD_LIGHT, 102, 50).set_name("levels");
    // an empty title keeps its line, so the description does not move up
    centred(panel, rec::text(info, "title", ""), 26, UiKit::C_TEXT, 158, 40).set_name("level_title");

    std::string desc = "新招牌挂上了，桌椅也擦亮了。";
    const std::vector<std::string> names = rec::text_list(rec::list(info, "unlocked_names"));
    if (!names.empty()) {
        desc += "\n解锁新菜：";
        // a name is never split over two lines; the list breaks after a "、"
        for (std::size_t i = 0; i < names.size(); ++i) desc += (i ? "、" : "") + keep_together(names[i]);
    }
    // what the bigger shop costs and brings each day, when that changes
    std::vector<std::string> changes;
    const rec::Whole old_rent = rec::whole(info, "old_rent", 0), new_rent = rec::whole(info, "new_rent", 0);
    // A missing figure reads as 0, so when both are missing they count as unchanged and the line
    // is left out.
    if (old_rent != new_rent) changes.push_back(text_format("房租 %d → %d", {old_rent, new_rent}));
    const rec::Whole old_customers = rec::whole(info, "old_customers", 0);
    const rec::Whole new_customers = rec::whole(info, "new_customers", 0);
    if (old_customers != new_customers) changes.push_back(text_format("每天顾客 %d → %d", {old_customers, new_customers}));
    if (!changes.empty()) {
        desc += "\n";
        for (std::size_t i = 0; i < changes.size(); ++i) desc += (i ? " · " : "") + changes[i];
    }
    auto& description = centred(panel, std::move(desc), 22, UiKit::C_TEXT, 212, 130);
    description.set_name("description");
    description.set_autowrap(true);

    auto& go_on = panel.add_child(UiKit::button("继续经营 ▶", 26, {260, 60}));
    go_on.set_back_choice(true);   // the one way on, and a safe one
    go_on.set_name("continue");
    UiKit::place(go_on, {(PANEL_SIZE.x - 260) / 2, PANEL_SIZE.y - 60 - 30}, {260, 60});
    go_on.pressed.connect(life(), [this] { _on_continue_pressed(); });

    // pops in from the window's corner: the pivot stays at the origin
    set_pivot({0, 0});
    // The small, transparent start is set before the tween, which then runs both changes side by
    // side. BackOut carries the scale slightly past full size before it settles.
    set_scale({0.92f, 0.92f});
    set_opacity(0);
    Tween& tw = create_tween();
    tw.set_parallel(true);
    tw.opacity(*this, 1.0f, 0.3);
    tw.scale(*this, {1.0f, 1.0f}, 0.35).ease(Ease::BackOut);
}

void UpgradeScreen::_on_continue_pressed() {
    // The removal is only queued, so a second press can still arrive; it must not raise finished
    // again.
    if (done_) return;
    done_ = true;
    services_.audio.play("success");
    // A listener may destroy this screen during the emit. The weak handle is taken beforehand, so
    // the check afterwards touches no member of a dead object.
    std::weak_ptr<void> alive = life();
    finished.emit();
    if (!alive.expired()) queue_free();
}
