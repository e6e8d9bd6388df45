// Children in rows of a fixed number of columns. A column is as wide as its widest
// child and a row as tall as its tallest; columns (rows) holding a child that expands
// horizontally (vertically) share the room left over.
#pragma once

#include "engine/control.h"

class Grid : public Control {
public:
    explicit Grid(int columns = 1);

    int columns() const { return columns_; }
    void set_columns(int c) { columns_ = c < 1 ? 1 : c; }
    float h_separation() const { return h_sep_; }
    float v_separation() const { return v_sep_; }
    void set_separation(float h, float v) { h_sep_ = h, v_sep_ = v; }

    Vec2 content_minimum_size() const override;
    void layout_children() override;

private:
    struct Tracks;
    Tracks _tracks() const;

    int columns_;
    float h_sep_ = 4, v_sep_ = 4;
};
