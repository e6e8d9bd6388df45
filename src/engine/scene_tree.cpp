/*
 * Runs a tree of nodes frame by frame and turns SDL events into pointer and key events for it.
 * advance() processes nodes, fires timers, steps tweens, removes queued nodes and lays out, then
 * draws only if a redraw is wanted. Callbacks can destroy nodes, so the process, timer and tween
 * walks work on snapshots of Watched entries, a node with its life token, and test them before
 * use. Hover, capture and drag observers are shared between the pointer events of one press. The
 * synthetic input methods build SDL events and send them through handle_event(), like real input.
 */
#include "engine/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <SDL.h>

#include "engine/canvas.h"
#include "engine/color_rect.h"
#include "engine/panel.h"
#include "engine/draw_order.h"
#include "engine/focus.h"
#include "engine/key_codes.h"
#include "engine/platform.h"

namespace {

// Slack for rounding: taking 0.1 ten times from 1.0 leaves about 1.4e-16 rather than 0, and
// without the slack that timer would fire a frame late.
constexpr double TIME_EPS = 1e-9;

// A point of the parent's coordinates in the control's own.
Vec2 into(const Control& c, Vec2 p) {
    // Undoes the scaling about the pivot: with position 10, pivot 5 and scale 2, the parent's 25
    // becomes (25 - 10 - 5) / 2 + 5 = 10. An axis scaled to 0 cannot be divided back, so it
    // answers the pivot.
    Vec2 q = p - c.position() - c.pivot();
    Vec2 s = c.scale();
    q.x = s.x != 0 ? q.x / s.x : 0;
    q.y = s.y != 0 ? q.y / s.y : 0;
    return q + c.pivot();
}

}  // namespace

SceneTree::SceneTree(Vec2 screen_size) : screen_(screen_size), root_(std::make_unique<Control>()) {
    root_->set_name("root");
    root_->set_size(screen_);
    // The root covers the whole screen; if it took the mouse, a click on empty space would hit it
    // instead of nothing.
    root_->set_mouse_filter(MouseFilter::Ignore);
    root_->_set_tree(this);
}

