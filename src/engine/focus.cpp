#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/draw_order.h"

namespace {

Rect2 global_rect(const Control& c) {
    Vec2 a = c.to_global({0, 0});
    Vec2 b = c.to_global(c.size());
    return {a, b - a};
}

bool covers_screen(const Control& c, Vec2 screen) {
    Rect2 r = global_rect(c);
    return r.pos.x <= 0.5f && r.pos.y <= 0.5f && r.pos.x + r.size.x >= screen.x - 0.5f &&
           r.pos.y + r.size.y >= screen.y - 0.5f;
}

void collect(Node& n, Vec2 screen, std::vector<Button*>& out) {
    if (n.is_queued_for_deletion()) return;
    if (auto* c = as_control(&n)) {
        if (!c->visible() || c->opacity() <= 0) return;
        // a full-screen control that stops the pointer hides everything drawn before it
        if (c->mouse_filter() == MouseFilter::Stop && covers_screen(*c, screen)) out.clear();
        if (auto* b = dynamic_cast<Button*>(c);
            b && !b->disabled() && b->focusable() && b->mouse_filter() != MouseFilter::Ignore)
            out.push_back(b);
    }
    for_each_in_draw_order(n, false, [&](Node& k) {
        collect(k, screen, out);
        return false;
    });
}

Vec2 centre(const Control& c) {
    Rect2 r = global_rect(c);
    return r.pos + r.size * 0.5f;
}

// The nearest candidate whose centre lies the way of the arrow; the off-axis distance
// counts double, so the one straight ahead wins over a closer one off to the side.
Button* nearest(const std::vector<Button*>& all, const Button& from, Vec2 dir) {
    const Vec2 o = centre(from);
    Button* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == &from) continue;
        Vec2 d = centre(*b) - o;
        float along = d.x * dir.x + d.y * dir.y;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along <= 0.5f) continue;
        float score = along + 2 * across;
        if (score < best_score) {
            best_score = score;
            best = b;
        }
    }
    return best;
}

}  // namespace

std::vector<Button*> FocusRing::candidates(Control& root, Vec2 screen) {
    std::vector<Button*> out;
    collect(root, screen, out);
    return out;
}

Button* FocusRing::focused() const { return life_.expired() ? nullptr : focused_; }

void FocusRing::set(Button* b, bool shown) {
    focused_ = b;
    life_ = b ? b->life() : std::weak_ptr<void>();
    shown_ = shown;
}

Button* FocusRing::shown_on(Control& root, Vec2 screen) const {
    Button* now = shown() ? focused() : nullptr;
    if (!now) return nullptr;
    const std::vector<Button*> all = candidates(root, screen);
    return std::find(all.begin(), all.end(), now) != all.end() ? now : nullptr;
}

bool FocusRing::key(Control& root, Vec2 screen, const KeyEvent& ev) {
    Vec2 dir;
    bool tab = false, press = false;
    switch (ev.key) {
    case Key::Tab: tab = true; break;
    case Key::Up: dir = {0, -1}; break;
    case Key::Down: dir = {0, 1}; break;
    case Key::Left: dir = {-1, 0}; break;
    case Key::Right: dir = {1, 0}; break;
    case Key::Return:
    case Key::KpEnter:
    case Key::Space: press = true; break;
    default: return false;
    }
    const std::vector<Button*> all = candidates(root, screen);
    if (all.empty()) return false;
    Button* now = focused();
    auto at = std::find(all.begin(), all.end(), now);
    if (at == all.end()) now = nullptr;   // behind an overlay now, or disabled
    auto default_choice = std::find_if(all.begin(), all.end(), [](Button* b) { return b->default_choice(); });
    if (press) {
        if (ev.repeat) return true;
        // the first Enter shows where the focus is, among several choices; only a shown
        // ring presses, unless there is nothing to choose or the screen says which
        const bool seen = now && shown_;
        if (!now) now = default_choice != all.end() ? *default_choice : all.front();
        const bool obvious = all.size() == 1 || now->default_choice();
        if (!seen && !obvious) {
            set(now, true);
            return true;
        }
        set(now, true);
        now->activate();   // may free the button and the whole screen: nothing after it
        return true;
    }
    if (!now) {
        if (default_choice != all.end()) set(*default_choice, true);
        else set(tab && ev.shift() ? all.back() : all.front(), true);
        return true;
    }
    if (!shown_) {   // after a click, the first key only shows the ring where it is
        shown_ = true;
        return true;
    }
    if (!tab && now->focus_key(ev)) return true;
    if (tab) {
        auto i = static_cast<std::ptrdiff_t>(at - all.begin());
        auto n = static_cast<std::ptrdiff_t>(all.size());
        set(all[static_cast<std::size_t>(((ev.shift() ? i - 1 : i + 1) % n + n) % n)], true);
        return true;
    }
    if (Button* next = nearest(all, *now, dir)) set(next, true);
    return true;
}

bool FocusRing::back(Control& root, Vec2 screen) {
    for (Button* b : candidates(root, screen))
        if (b->back_choice()) {
            b->activate();   // may free the screen: nothing after it
            return true;
        }
    return false;
}

void FocusRing::pointer_pressed(Control* target) {
    for (Control* c = target; c; c = c->parent_control())
        if (auto* b = dynamic_cast<Button*>(c)) {
            if (!b->disabled()) set(b, false);
            return;
        }
    shown_ = false;
}

void FocusRing::draw(Canvas& canvas, Control& root, Vec2 screen) const {
    Button* b = focused();
    if (!shown_ || !b || !b->is_visible_in_tree() || b->disabled()) return;
    if (shown_on(root, screen) != b) return;
    Rect2 r = global_rect(*b);
    canvas.draw_style(style, {r.pos - Vec2{outset, outset}, r.size + Vec2{2 * outset, 2 * outset}});
}
