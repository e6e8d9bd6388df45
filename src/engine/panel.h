// A control drawing a flat frame. By default its children are fitted inside the
// frame's content margins (a column in a speech bubble); with fit_children off they
// keep their own positions, measured from the panel's top-left corner.
#pragma once

#include "engine/control.h"
#include "engine/style_box.h"

class Panel : public Control {
public:
    explicit Panel(StyleBox style = {});

    const StyleBox& style() const { return style_; }
    void set_style(const StyleBox& s) {
        style_ = s;
        queue_redraw();
    }
    bool fit_children() const { return fit_; }
    void set_fit_children(bool on) { fit_ = on; }

    Vec2 content_minimum_size() const override;
    void layout_children() override;
    void draw(Canvas& canvas) override;

private:
    StyleBox style_;
    bool fit_ = true;
};