SceneTree::~SceneTree() {
    // Destroyed without exit_tree calls: nothing runs into half-gone services.
    root_.reset();
    // Each entry holds the one open reference kept by handle_event() when the controller was
    // added.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

Control* SceneTree::hovered() const {
    // The chain runs from the innermost control outwards, so the front is the one under the
    // pointer. If that one has died the answer is null, even while its ancestors are still in the
    // chain.
    return !hovered_.empty() && hovered_.front().alive() ? as_control(hovered_.front().node) : nullptr;
}
Control* SceneTree::captured() const { return captured_.alive() ? as_control(captured_.node) : nullptr; }

// The life token goes in with the pointer, so _flush_frees() can tell a node that was destroyed in
// the meantime without touching it.
void SceneTree::_queue_free(Node& n) { free_queue_.push_back({&n, n.life()}); }

// Forgets a departing node in the hover chain, the capture and the observers. last_press_ is left
// alone: the press handler needs it to notice that the control of a first click is gone.
void SceneTree::_node_leaving(Node& n) {
    std::erase_if(hovered_, [&](const Watched& w) { return w.node == &n; });
    if (captured_.node == &n) captured_ = {nullptr, {}};
    std::erase_if(observers_, [&](const Watched& w) { return w.node == &n; });
}

// ---------------------------------------------------------------- frame

void SceneTree::advance(double dt) {
    // Written as a negated comparison so that NaN, for which every comparison is false, becomes 0
    // as well as a negative step.
    if (!(dt >= 0)) dt = 0;
    ++frame_;
    time_ += dt;
    _process(dt);
    _run_timers(dt);
    _run_tweens(dt);
    // After all callbacks and before layout, so nodes queued during this frame take no room and
    // are not drawn.
    _flush_frees();
    layout();
    // the ring is drawn by the tree, over everything
    const FocusState ring{focus.focused(), focus.shown()};
    // Moving the ring need not change any control, so a difference from the last frame's state has
    // to ask for the redraw itself.
    if (!(ring == ring_)) root_->queue_redraw();
    ring_ = ring;
    drew_ = false;
    if (canvas_ && (redraw_ || root_->redraw_queued())) {
        canvas_->begin_frame(clear_color);
        draw(*canvas_);
        canvas_->end_frame();
        drew_ = true;
        redraw_ = false;
    }
    // Emitted for every frame, also when the canvas was left untouched; drew_ tells the two apart.
    frame_drawn.emit();
}

// Tells how long the caller may sleep before the next frame has work. A frame just drawn, a
// pending redraw or a running tween gives 0; otherwise the nearest timer counts, capped by
// longest. With longest 0.5 and timers at 0.2 and 3 the answer is 0.2.
double SceneTree::idle_wait(double longest) const {
    if (drew_ || redraw_ || root_->redraw_queued()) return 0;
    double wait = longest;
    std::vector<const Node*> stack{root_.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        // Skips the whole subtree, as _collect() does: its timers and tweens will not run, so they
        // must not shorten the wait.
        if (n->is_queued_for_deletion()) continue;
        for (const auto& t : n->_timers())
            if (!t->done) wait = std::min(wait, std::max(0.0, t->remaining));
        for (const auto& t : n->_tweens())
            if (t->running()) return 0;
        for (const auto& k : n->children()) stack.push_back(k.get());
    }
    return wait;
}

// Lists the nodes parent first, leaving out subtrees that wait for deletion. The list stays valid
// while callbacks add or remove children, which a walk over the live children would not.
void SceneTree::_collect(Node& n, std::vector<Watched>& all) {
    if (n.is_queued_for_deletion()) return;
    all.push_back({&n, n.life()});
    for (auto& c : n.children()) _collect(*c, all);
}

void SceneTree::_process(double dt) {
    std::vector<Watched> all;
    _collect(*root_, all);
    // Tested again for each node, since a process() call earlier in the list may have destroyed
    // it, taken it out of the tree or queued it.
    for (auto& w : all)
        if (w.alive() && w.node->tree() == this && !w.node->is_queued_for_deletion()) w.node->process(dt);
}

// Counts every timer down by dt, then fires the due ones one at a time, most overdue first. With
// dt 0.1, timers at 0.05 and 0.02 end at -0.05 and -0.08, so the second fires first, with
// lateness_ at 0.08 while its callback runs.
void SceneTree::_run_timers(double dt) {
    // The shared pointer keeps the timer itself alive even when its owner is destroyed by another
    // timer's callback.
    struct Pending {
        Watched owner;
        std::shared_ptr<Timer> timer;
    };
    std::vector<Pending> pending;
    std::vector<Watched> all;
    _collect(*root_, all);
    for (auto& w : all)
        for (auto& t : w.node->_timers())
            if (!t->done) {
                t->remaining -= dt;
                // Marks the timer as already in pending, so the search for new timers after each
                // callback does not add it twice.
                t->counting = true;
                pending.push_back({w, t});
            }
    if (pending.empty()) return;

    in_timers_ = true;
    // Fire in order of due time; timers started by a callback join the same frame
    // when they fall due within it (their lateness was subtracted when they began).
    for (int guard = 0; guard < 100000; ++guard) {
        // The search starts afresh each round because the last callback may have added timers or
        // destroyed owners. The guard ends the loop after 100000 rounds, should callbacks keep
        // starting timers that are already due.
        Pending* next = nullptr;
        for (auto& p : pending)
            if (!p.timer->done && p.owner.alive() && p.timer->remaining <= TIME_EPS &&
                (!next || p.timer->remaining < next->timer->remaining))
                next = &p;
        if (!next) break;
        Watched owner = next->owner;
        auto timer = next->timer;
        // Set before the callback and before the owner is checked: a timer whose owner has left
        // the tree is dropped without firing, and cannot be picked again.
        timer->done = true;
        if (owner.node->tree() != this || owner.node->is_queued_for_deletion()) continue;
        lateness_ = std::max(0.0, -timer->remaining);
        // Moved into a local, so whatever the callback captured is released at the end of this
        // round and not only when the timer is erased.
        auto cb = std::move(timer->callback);
        if (cb) cb();
        lateness_ = 0;
        std::vector<Watched> now;
        _collect(*root_, now);
        // Timers not yet counting were begun by the callback just run. They join without losing
        // dt, since they did not exist when the frame began.
        for (auto& w : now)
            for (auto& t : w.node->_timers())
                if (!t->done && !t->counting) {
                    t->counting = true;
                    pending.push_back({w, t});
                }
    }
    in_timers_ = false;
    for (auto& w : all)
        if (w.alive()) std::erase_if(w.node->_timers(), [](const std::shared_ptr<Timer>& t) { return t->done; });
}

void SceneTree::_run_tweens(double dt) {
    std::vector<Watched> all;
    _collect(*root_, all);
    for (auto& w : all) {
        if (!w.alive() || w.node->_tweens().empty()) continue;
        // A step may start or stop tweens on this node, or destroy the node, so the loop runs over
        // copied shared pointers and tests the owner before each step.
        auto snapshot = w.node->_tweens();
        for (auto& t : snapshot) {
            if (!w.alive()) break;
            t->step(dt);
        }
        if (w.alive()) std::erase_if(w.node->_tweens(), [](const std::shared_ptr<Tween>& t) { return !t->running(); });
    }
}

void SceneTree::_flush_frees() {
    // Removing a node may queue others, which go into the emptied queue and are taken in the next
    // round. After eight rounds the rest waits for the next frame.
    for (int round = 0; round < 8 && !free_queue_.empty(); ++round) {
        auto queue = std::move(free_queue_);
        free_queue_.clear();
        for (auto& w : queue) {
            // A node that is already destroyed is passed over, so queuing one twice does no harm.
            // The root is never removed this way.
            if (!w.alive() || w.node == root_.get()) continue;
            if (Node* p = w.node->parent()) p->remove_child(*w.node);
        }
    }
}

// ---------------------------------------------------------------- layout and drawing

void SceneTree::layout() {
    // The root is pinned to the screen on each call, undoing any change made to it. A pass that
    // sets relayout_ is repeated, four passes at the most, so controls whose sizes keep affecting
    // each other cannot hang the frame.
    root_->set_position({0, 0});
    root_->set_size(screen_);
    for (int pass = 0; pass < 4; ++pass) {
        relayout_ = false;
        _layout_node(*root_, screen_);
        if (!relayout_) break;
    }
}

// Works from the top down: a control places its direct children first, then the walk enters them
// with that control's size as their parent size. A plain node hands on the size it was given.
void SceneTree::_layout_node(Node& n, Vec2 parent_size) {
    if (n.is_queued_for_deletion()) return;
    Vec2 size = parent_size;
    if (auto* c = as_control(&n)) {
        // A hidden control's subtree keeps its old geometry until a layout after it is shown.
        if (!c->visible()) return;
        c->layout_children();
        size = c->size();
    } else {
        // A plain node is transparent: its controls lay out in the nearest control.
        for (auto& k : n.children())
            if (auto* kc = as_control(k.get())) {
                if (kc->anchored()) kc->_apply_anchors(parent_size);
                else kc->_fit_placed();
            }
    }
    for (auto& k : n.children()) _layout_node(*k, size);
}

void SceneTree::draw(Canvas& canvas) {
    _draw_node(*root_, canvas);
    // Last, so the focus ring lies above every node whatever its draw order.
    focus.draw(canvas, *root_, screen_);
}

// A large control fading in or out is put down as one picture: one blend a frame
// instead of one for each of its parts, and the group fades as a whole.
bool SceneTree::_fades_as_layer(const Control& c) const {
    // On a 1280 by 720 screen the limit is 460800 square units: a fading 900 by 600 control
    // (540000) becomes one picture, while a 600 by 400 one (240000) fades part by part.
    return c.opacity() < 1 && c.size().x * c.size().y >= 0.5f * screen_.x * screen_.y;
}

// A plain box with nothing shown in it (the overlays' layer during play) draws nothing:
// no picture to put down.
bool SceneTree::_empty_box(const Control& c) {
    // Compared by exact type, since a derived class may draw something of its own.
    if (typeid(c) != typeid(Control)) return false;
    for (const auto& k : c.children()) {
        const auto* kc = as_control(k.get());
        // A plain node counts as content without a look inside, because it may carry visible
        // controls.
        if (!k->is_queued_for_deletion() && (!kc || kc->visible())) return false;
    }
    return true;
}

namespace {
// What the subtree of n covers, in the coordinates n's controls are placed in, with
// room for outlines and shadows that reach past a label's rectangle.
constexpr float DRAWN_PAST = 8;
Rect2 hull(Rect2 a, Rect2 b) {
    const Vec2 lo{std::min(a.left(), b.left()), std::min(a.top(), b.top())};
    const Vec2 hi{std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())};
    return {lo, hi - lo};
}
// Adds the rectangles of n and its descendants to all. offset and scale carry the ancestors'
// accumulated transform, and any tells whether something was found at all.
void add_drawn(const Node& n, Vec2 offset, Vec2 scale, Rect2& all, bool& any) {
    if (n.is_queued_for_deletion()) return;
    const auto* c = dynamic_cast<const Control*>(&n);
    if (!c) {
        // a plain node's controls are placed in the nearest control
        for (const auto& k : n.children()) add_drawn(*k, offset, scale, all, any);
        return;
    }
    if (!c->visible() || c->modulate().a <= 0) return;
    const Vec2 s = c->scale() * scale;
    // Scaling keeps the pivot in place, which moves the corner: position 10, pivot 5 and scale 2
    // put it at 10 + 5 - 10 = 5, and a width of 20 then reaches to 45.
    const Vec2 at = offset + (c->position() + c->pivot() - c->pivot() * c->scale()) * scale;
    Rect2 r{at, c->size() * s};
    // A negative scale mirrors the control and gives a negative size. Position 30 with width -20
    // is turned into position 10 with width 20, which hull() needs.
    if (r.size.x < 0) r = {{r.pos.x + r.size.x, r.pos.y}, {-r.size.x, r.size.y}};
    if (r.size.y < 0) r = {{r.pos.x, r.pos.y + r.size.y}, {r.size.x, -r.size.y}};
    r = r.grow(DRAWN_PAST, DRAWN_PAST, DRAWN_PAST, DRAWN_PAST);
    // The first rectangle replaces the default one; joining them would count an area nobody draws
    // in.
    all = any ? hull(all, r) : r;
    any = true;
    // Clipped children cannot show outside this rectangle, so they add nothing.
    if (c->clip_children()) return;
    for (const auto& k : n.children()) add_drawn(*k, at, s, all, any);
}

// `outer` less `hole` (inside it, or empty), in at most four fills.
void fill_around(Canvas& canvas, Rect2 outer, Rect2 hole, Color c) {
    if (hole.empty()) {
        canvas.fill_rect(outer, c);
        return;
    }
    // Top and bottom strips take the full width, the side strips only the hole's height, so no
    // pixel is filled twice and a translucent colour stays even. For a 100 by 100 outer and a 50
    // by 40 hole at (20, 30) the areas are 3000, 3000, 800 and 1200, together 10000 - 2000.
    canvas.fill_rect({outer.left(), outer.top(), outer.size.x, hole.top() - outer.top()}, c);
    canvas.fill_rect({outer.left(), hole.bottom(), outer.size.x, outer.bottom() - hole.bottom()}, c);
    canvas.fill_rect({outer.left(), hole.top(), hole.left() - outer.left(), hole.size.y}, c);
    canvas.fill_rect({hole.right(), hole.top(), outer.right() - hole.right(), hole.size.y}, c);
}
}  // namespace

