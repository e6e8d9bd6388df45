#include "main_screen/first_order_guide.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/scene_tree.h"
#include "engine/tween.h"
#include "game/data_manager.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"

namespace {

constexpr float FRAME_OUTSET = 8;
constexpr double PULSE_HALF = 0.45;   // out and back
// A few pulses when the frame moves on or a press went elsewhere, then it stands still:
// a screen waiting on the player draws nothing.
constexpr int PULSES = 3;
constexpr double REPEAT_TIME = 0.5;   // the line's flash after a wrong press
constexpr Vec2 CALLOUT_SIZE{430, 100};
constexpr Color FRAME_COLOR = Color::hex("#FFB347");

}  // namespace

FirstOrderGuide::FirstOrderGuide(LobbyPanel& lobby, KitchenPanel& kitchen) : lobby_(lobby), kitchen_(kitchen) {
    set_name("first_order_guide");
    set_full();
    set_mouse_filter(MouseFilter::Ignore);
    hide();

    frame_ = &add_child(UiKit::panel({0, 0, 0, 0}, 12, 4, FRAME_COLOR));
    frame_->set_name("guide_frame");
    frame_->set_mouse_filter(MouseFilter::Ignore);

    // a plain control: a panel would lay its children over each other
    callout_ = &add_child<Control>();
    callout_->set_name("guide_callout");
    callout_->set_mouse_filter(MouseFilter::Ignore);
    callout_->set_size(CALLOUT_SIZE);
    auto& back = callout_->add_child(UiKit::panel(UiKit::C_PANEL_DARK, 10, 2, FRAME_COLOR));
    UiKit::place(back, {0, 0}, CALLOUT_SIZE);
    back.set_mouse_filter(MouseFilter::Ignore);
    line_ = &callout_->add_child(UiKit::label("", 19, UiKit::C_TEXT));
    line_->set_name("guide_line");
    line_->set_autowrap(true);
    UiKit::place(*line_, {12, 6}, {CALLOUT_SIZE.x - 24, 56});
    line_->set_mouse_filter(MouseFilter::Ignore);
    skip_ = &callout_->add_child(UiKit::button("跳过引导", 15, {96, 26}));
    skip_->set_name("guide_skip");
    UiKit::place(*skip_, {CALLOUT_SIZE.x - 108, CALLOUT_SIZE.y - 32}, {96, 26});
    skip_->pressed.connect(life(), [this] { skip(); });
    auto& esc = callout_->add_child(UiKit::label("Esc 跳过", 14, UiKit::C_TEXT_DIM));
    UiKit::place(esc, {12, CALLOUT_SIZE.y - 30}, {120, 24});
    esc.set_mouse_filter(MouseFilter::Ignore);
}

void FirstOrderGuide::start() {
    active_ = true;
    target_ = nullptr;
    focus_target_ = last_focus_ = nullptr;
    repeat_left_ = 0;
    shown_for_ = 0;
    lobby_.guide_hold = true;
    kitchen_.heat_pace = HEAT_PACE;
}

void FirstOrderGuide::finish() {
    if (active_) _end(true);
}

void FirstOrderGuide::skip() {
    if (active_) _end(true);
}

void FirstOrderGuide::drop() {
    if (active_) _end(false);
}

void FirstOrderGuide::_end(bool seen) {
    active_ = false;
    target_ = nullptr;
    focus_target_ = nullptr;
    lobby_.guide_hold = false;
    kitchen_.heat_pace = 1.0;
    frame_->kill_tweens();
    hide();
    if (seen) ended.emit();
}

void FirstOrderGuide::say_again() {
    if (!active_ || !visible()) return;
    repeat_left_ = REPEAT_TIME;
    _pulse_again();
}

void FirstOrderGuide::_pulse_again() {
    const bool still = pulses_left_ == 0;
    pulses_left_ = PULSES;
    if (still) _pulse();
}

const std::string& FirstOrderGuide::line() const { return line_->text(); }

FirstOrderGuide::Stop FirstOrderGuide::_next_stop() const {
    using Step = KitchenPanel::Step;
    const KitchenPanel& k = kitchen_;
    switch (k.step) {
    case Step::IDLE: {
        if (lobby_.replies_open()) {
            const Record& options = rec::list(lobby_.current_dialogue, "options");
            const std::vector<Button*> replies = lobby_.reply_buttons();
            for (std::size_t i = 0; i < options.size() && i < replies.size(); ++i)
                if (rec::flag(options[i], "correct", false))
                    return {replies[i], replies[i], "顾客在等你接话：挑最「灼语」的那句——就是这句，接住了小费更高。"};
            if (!replies.empty()) return {replies[0], replies[0], "顾客在等你接话：挑一句回他。"};
        }
        Button* action = lobby_.action_button();
        if (action && action->visible()) return {action, action, "点「开始做菜 ▶」，把这单送进厨房。"};
        return {};
    }
    case Step::SELECT: {
        const std::vector<std::string> required = rec::text_list(rec::list(k.dish, "required"));
        for (const std::string& id : k.selected)
            if (std::find(required.begin(), required.end(), id) == required.end())
                if (auto it = k.ingredient_buttons.find(id); it != k.ingredient_buttons.end())
                    return {it->second, it->second, "这样菜谱里没有：再点一下放回去。"};
        for (const std::string& id : required) {
            if (std::find(k.selected.begin(), k.selected.end(), id) != k.selected.end()) continue;
            if (auto it = k.ingredient_buttons.find(id); it != k.ingredient_buttons.end())
                return {it->second, it->second,
                        text_format("这道菜要「%s」：点它放进来。", {ingredient_name ? ingredient_name(id) : id})};
        }
        Button* next = k.next_step_button();
        if (k.cut_count < k.cut_needed)
            return {next, next, text_format("点【切菜】把食材切好（还要 %d 刀）。", {k.cut_needed - k.cut_count})};
        return {next, next, "食材齐了：点【下锅】开火。"};
    }
    case Step::HEAT: {
        Button* stop = k.next_step_button();
        if (k.heat_progress < k.heat_zone.first)
            return {k.heat_bar(), stop, "看火候条：走进绿区时再出锅，别急。"};
        if (k.heat_progress <= k.heat_zone.second) return {stop, stop, "就是现在！点【出锅】。"};
        return {stop, stop, "过了绿区，这锅要糊：先出锅，再倒掉重做。"};
    }
    case Step::PLATE:
        if (k.heat_quality == "burnt")
            return {k.discard_button(), k.discard_button(), "火过了，菜糊了：点【倒掉】重做，绿区里出锅。"};
        return {k.next_step_button(), k.next_step_button(), "火候正好：点【装盘】。"};
    case Step::READY: return {k.next_step_button(), k.next_step_button(), "点【上菜】端给顾客，这单就完成了。"};
    }
    return {};
}

