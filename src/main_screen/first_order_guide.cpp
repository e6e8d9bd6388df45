/*
 * Leads the player through an order, from the reply to the customer to serving, by framing the
 * control to use next with a line of advice near it. Each frame process() works out the stop
 * afresh from the lobby's and kitchen's state, so a step that is undone leads back by itself.
 * _show() moves the focus and starts the blinking when the stop changes, and _place() keeps frame
 * and callout in position. start() sets the lobby's hold and the kitchen's heat pace; finish(),
 * skip() and drop() undo both through _end().
 */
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
constexpr float EDGE = 4;        // the box keeps this far inside its panel
constexpr float SCAN_STEP = 8;   // the search over a panel's free room

// Both corners are converted, so a scale on a parent shows in the size as well as in the position.
Rect2 global_rect(const Control& c) {
    const Vec2 a = c.to_global({0, 0});
    return {a, c.to_global(c.size()) - a};
}

bool within(const Rect2& r, const Rect2& area) {
    return r.left() >= area.left() && r.top() >= area.top() && r.right() <= area.right() && r.bottom() <= area.bottom();
}

Vec2 centre(const Rect2& r) { return r.pos + r.size * 0.5f; }

// std::clamp needs lo <= hi, which a panel too narrow for the box breaks: 400 wide from 0 gives lo
// 4 and hi 400 - 4 - 430 = -34. The low edge wins then.
float clamped(float v, float lo, float hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

}  // namespace

FirstOrderGuide::FirstOrderGuide(LobbyPanel& lobby, KitchenPanel& kitchen) : lobby_(lobby), kitchen_(kitchen) {
    set_name("first_order_guide");
    set_full();
    // The mouse is ignored here and on the decorations below, so presses reach the game
    // underneath; the skip button is the exception.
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

    // the customer's picture (or its stand-in), name and patience; the kitchen's parts a
    // player reads while cooking
    for (const char* name : {"customer_picture", "customer_placeholder", "name_backdrop", "patience_bar"})
        if (auto* c = dynamic_cast<const Control*>(lobby_.find_child(name))) lobby_kept_.push_back(c);
    // A name that is not found is simply left out, and the callout then does not avoid it.
    for (const char* name : {"basket", "order_card", "station"})
        if (auto* c = dynamic_cast<const Control*>(kitchen_.find_child(name))) kitchen_kept_.push_back(c);
    basket_view_ = dynamic_cast<const Control*>(kitchen_.find_child("basket"));
}

// With the targets cleared, the first stop counts as a move and so takes the focus and blinks.
// Nothing is shown before process() finds a stop.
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

// The hold and the pace are put back whichever way the guide ends. `ended` goes out last, once the
// state is settled, and not for a dropped guide. Callers test active_ first, so ending twice emits
// once.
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

// While blinks are still to come only their count is refilled and the running tween carries on. At
// zero, which includes the last blink under way, a new chain has to be started.
void FirstOrderGuide::_pulse_again() {
    const bool still = pulses_left_ == 0;
    pulses_left_ = PULSES;
    if (still) _pulse();
}

const std::string& FirstOrderGuide::line() const { return line_->text(); }