// A screen over the game is mostly its dim: a plain box whose first child is a
// translucent colour over all of it. While it fades, only the part where the rest of the
// screen lies needs a picture; the dim around it is put down as fills, one even blend
// each, instead of a screen-sized picture blended by each pixel's alpha. Answers the dim
// and that part (whole pixels), or null where the split does not pay or could show
// seams (a scaled screen, a letterbox scale that is not a whole number).
const ColorRect* SceneTree::_dim_around(const Control& c, float output_scale, Rect2& content, Rect2& body) {
    if (typeid(c) == typeid(ColorRect) || !(c.scale() == Vec2{1, 1})) return nullptr;
    if (output_scale != std::floor(output_scale) || c.position().x != std::floor(c.position().x) ||
        c.position().y != std::floor(c.position().y))
        return nullptr;
    const auto& kids = c.children();
    if (kids.empty()) return nullptr;
    const auto* dim = dynamic_cast<const ColorRect*>(kids.front().get());
    // The dim will be replaced by bare fills of its colour, so anything a fill cannot repeat rules
    // it out: a derived class, children, a tint, a scale, an offset or a size other than the
    // control's.
    if (!dim || typeid(*dim) != typeid(ColorRect) || dim->is_queued_for_deletion() || !dim->visible() ||
        !dim->children().empty() || dim->z_index() != 0 || !(dim->modulate() == Color{}) ||
        !(dim->scale() == Vec2{1, 1}) || !(dim->position() == Vec2{0, 0}) || !(dim->size() == c.size()) ||
        dim->color().a >= 1)
        return nullptr;
    Rect2 all, card_body;
    bool any = false;
    for (std::size_t i = 1; i < kids.size(); ++i) {
        // A child with a negative z-index is drawn beneath the dim; painting the dim ahead of
        // everything would reverse the two.
        if (const auto* k = as_control(kids[i].get()); k && k->z_index() < 0) return nullptr;
        add_drawn(*kids[i], {0, 0}, {1, 1}, all, any);
        // the largest card of one solid colour: inside its rounded edges nothing shows through
        const auto* card = dynamic_cast<const Panel*>(kids[i].get());
        if (!card || typeid(*card) != typeid(Panel) || card->is_queued_for_deletion() || !card->visible() ||
            !(card->modulate() == Color{}) || !(card->scale() == Vec2{1, 1}))
            continue;
        const StyleBox& style = card->style();
        // One translucent part would let the dim show through, and then the dim could not be left
        // out beneath the card.
        if (style.bg.a < 1 || (style.border_width > 0 && style.border.a < 1)) continue;
        // Pulls the card in by its largest corner radius plus one: radius 12 gives 13, so a 400 by
        // 300 card at (100, 80) leaves 374 by 274 at (113, 93).
        const float edge = std::max(*std::max_element(style.radius.begin(), style.radius.end()), 0.0f) + 1;
        const Rect2 inner = Rect2{card->position(), card->size()}.grow(-edge, -edge, -edge, -edge);
        if (!inner.empty() && inner.size.x * inner.size.y > card_body.size.x * card_body.size.y) card_body = inner;
    }
    if (!any) return nullptr;
    all = all.intersect({{0, 0}, c.size()});
    // Rounded outwards to whole pixels so the fills and the picture meet exactly: 10.3 to 99.2
    // becomes 10 to 100, a width of 90.
    const float l = std::floor(all.left()), t = std::floor(all.top());
    const Rect2 part{l, t, std::ceil(all.right()) - l, std::ceil(all.bottom()) - t};
    // Past 60 percent of the control the picture is nearly as large as the full one. At 1280 by
    // 720 the limit is 552960, so 800 by 600 passes and 1000 by 600 does not.
    if (part.empty() || part.size.x * part.size.y > 0.6f * c.size().x * c.size().y) return nullptr;
    // The two results are written only on success; after a null answer the caller's own bounds
    // still stand.
    content = part;
    body = card_body;
    return dim;
}

