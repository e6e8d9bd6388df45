// A node with a rectangle: position and size in its parent's coordinates, minimum
// size, anchors, visibility, opacity, draw order, scale about a pivot, pointer
// filtering, hover/press tracking, clipping and an inherited theme.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/theme.h"

class Font;

// STOP: the control takes pointer events and they go no further. PASS: it takes them,
// and what it does not handle goes on to its parent chain. IGNORE: it is never the
// target (its children still can be).
enum class MouseFilter { Stop, Pass, Ignore };

// How a container sizes a child along one axis.
enum SizeFlags : unsigned {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

class Control : public Node {
public:
    Control();
    ~Control() override;

    // ---- rectangle ----
    Vec2 position() const { return position_; }
    void set_position(Vec2 p);
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    Rect2 rect() const { return {position_, size_}; }   // in the parent's coordinates

    Vec2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vec2 s) { custom_min_ = s; }
    // The larger of the custom minimum and what the content needs.
    Vec2 minimum_size() const;

    // Anchors as fractions of the parent's rectangle plus offsets in pixels; while
    // anchored, the parent's layout sets position and size from them.
    void set_anchors(float left, float top, float right, float bottom, float off_left = 0, float off_top = 0,
                     float off_right = 0, float off_bottom = 0);
    void set_full(float margin = 0);          // fill the parent
    void set_centered();                       // keep the size, centred in the parent
    void clear_anchors() { anchored_ = false; }
    bool anchored() const { return anchored_; }

    // ---- look ----
    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;

    // Multiplies this control and everything under it (alpha = opacity).
    Color modulate() const { return modulate_; }
    void set_modulate(Color c);
    float opacity() const { return modulate_.a; }
    void set_opacity(float a) { set_modulate({modulate_.r, modulate_.g, modulate_.b, a}); }

    // Higher is drawn later and hit first among siblings.
    int z_index() const { return z_index_; }
    void set_z_index(int z) {
        if (z != z_index_) queue_parent_redraw();
        z_index_ = z;
    }

    // Scale about pivot (in own coordinates), applied to the children too.
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) {
        if (!(s == scale_)) queue_redraw();
        scale_ = s;
    }
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 p) {
        if (!(p == pivot_)) queue_redraw();
        pivot_ = p;
    }

    // A kept layer holds a picture of itself and its children, drawn again only when
    // something in it changed and otherwise put down in one copy (Opaque: it covers its
    // whole rectangle, so no blending) or one blend; while it changes in every frame it
    // is drawn straight instead. A large control fading in or out is put down the same
    // way while it fades.
    enum class Layer { None, Blend, Opaque };
    Layer layer() const { return layer_; }
    void set_layer(Layer l) {
        if (l != layer_) queue_redraw();
        layer_ = l;
    }

    bool clip_children() const { return clip_children_; }
    void set_clip_children(bool c) {
        if (c != clip_children_) queue_redraw();
        clip_children_ = c;
    }

    // ---- pointer ----
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    bool is_hovered() const { return hovered_; }
    bool is_held() const { return held_; }   // a press began on it and has not ended
    Signal<> mouse_entered;
    Signal<> mouse_exited;

    // ---- containers ----
    unsigned h_size_flags() const { return h_flags_; }
    unsigned v_size_flags() const { return v_flags_; }
    void set_h_size_flags(unsigned f) { h_flags_ = f; }
    void set_v_size_flags(unsigned f) { v_flags_ = f; }
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r) { stretch_ratio_ = r; }

    // ---- theme ----
    void set_theme(Theme t) {
        theme_ = std::move(t);
        _ancestry_changed();
        queue_redraw();
    }
    void clear_theme() {
        theme_.reset();
        _ancestry_changed();
        queue_redraw();
    }
    const std::optional<Theme>& own_theme() const { return theme_; }
    // The nearest theme up the tree; the platform's default font when there is none.
    Theme effective_theme() const;

    // ---- coordinates ----
    // Maps a point of the logical screen into this control's own coordinates (through
    // every ancestor's position, scale and pivot).
    Vec2 to_local(Vec2 global) const;
    Vec2 to_global(Vec2 local) const;
    Control* parent_control() const;

    // ---- hooks ----
    // Own coordinates; the canvas has this control's transform and opacity set.
    virtual void draw(Canvas& canvas);
    // Drawn after the children, inside this control's clip (a scroll thumb over the rows).
    virtual void draw_over(Canvas& canvas);
    // A pointer event aimed at this control (own coordinates); answer true when handled.
    virtual bool gui_input(const PointerEvent& ev);
    // What the content needs, before the custom minimum.
    virtual Vec2 content_minimum_size() const;
    // Places the children; the default honours anchors and keeps free children where
    // they are, grown to their minimum size.
    virtual void layout_children();
    // A scroll area watches presses inside it and may take a drag over (see ScrollBox).
    virtual bool intercepts_drag() const { return false; }
    virtual void drag_observe(const PointerEvent& ev);
    virtual bool drag_take_over(const PointerEvent& ev);

    // ---- used by SceneTree ----
    // A control placed by hand takes the size it was given, grown to what its content
    // needs now; it shrinks back when the need does (texts are measured for the window's
    // size, so a window shrunk to a sliver and back would otherwise leave it grown).
    void _fit_placed();
    void _set_hovered(bool h);
    // Frames in a row in which this kept layer had changed, and the last (SceneTree's count).
    int _changed_run = 0;
    std::uint64_t _changed_frame = 0;
    void _set_held(bool h) {
        if (h != held_) queue_redraw();
        held_ = h;
    }
    void _apply_anchors(Vec2 parent_size);

protected:
    // Called after the size changed (by layout or by hand).
    virtual void resized(Vec2 old_size);
    // Fits a child into r by its size flags (shrink aligns it at its minimum size).
    static void fit_child(Control& child, Rect2 r);
    // Layout must run again this frame (a wrapped text changed height with its width).
    void request_relayout() const;

private:
    void _resize_to(Vec2 s);

    Vec2 position_, size_, custom_min_;
    Vec2 given_size_;   // the last size set by hand or by the parent's layout
    Vec2 scale_{1, 1}, pivot_;
    bool anchored_ = false;
    float anchor_[4]{0, 0, 0, 0};
    float offset_[4]{0, 0, 0, 0};
    bool visible_ = true;
    Color modulate_;
    int z_index_ = 0;
    bool clip_children_ = false;
    Layer layer_ = Layer::None;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    bool hovered_ = false;
    bool held_ = false;
    unsigned h_flags_ = SIZE_FILL;
    unsigned v_flags_ = SIZE_FILL;
    float stretch_ratio_ = 1.0f;
    std::optional<Theme> theme_;
};