// Reads the state and changes nothing. An empty Stop means there is nothing to point at, and
// process() hides the guide on it.
FirstOrderGuide::Stop FirstOrderGuide::_next_stop() const {
    using Step = KitchenPanel::Step;
    const KitchenPanel& k = kitchen_;
    switch (k.step) {
    case Step::IDLE: {
        if (lobby_.replies_open()) {
            // Options and buttons are paired by index, so the search stops at the shorter list.
            // Without an option marked correct the first reply is offered.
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
        // A wrong ingredient is sent back before a missing one is asked for: with a and b required
        // and a and x selected, the stop is x first, then b.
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
        // The same button cuts and then lights the fire, so the line tells which: with 3 cuts
        // needed and 1 made it asks for 2 more, at 3 it moves on.
        if (k.cut_count < k.cut_needed)
            return {next, next, text_format("点【切菜】把食材切好（还要 %d 刀）。", {k.cut_needed - k.cut_count})};
        return {next, next, "食材齐了：点【下锅】开火。"};
    }
    case Step::HEAT: {
        Button* stop = k.next_step_button();
        // Below the zone the bar is framed while the focus already waits on the stop button.
        // Entering the zone moves the frame to that button, which counts as a new stop and blinks;
        // leaving it at the top changes only the line. Both ends belong to the zone.
        if (k.heat_progress < k.heat_zone.first)
            return {k.heat_bar(), stop, "看火候条：走进绿区时再出锅，别急。"};
        if (k.heat_progress <= k.heat_zone.second) return {stop, stop, "就是现在！点【出锅】。"};
        return {stop, stop, "过了绿区，这锅要糊：先出锅，再倒掉重做。"};
    }
    case Step::PLATE:
        if (k.heat_quality == "burnt")
            return {k.discard_button(), k.discard_button(), "火过了，菜糊了：点【倒掉】重做，绿区里出锅。"};
        if (k.heat_quality == "perfect") return {k.next_step_button(), k.next_step_button(), "火候正好：点【装盘】。"};
        // stopped before the window: it still sells, only without the perfect bonus
        return {k.next_step_button(), k.next_step_button(), "出锅早了点，菜还能卖：点【装盘】；下回等进了绿区再出锅。"};
    case Step::READY: return {k.next_step_button(), k.next_step_button(), "点【上菜】端给顾客，这单就完成了。"};
    }
    return {};
}

void FirstOrderGuide::process(double dt) {
    if (!active_) return;
    // An unset can_show counts as yes.
    const bool open = !can_show || can_show();
    Stop stop = open ? _next_stop() : Stop{};
    // Hiding keeps the targets, so the same stop coming back neither takes the focus again nor
    // restarts the blinking.
    if (!stop.frame_on || !stop.frame_on->visible()) {
        hide();
        return;
    }
    show();
    shown_for_ += dt;
    SceneTree* t = tree();
    // A press that moved the focus elsewhere was not the one pointed at: say it again.
    Button* focused = t ? t->focus.focused() : nullptr;
    // Only a fresh change of focus counts, and only while the stop stays the same: a press that
    // moved the guide on was the right one. Going to the skip button is no mistake either.
    if (focused && focused != last_focus_ && focused != focus_target_ && focused != skip_ &&
        stop.focus_on == focus_target_) {
        repeat_left_ = REPEAT_TIME;
        _pulse_again();
    }
    _show(stop);
    // Read after _show(), which may have moved the focus itself; otherwise the guide's own move
    // would pass for a wrong press in the next frame.
    last_focus_ = t ? t->focus.focused() : nullptr;
    if (repeat_left_ > 0) {
        // Stopping at exactly zero lets the same frame put the plain colour back; after that the
        // line is left alone.
        repeat_left_ = std::max(0.0, repeat_left_ - dt);
        line_->set_modulate(repeat_left_ > 0 ? Color::hex("#FFD080") : Color{});
    }
}

void FirstOrderGuide::_show(const Stop& stop) {
    // A new text alone is not a move: the cuts left going from 2 to 1 on the same button change
    // the line without blinking.
    const bool moved = stop.frame_on != target_ || stop.focus_on != focus_target_;
    if (line_->text() != stop.line) line_->set_text(stop.line);
    // Done every time, moved or not, since the control can shift under an unchanged stop.
    _place(*stop.frame_on);
    if (!moved) return;
    target_ = stop.frame_on;
    focus_target_ = stop.focus_on;
    repeat_left_ = 0;
    line_->set_modulate({});
    // The focus is taken once per move, not each frame, so the player can still lead it elsewhere.
    if (SceneTree* t = tree(); t && focus_target_) t->focus.set(focus_target_, true);
    pulses_left_ = PULSES;
    _pulse();
}

// The frame stands 8 outside the control on each side: 100 x 40 at (200, 300) gets 116 x 56 at
// (192, 292), at equal scale. The setters run only on a difference.
void FirstOrderGuide::_place(Control& on) {
    const Vec2 a = on.to_global({0, 0});
    const Vec2 b = on.to_global(on.size());
    const Vec2 top_left = to_local(a) - Vec2{FRAME_OUTSET, FRAME_OUTSET};
    const Vec2 size = (b - a) + Vec2{2 * FRAME_OUTSET, 2 * FRAME_OUTSET};
    if (frame_->position() != top_left) frame_->set_position(top_left);
    if (frame_->size() != size) frame_->set_size(size);
    const Rect2 reach{to_global(top_left), to_global(top_left + size) - to_global(top_left)};
    std::vector<Rect2> around = _kept_clear(reach);
    // The search below is long, so it runs again only when the frame or something to be kept clear
    // has changed.
    if (reach == placed_for_ && around == placed_around_) return;
    const Vec2 at = to_local(_callout_at(reach, on, around));
    placed_for_ = reach;
    placed_around_ = std::move(around);
    if (callout_->position() != at) callout_->set_position(at);
}

Rect2 FirstOrderGuide::callout_rect() const { return global_rect(*callout_); }

// Lists in global coordinates what the callout should not cover, the frame first. Hidden controls
// are left out, so one appearing or going changes the list and has the box placed anew.
std::vector<Rect2> FirstOrderGuide::_kept_clear(const Rect2& frame) const {
    std::vector<Rect2> out{frame};
    auto keep = [&out](const Control* c) {
        if (c && c->is_visible_in_tree()) out.push_back(global_rect(*c));
    };
    for (const Control* c : lobby_kept_) keep(c);
    keep(&lobby_.bubble());
    for (const Control* c : kitchen_kept_) keep(c);
    // the basket's items as far as its view shows them
    const Control* view = basket_view_;
    for (const auto& [id, button] : kitchen_.ingredient_buttons) {
        if (!button || !button->is_visible_in_tree()) continue;
        // An item scrolled half out counts with its visible half; one wholly outside gives an
        // empty rectangle and is dropped.
        const Rect2 shown = view ? global_rect(*button).intersect(global_rect(*view)) : global_rect(*button);
        if (!shown.empty()) out.push_back(shown);
    }
    keep(kitchen_.heat_bar());
    return out;
}

// Takes and returns global coordinates; _place() converts the result. The parents of the framed
// control tell which panel is its own.
Vec2 FirstOrderGuide::_callout_at(const Rect2& frame, const Control& on, const std::vector<Rect2>& around) const {
    bool in_kitchen = false;
    for (const Control* c = &on; c; c = c->parent_control())
        if (c == &kitchen_) in_kitchen = true;
    // the box stays on the play screen: between the status bar and the hint strip
    const Rect2 own = global_rect(in_kitchen ? static_cast<const Control&>(kitchen_) : lobby_);
    const Rect2 other = global_rect(in_kitchen ? static_cast<const Control&>(lobby_) : kitchen_);
    const Vec2 screen = tree() ? tree()->screen_size() : Vec2{1280, 720};
    const float top = std::max(0.0f, std::min(own.top(), other.top()));
    const float bottom = std::min(screen.y, std::max(own.bottom(), other.bottom()));
    const Rect2 play{0, top, screen.x, bottom - top};
    auto overlap = [&](Vec2 at) {
        // The box is grown by the gap, so no overlap also means that distance to everything
        // around. Areas are summed, so a spot covered by two rectangles counts twice.
        const Rect2 box = Rect2{at, CALLOUT_SIZE}.grow(CALLOUT_GAP, CALLOUT_GAP, CALLOUT_GAP, CALLOUT_GAP);
        float area = 0;
        for (const Rect2& r : around) {
            const Rect2 i = box.intersect(r);
            area += i.size.x * i.size.y;
        }
        return area;
    };
    auto fits = [&](Vec2 at) { return within({at, CALLOUT_SIZE}, play) && overlap(at) == 0; };

    // beside the frame first, lined up with it inside its own panel
    const Vec2 mid = centre(frame);
    // Centred on the frame, then pushed inside the panel: a frame centred at x 100 in a panel from
    // 0 would put the box at 100 - 215 = -115, and it goes to 4.
    const float across_x = clamped(mid.x - CALLOUT_SIZE.x * 0.5f, own.left() + EDGE, own.right() - EDGE - CALLOUT_SIZE.x);
    const float across_y = clamped(mid.y - CALLOUT_SIZE.y * 0.5f, own.top() + EDGE, own.bottom() - EDGE - CALLOUT_SIZE.y);
    const Vec2 beside[4] = {{across_x, frame.bottom() + CALLOUT_GAP},
                            {across_x, frame.top() - CALLOUT_GAP - CALLOUT_SIZE.y},
                            {frame.left() - CALLOUT_GAP - CALLOUT_SIZE.x, across_y},
                            {frame.right() + CALLOUT_GAP, across_y}};
    // The order is the preference: below, above, left, right.
    for (Vec2 at : beside)
        if (fits(at)) return at;

    // then the free room of its panel, else of the other one, nearest the frame; with no
    // room anywhere, the place that covers least
    Vec2 best = beside[0];
    // A negative overlap means no place has been scanned yet, so the first one is taken whatever
    // it covers. If neither panel can hold the box, the place below the frame stands.
    float best_overlap = -1, best_distance = 0;
    for (const Rect2& panel : {own, other}) {
        const Rect2 area = panel.intersect(play).grow(-EDGE, -EDGE, -EDGE, -EDGE);
        const float last_x = area.right() - CALLOUT_SIZE.x, last_y = area.bottom() - CALLOUT_SIZE.y;
        if (last_x < area.left() || last_y < area.top()) continue;
        bool found = false;
        // The last step is cut short so the far edge is tried too: from 4 to 25 the values are 4,
        // 12, 20, 25. The breaks at the end of each loop stop it there.
        for (float y = area.top();; y = std::min(y + SCAN_STEP, last_y)) {
            for (float x = area.left();; x = std::min(x + SCAN_STEP, last_x)) {
                const float o = overlap({x, y});
                const Vec2 d = centre({{x, y}, CALLOUT_SIZE}) - mid;
                const float distance = d.x * d.x + d.y * d.y;
                // Less overlap wins first, then the shorter way to the frame; squared distances
                // compare the same without a root.
                if (best_overlap < 0 || o < best_overlap || (o == best_overlap && distance < best_distance)) {
                    best = {x, y};
                    best_overlap = o;
                    best_distance = distance;
                }
                found = found || o == 0;
                if (x >= last_x) break;
            }
            if (y >= last_y) break;
        }
        // A free place in its own panel spares the other one. Otherwise the best so far carries
        // over and both panels compete.
        if (found) break;
    }
    return best;
}

// One call is one blink of 0.9 seconds, and its end calls the next, so three take 2.7. With none
// left or reduced motion the frame stays fully opaque, which is why the opacity is reset before
// the test.
void FirstOrderGuide::_pulse() {
    frame_->kill_tweens();
    frame_->set_opacity(1.0f);
    if ((reduce_motion && reduce_motion()) || pulses_left_ <= 0) {
        pulses_left_ = 0;
        return;
    }
    --pulses_left_;
    // A blink, not a swell: a frame drawn at a new size each frame is a new picture
    // each frame on the software renderer, and it pushed the room's pictures out.
    Tween& tw = frame_->create_tween();
    tw.opacity(*frame_, 0.35f, PULSE_HALF).ease(Ease::QuadInOut);
    tw.opacity(*frame_, 1.0f, PULSE_HALF).ease(Ease::QuadInOut);
    tw.on_finished([this] {
        if (active_) _pulse();
    });
}