// Draws one node and its subtree, either directly or into a layer picture. What is pushed on the
// canvas has to be popped in reverse order on each way out, including the early return for a
// picture that needs no drawing.
void SceneTree::_draw_node(Node& n, Canvas& canvas) {
    if (n.is_queued_for_deletion()) return;
    auto* c = as_control(&n);
    if (c && (!c->visible() || c->modulate().a <= 0)) return;
    bool kept = false;
    if (c && c->layer() != Control::Layer::None) {
        // changed again and again (the room while the day runs), a picture only adds a copy
        if (!c->redraw_queued()) c->_changed_run = 0;
        else c->_changed_run = c->_changed_frame + 1 == frame_ ? c->_changed_run + 1 : 1;
        if (c->redraw_queued()) c->_changed_frame = frame_;
        // Redraws queued on frames 10, 11 and 12 bring the run to 1, 2 and 3, and a drawn frame
        // without one sets it back to 0. Once the run reaches KEPT_WHILE_CHANGED the control is no
        // longer kept as a picture.
        kept = c->_changed_run < KEPT_WHILE_CHANGED;
    }
    const bool layer = c && (kept || _fades_as_layer(*c)) && !_empty_box(*c);
    const ColorRect* dim = nullptr;   // drawn here, round the card, instead of as a child
    if (c) {
        Vec2 s = c->scale();
        // The same transform as in add_drawn(), and the one into() reverses. Change one and the
        // others must follow, or clicks miss what is on the screen.
        canvas.push_transform(c->position() + c->pivot() - c->pivot() * s, s);
        if (layer) {
            // Only the tint is pushed, with alpha 1. The opacity goes to begin_layer() for the
            // picture as a whole; pushing it here too would fade the contents twice.
            canvas.push_modulate({c->modulate().r, c->modulate().g, c->modulate().b, 1});
            const bool opaque = c->layer() == Control::Layer::Opaque;
            Rect2 bounds{{0, 0}, c->size()}, body;
            if (!kept && !opaque) {
                if ((dim = _dim_around(*c, canvas.output_scale(), bounds, body))) {
                    // These fills lie outside the picture, so the control's opacity has to be
                    // applied to them separately.
                    canvas.push_modulate({1, 1, 1, c->opacity()});
                    fill_around(canvas, {{0, 0}, c->size()}, bounds, dim->color());
                    canvas.pop_modulate();
                }
            }
            // When this answers false the subtree is not walked at all; the layer must still be
            // ended and both pushes undone.
            if (!canvas.begin_layer(c, bounds, c->redraw_queued(), c->opacity(), opaque, body)) {
                canvas.end_layer(opaque);
                canvas.pop_modulate();
                canvas.pop_transform();
                return;
            }
            if (dim) {
                // in the picture the card's body covers the dim: it goes only round it
                fill_around(canvas, bounds, canvas.drawing_picture() ? body.intersect(bounds) : Rect2{}, dim->color());
                // The child walk below skips the dim, so it is marked as drawn here, as
                // _draw_node() would have done.
                const_cast<ColorRect*>(dim)->_drawn();
            }
        } else {
            canvas.forget_layer(c);
            canvas.push_modulate(c->modulate());
        }
        // The control's own drawing comes before the clip is pushed, so an outline or shadow may
        // reach past its rectangle; children are held inside it.
        c->draw(canvas);
        if (c->clip_children()) canvas.push_clip({{0, 0}, c->size()});
    }
    n._drawn();
    for_each_in_draw_order(n, false, [&](Node& k) {
        if (&k != dim) _draw_node(k, canvas);
        return false;
    });
    if (c) {
        // Above the children but still within the clip, unlike draw().
        c->draw_over(canvas);
        if (c->clip_children()) canvas.pop_clip();
        if (layer) canvas.end_layer(c->layer() == Control::Layer::Opaque);
        canvas.pop_modulate();
        canvas.pop_transform();
    }
}