void FirstOrderGuide::process(double dt) {
    if (!active_) return;
    const bool open = !can_show || can_show();
    Stop stop = open ? _next_stop() : Stop{};
    if (!stop.frame_on || !stop.frame_on->visible()) {
        hide();
        return;
    }
    show();
    shown_for_ += dt;
    SceneTree* t = tree();
    // A press that moved the focus elsewhere was not the one pointed at: say it again.
    Button* focused = t ? t->focus.focused() : nullptr;
    if (focused && focused != last_focus_ && focused != focus_target_ && focused != skip_ &&
        stop.focus_on == focus_target_) {
        repeat_left_ = REPEAT_TIME;
        _pulse_again();
    }
    _show(stop);
    last_focus_ = t ? t->focus.focused() : nullptr;
    if (repeat_left_ > 0) {
        repeat_left_ = std::max(0.0, repeat_left_ - dt);
        line_->set_modulate(repeat_left_ > 0 ? Color::hex("#FFD080") : Color{});
    }
}

void FirstOrderGuide::_show(const Stop& stop) {
    const bool moved = stop.frame_on != target_ || stop.focus_on != focus_target_;
    if (line_->text() != stop.line) line_->set_text(stop.line);
    _place(*stop.frame_on);
    if (!moved) return;
    target_ = stop.frame_on;
    focus_target_ = stop.focus_on;
    repeat_left_ = 0;
    line_->set_modulate({});
    if (SceneTree* t = tree(); t && focus_target_) t->focus.set(focus_target_, true);
    pulses_left_ = PULSES;
    _pulse();
}

void FirstOrderGuide::_place(Control& on) {
    const Vec2 a = on.to_global({0, 0});
    const Vec2 b = on.to_global(on.size());
    const Vec2 top_left = to_local(a) - Vec2{FRAME_OUTSET, FRAME_OUTSET};
    const Vec2 size = (b - a) + Vec2{2 * FRAME_OUTSET, 2 * FRAME_OUTSET};
    if (frame_->position() != top_left) frame_->set_position(top_left);
    if (frame_->size() != size) {
        frame_->set_size(size);
        frame_->set_pivot(size * 0.5f);
    }
    // The line never covers what the player reads next: beside the kitchen for its
    // buttons and basket, under the speech bubble for the replies and the start.
    const Vec2 screen = tree() ? tree()->screen_size() : Vec2{1280, 720};
    bool in_kitchen = false;
    for (const Control* c = &on; c; c = c->parent_control())
        if (c == &kitchen_) in_kitchen = true;
    Vec2 at;
    if (in_kitchen) {
        at = {to_local(kitchen_.to_global({0, 0})).x - CALLOUT_SIZE.x - 12,
              top_left.y + size.y * 0.5f - CALLOUT_SIZE.y * 0.5f};
    } else {
        const Control& bubble = lobby_.bubble();
        const Vec2 bubble_at = to_local(bubble.to_global({0, 0}));
        at = {bubble_at.x + 16, to_local(bubble.to_global(bubble.size())).y + 10};
    }
    at.x = std::clamp(at.x, 8.0f, screen.x - CALLOUT_SIZE.x - 8);
    at.y = std::clamp(at.y, 68.0f, screen.y - CALLOUT_SIZE.y - 48);
    if (callout_->position() != at) callout_->set_position(at);
}

void FirstOrderGuide::_pulse() {
    frame_->kill_tweens();
    frame_->set_scale({1, 1});
    frame_->set_opacity(1.0f);
    if ((reduce_motion && reduce_motion()) || pulses_left_ <= 0) {
        pulses_left_ = 0;
        return;
    }
    --pulses_left_;
    Tween& tw = frame_->create_tween();
    tw.scale(*frame_, {1.06f, 1.06f}, PULSE_HALF).ease(Ease::QuadInOut);
    tw.parallel().opacity(*frame_, 0.55f, PULSE_HALF);
    tw.scale(*frame_, {1, 1}, PULSE_HALF).ease(Ease::QuadInOut);
    tw.parallel().opacity(*frame_, 1.0f, PULSE_HALF);
    tw.on_finished([this] {
        if (active_) _pulse();
    });
}
