/*
 * Measures the children into column and row tracks, then either sums the tracks for the minimum
 * size or stretches them and places the children. Both paths rebuild the tracks from the current
 * children, so nothing is cached and they agree on which children count.
 */
#include "engine/grid.h"

#include <vector>

struct Grid::Tracks {
    std::vector<Control*> cells;
    std::vector<float> col_w, row_h;
    std::vector<bool> col_expand, row_expand;
};

Grid::Grid(int columns) : columns_(columns < 1 ? 1 : columns) { set_mouse_filter(MouseFilter::Pass); }

Grid::Tracks Grid::_tracks() const {
    Tracks t;
    for (auto& k : children())
        if (auto* c = dynamic_cast<Control*>(k.get()); c && c->visible() && !c->is_queued_for_deletion() && !c->anchored())
            t.cells.push_back(c);
    // Fewer children than columns shrink the grid: 2 cells in 5 columns use 2, so empty columns
    // add no separation.
    std::size_t cols = std::min<std::size_t>(static_cast<std::size_t>(columns_), t.cells.size());
    // Rounds up, so 7 cells in 3 columns give (7 + 2) / 3 = 3 rows; with no cells the test avoids
    // dividing by zero.
    std::size_t rows = cols ? (t.cells.size() + cols - 1) / cols : 0;
    t.col_w.assign(cols, 0);
    t.row_h.assign(rows, 0);
    t.col_expand.assign(cols, false);
    t.row_expand.assign(rows, false);
    for (std::size_t i = 0; i < t.cells.size(); ++i) {
        std::size_t c = i % cols, r = i / cols;
        Vec2 m = t.cells[i]->minimum_size();
        t.col_w[c] = std::max(t.col_w[c], m.x);
        t.row_h[r] = std::max(t.row_h[r], m.y);
        if (t.cells[i]->h_size_flags() & SIZE_EXPAND) t.col_expand[c] = true;
        if (t.cells[i]->v_size_flags() & SIZE_EXPAND) t.row_expand[r] = true;
    }
    return t;
}

namespace {
float sum(const std::vector<float>& v, float sep) {
    float s = 0;
    for (float x : v) s += x;
    // Separations lie only between tracks; for an empty list, size() - 1 would wrap round.
    return v.empty() ? 0 : s + sep * static_cast<float>(v.size() - 1);
}
// Shares the room beyond the tracks' minimums equally among the expanding tracks.
void spread(std::vector<float>& tracks, const std::vector<bool>& expand, float room) {
    int n = 0;
    for (bool e : expand) n += e;
    // Without spare room the tracks keep their minimums, so the cells may reach past the grid's
    // edge.
    if (n == 0 || room <= 0) return;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (expand[i]) tracks[i] += room / static_cast<float>(n);
}
}  // namespace

Vec2 Grid::content_minimum_size() const {
    Tracks t = _tracks();
    return {sum(t.col_w, h_sep_), sum(t.row_h, v_sep_)};
}

void Grid::layout_children() {
    // Anchored children take no cell; they are placed first because a grid without cells returns
    // early below.
    for (auto& k : children())
        if (auto* c = dynamic_cast<Control*>(k.get()); c && c->anchored()) c->_apply_anchors(size());
    Tracks t = _tracks();
    if (t.cells.empty()) return;
    spread(t.col_w, t.col_expand, size().x - sum(t.col_w, h_sep_));
    spread(t.row_h, t.row_expand, size().y - sum(t.row_h, v_sep_));
    // The column count in use, which can be below columns_; the indexing must match _tracks().
    std::size_t cols = t.col_w.size();
    std::vector<float> xs(cols), ys(t.row_h.size());
    for (std::size_t c = 1; c < cols; ++c) xs[c] = xs[c - 1] + t.col_w[c - 1] + h_sep_;
    for (std::size_t r = 1; r < ys.size(); ++r) ys[r] = ys[r - 1] + t.row_h[r - 1] + v_sep_;
    for (std::size_t i = 0; i < t.cells.size(); ++i) {
        std::size_t c = i % cols, r = i / cols;
        fit_child(*t.cells[i], {xs[c], ys[r], t.col_w[c], t.row_h[r]});
    }
}