// ---------------------------------------------------------------- input

Control* SceneTree::hit(Vec2 global) const { return _hit_node(*root_, global); }

// Finds the topmost control at p, which is in the parent's coordinates. Children are asked first,
// in reverse draw order, and win over their parent even outside its rectangle unless it clips.
Control* SceneTree::_hit_node(Node& n, Vec2 p) const {
    if (n.is_queued_for_deletion()) return nullptr;
    auto* c = as_control(&n);
    Vec2 local = p;
    bool inside = false;
    if (c) {
        if (!c->visible()) return nullptr;
        local = into(*c, p);
        inside = Rect2({0, 0}, c->size()).contains(local);
        if (c->clip_children() && !inside) return nullptr;
    }
    Control* found = nullptr;
    for_each_in_draw_order(n, true, [&](Node& k) {
        found = _hit_node(k, local);
        return found != nullptr;
    });
    if (found) return found;
    // An ignoring control is never the answer itself, though its children, asked above, can be.
    if (c && inside && c->mouse_filter() != MouseFilter::Ignore) return c;
    return nullptr;
}

// Offers the event to target and then to its ancestors until one handles it or has the Stop
// filter. ev is a copy, and its position is recomputed for each control's own coordinates.
bool SceneTree::_deliver_bubbling(Control* target, PointerEvent ev, Control** consumer) {
    for (Control* c = target; c; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::Ignore) continue;
        std::weak_ptr<void> life = c->life();
        ev.position = c->to_local(ev.global);
        bool handled = c->gui_input(ev);
        // The handler destroyed its control, so neither it nor its parent link may be read. The
        // event counts as taken, and consumer stays unset.
        if (life.expired()) return true;
        if (handled || c->mouse_filter() == MouseFilter::Stop) {
            if (consumer) *consumer = c;
            return true;
        }
    }
    return false;
}

void SceneTree::_set_hover_chain(std::vector<Watched> chain) {
    auto contains = [](const std::vector<Watched>& v, Node* n) {
        return std::any_of(v.begin(), v.end(), [n](const Watched& w) { return w.node == n; });
    };
    std::vector<Watched> old = std::move(hovered_);
    // The new chain is stored before any callback, so handlers that ask for the hovered control
    // see the new state. The loops use chain and old, because a callback that removes a node
    // changes hovered_. Controls in both chains get no call.
    hovered_ = chain;
    for (auto& w : old)
        if (w.alive() && !contains(chain, w.node)) as_control(w.node)->_set_hovered(false);
    for (auto& w : chain)
        if (w.alive() && !contains(old, w.node)) as_control(w.node)->_set_hovered(true);
}

// Collects the controls under the pointer up to the first with the Stop filter. For a label that
// lets events through inside a stopping button on a panel, label and button are hovered and the
// panel is not.
void SceneTree::_update_hover(Vec2 global) {
    std::vector<Watched> chain;
    for (Control* c = hit(global); c; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::Ignore) continue;
        chain.push_back({c, c->life()});
        if (c->mouse_filter() == MouseFilter::Stop) break;
    }
    _set_hover_chain(std::move(chain));
}

bool SceneTree::_still_shown(const Watched& w) const {
    if (!w.alive() || w.node->tree() != this) return false;
    // Only the node queued itself carries the mark, so the parents are checked too: a button on a
    // closing screen counts as gone. Visibility is not looked at.
    for (const Node* n = w.node; n; n = n->parent())
        if (n->is_queued_for_deletion()) return false;
    return true;
}

void SceneTree::_pointer(PointerKind kind, Vec2 global, bool touch, float wheel_y, int clicks) {
    last_pointer_ = global;
    PointerEvent ev;
    ev.kind = kind;
    ev.global = global;
    ev.touch = touch;
    ev.wheel_y = wheel_y;
    ev.clicks = clicks;
    ev.pressed = pointer_down_;

    switch (kind) {
    case PointerKind::Press: {
        layout();   // a handler may have built a screen since the last frame
        _update_hover(global);
        pointer_down_ = true;
        ev.pressed = true;
        observers_.clear();
        captured_ = {nullptr, {}};
        // The second click of a double click belongs to the control the first one pressed.
        // When that one is gone (its press opened a new screen, or a redraw rebuilt its
        // row), the click must not press whatever now lies in its place.
        if (clicks > 1 && last_press_.node && !_still_shown(last_press_)) return;
        // Forgotten until a control takes this press. The early return above keeps it instead, so
        // a third click of the same series is swallowed like the second.
        last_press_ = {nullptr, {}};
        Control* target = hit(global);
        focus.pointer_pressed(target);
        if (!target) return;
        // The target and its ancestors that may turn the press into a drag, innermost first, which
        // is also the order in which they are asked to take over.
        for (Control* a = target; a; a = a->parent_control())
            if (a->intercepts_drag()) observers_.push_back({a, a->life()});
        // Loops over a copy, because a handler that removes a node makes _node_leaving() erase
        // from observers_.
        for (auto& o : std::vector<Watched>(observers_))
            if (o.alive()) {
                auto* oc = as_control(o.node);
                ev.position = oc->to_local(global);
                oc->drag_observe(ev);
            }
        Control* consumer = nullptr;
        _deliver_bubbling(target, ev, &consumer);
        // The capture sends later moves and the release to this control wherever the pointer goes.
        // A control that its handler took out of the tree is not captured.
        if (consumer && !consumer->life().expired() && consumer->tree() == this) {
            captured_ = {consumer, consumer->life()};
            last_press_ = captured_;
            consumer->_set_held(true);
        }
        return;
    }
    case PointerKind::Move: {
        // With no button down, a move only updates the hover and is offered to the control under
        // the pointer and its ancestors.
        if (!pointer_down_) {
            _update_hover(global);
            if (Control* h = hovered()) _deliver_bubbling(h, ev, nullptr);
            return;
        }
        for (auto& o : std::vector<Watched>(observers_)) {
            if (!o.alive()) continue;
            auto* oc = as_control(o.node);
            ev.position = oc->to_local(global);
            if (!oc->drag_take_over(ev)) continue;
            // The scroll area takes the drag: the press on the widget inside is cancelled.
            Control* old = captured();
            if (old && old != oc) {
                old->_set_held(false);
                PointerEvent cancel = ev;
                // Sent as Cancel, so the old control can tell a lost press from a release.
                cancel.kind = PointerKind::Cancel;
                cancel.position = old->to_local(global);
                old->gui_input(cancel);
                _set_hover_chain({});
            }
            // The Cancel handler or the hover change may have destroyed the control that is taking
            // over.
            if (!o.alive()) return;
            captured_ = {oc, oc->life()};
            oc->_set_held(true);
            // The drag has one owner now; without this, another observer could take it over on the
            // next move.
            observers_.clear();
            return;
        }
        if (Control* cap = captured()) {
            ev.position = cap->to_local(global);
            bool inside = Rect2({0, 0}, cap->size()).contains(ev.position);
            std::weak_ptr<void> life = cap->life();
            cap->gui_input(ev);
            if (!life.expired()) {
                // While held, only the held control shows hover, and only when under the pointer.
                if (inside && hovered() != cap) _set_hover_chain({{cap, cap->life()}});
                else if (!inside && hovered() == cap) _set_hover_chain({});
            }
        }
        return;
    }
    case PointerKind::Release: {
        pointer_down_ = false;
        ev.pressed = false;
        Control* cap = captured();
        // Taken out, and the capture cleared, before any handler runs, so a handler that builds a
        // new screen finds no press in progress.
        auto observers = std::move(observers_);
        observers_.clear();
        captured_ = {nullptr, {}};
        for (auto& o : observers)
            if (o.alive()) {
                auto* oc = as_control(o.node);
                ev.position = oc->to_local(global);
                oc->drag_observe(ev);
            }
        if (cap && !cap->life().expired()) {
            cap->_set_held(false);
            ev.position = cap->to_local(global);
            cap->gui_input(ev);
        }
        // A lifted finger leaves no pointer on the screen, so nothing stays hovered; a mouse is
        // still there, perhaps over another control.
        if (touch) {
            _set_hover_chain({});
        } else {
            _update_hover(global);
        }
        return;
    }
    case PointerKind::Wheel: {
        layout();
        Control* target = hit(global);
        // Unlike _deliver_bubbling(), this does not end at the Stop filter: a wheel turn over a
        // button that does not use it goes on to a scroll area around it.
        for (Control* c = target; c; c = c->parent_control()) {
            if (c->mouse_filter() == MouseFilter::Ignore) continue;
            ev.position = c->to_local(global);
            std::weak_ptr<void> life = c->life();
            if (c->gui_input(ev) || life.expired()) return;
        }
        return;
    }
    case PointerKind::Cancel: return;
    }
}

// Nodes first, the topmost overlay before the screen below; what none of them wants
// moves or uses the focus ring.
void SceneTree::_key(const KeyEvent& ev) {
    layout();   // a handler may have built a screen since the last frame
    if (!_key_node(*root_, ev)) focus.key(*root_, screen_, ev);
}

// The stick crosses into an arrow past half way and lets it go under a quarter, so a
// resting stick near the middle never chatters.
void SceneTree::_stick(int axis, float value) {
    int& held = stick_[axis];
    // Pushed through 0.6, 0.4 and 0.2, the stick is held at 0.6, stays held at 0.4 and is let go
    // at 0.2, so one arrow is sent. A swing from -0.6 straight to 0.6 sends the opposite arrow
    // without passing the middle.
    int now = value > 0.5f ? 1 : value < -0.5f ? -1 : std::fabs(value) < 0.25f ? 0 : held;
    if (now == held) return;
    held = now;
    if (now == 0) return;
    Key k = axis == 0 ? (now > 0 ? Key::Right : Key::Left) : (now > 0 ? Key::Down : Key::Up);
    _used(InputDevice::Controller);
    _key({k, key_mod::NONE, false, InputDevice::Controller});
}

// Told before the input is handled, so a label shown by the handler already fits.
void SceneTree::_used(InputDevice device) {
    if (device == device_) return;
    device_ = device;
    device_changed.emit(device);
}

// Offers the key to the children, topmost first, before the node itself, and stops at the first
// that takes it. The life token is there because a child's handler may destroy n.
bool SceneTree::_key_node(Node& n, const KeyEvent& ev) {
    if (n.is_queued_for_deletion()) return false;
    if (auto* c = as_control(&n); c && !c->visible()) return false;
    bool consumed = false;
    std::weak_ptr<void> life = n.life();
    for_each_in_draw_order(n, true, [&](Node& k) {
        consumed = _key_node(k, ev);
        return consumed;
    });
    if (consumed || life.expired()) return consumed;
    return n.unhandled_key(ev);
}

void SceneTree::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as synthetic mouse events; the finger events are used instead.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        // Only a press makes the mouse the current device; motion and wheel do not, so a nudged
        // mouse leaves the labels for the keyboard or controller in place.
        if (e.type == SDL_MOUSEBUTTONDOWN) _used(InputDevice::Mouse);
        _pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Press : PointerKind::Release,
                 {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, false, 0, e.button.clicks);
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        _pointer(PointerKind::Move, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, false);
        return;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // Smooth wheels report fractions: a quarter notch has preciseY 0.25 and y 0. The whole
        // number is used only when the precise one is 0.
        float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        // The position comes from the last pointer event, not from the wheel event.
        _pointer(PointerKind::Wheel, last_pointer_, false, y);
        return;
    }
    case SDL_FINGERDOWN:
        if (finger_down_) return;   // one finger steers; the others are ignored
        finger_down_ = true;
        finger_ = e.tfinger.fingerId;
        _used(InputDevice::Touch);
        // Finger positions run from 0 to 1 across the window, so 0.5 on a screen 1280 wide is 640.
        _pointer(PointerKind::Press, {e.tfinger.x * screen_.x, e.tfinger.y * screen_.y}, true);
        return;
    case SDL_FINGERMOTION:
        if (!finger_down_ || e.tfinger.fingerId != finger_) return;
        _pointer(PointerKind::Move, {e.tfinger.x * screen_.x, e.tfinger.y * screen_.y}, true);
        return;
    case SDL_FINGERUP:
        if (!finger_down_ || e.tfinger.fingerId != finger_) return;
        finger_down_ = false;
        _pointer(PointerKind::Release, {e.tfinger.x * screen_.x, e.tfinger.y * screen_.y}, true);
        return;
    case SDL_KEYDOWN:
        _used(InputDevice::Keyboard);
        _key({key_from_sdl(e.key.keysym.sym), key_mod_from_sdl(e.key.keysym.mod), e.key.repeat != 0,
              InputDevice::Keyboard});
        return;
    case SDL_CONTROLLERBUTTONDOWN:
        // A button without a mapping does nothing, and does not change the current device either.
        if (auto b = pad_from_sdl(e.cbutton.button)) {
            _used(InputDevice::Controller);
            _key({key_for_pad(*b), key_mod::NONE, false, InputDevice::Controller});
        }
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _stick(0, e.caxis.value / 32767.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _stick(1, e.caxis.value / 32767.0f);
        return;
    case SDL_CONTROLLERDEVICEADDED:
        // plugged in (or present at start): opened so its events arrive
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            // When a controller is added, which is a device index; when it is removed, which is
            // the instance id. Entries are therefore stored under the instance id, or the removal
            // below would not find them.
            std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            bool known = std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.first == id; });
            if (known) SDL_GameControllerClose(pad);   // the open above only added a reference
            else pads_.emplace_back(id, pad);
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (it->first == e.cdevice.which) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                break;
            }
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN)
            focus_lost.emit();
        return;
    case SDL_QUIT:
        // With nobody listening the program would have no way to close, so the quit is requested
        // directly; otherwise the listener decides.
        if (close_requested.empty()) request_quit(0);
        else close_requested.emit();
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        entering_background.emit();
        return;
    default: return;
    }
}

// ---------------------------------------------------------------- synthetic input

namespace {
SDL_Event mouse_button(Uint32 type, Vec2 p, int clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The field has 8 bits: 300 would wrap to 44, so it is held at 255, and 0 counts as a single
    // click.
    e.button.clicks = static_cast<Uint8>(std::clamp(clicks, 1, 255));
    e.button.x = static_cast<Sint32>(std::lround(p.x));
    e.button.y = static_cast<Sint32>(std::lround(p.y));
    return e;
}
SDL_Event finger(Uint32 type, Vec2 p, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    // Divides by the screen size because handle_event() multiplies by it again, which brings back
    // p.
    e.tfinger.x = p.x / screen.x;
    e.tfinger.y = p.y / screen.y;
    e.tfinger.pressure = 1;
    return e;
}
}  // namespace

void SceneTree::press(Vec2 p, int clicks) {
    // A real pointer arrives before it presses, so hover and last_pointer_ are brought up to date
    // first.
    move(p);
    handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, p, clicks));
}

void SceneTree::move(Vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.state = pointer_down_ ? SDL_BUTTON_LMASK : 0;
    e.motion.x = static_cast<Sint32>(std::lround(p.x));
    e.motion.y = static_cast<Sint32>(std::lround(p.y));
    e.motion.xrel = e.motion.x - static_cast<Sint32>(std::lround(last_pointer_.x));
    e.motion.yrel = e.motion.y - static_cast<Sint32>(std::lround(last_pointer_.y));
    handle_event(e);
}

void SceneTree::release(Vec2 p, int clicks) {
    // If p is not where the press was, the held control and the drag observers see this move as a
    // drag before the release.
    move(p);
    handle_event(mouse_button(SDL_MOUSEBUTTONUP, p, clicks));
}

// Sends one press and one release carrying this count. A double click as a mouse sends it is
// click(p, 1) followed by click(p, 2).
void SceneTree::click(Vec2 p, int clicks) {
    press(p, clicks);
    release(p, clicks);
}

void SceneTree::wheel(Vec2 p, float notches) {
    // Needed because handle_event() aims the wheel at the last pointer position.
    move(p);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = 0;
    // Cut to a whole number, so half a notch gives 0 here; preciseY carries the real amount.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    handle_event(e);
}

// All synthetic touches share one finger id, so a second touch_press() before touch_release() is
// ignored as a further finger.
void SceneTree::touch_press(Vec2 p) { handle_event(finger(SDL_FINGERDOWN, p, screen_)); }
void SceneTree::touch_move(Vec2 p) { handle_event(finger(SDL_FINGERMOTION, p, screen_)); }
void SceneTree::touch_release(Vec2 p) { handle_event(finger(SDL_FINGERUP, p, screen_)); }

void SceneTree::key(Key key, bool repeat, unsigned mod) {
    const SDL_Keycode k = key_to_sdl(key);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    e.key.keysym.mod = key_mod_to_sdl(mod);
    handle_event(e);
}

void SceneTree::pad(PadButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // No controller has to be open for this: the button handler does not look at which.
    e.cbutton.which = 0;
    e.cbutton.button = pad_to_sdl(button);
    e.cbutton.state = SDL_PRESSED;
    handle_event(e);
}

// Sends the horizontal axis, then the vertical, so a full diagonal gives two arrows. The stick has
// to go back to the middle, as with pad_stick(0, 0), before the same direction sends another.
void SceneTree::pad_stick(float x, float y) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(std::clamp(x, -1.0f, 1.0f) * 32767);
    handle_event(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = static_cast<Sint16>(std::clamp(y, -1.0f, 1.0f) * 32767);
    handle_event(e);
}

void SceneTree::lose_focus() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    handle_event(e);
}
