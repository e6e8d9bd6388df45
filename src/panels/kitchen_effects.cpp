// What the kitchen shows of the work: a knife and pieces on each cut, the wok tossed
// while it heats, the window flashing on a perfect stop, smoke over a burnt dish. All
// of it tweens on small pictures that ignore the pointer, so none of it holds up a
// press; with "减少动画" on none of it starts.
#include <algorithm>

#include "engine/color_rect.h"
#include "engine/texture_rect.h"
#include "panels/kitchen.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

namespace {

constexpr Vec2 STATION_POS{14, 144};
constexpr Vec2 KNIFE_SIZE{72, 36};
constexpr Vec2 KNIFE_POS{44, 150};
constexpr float KNIFE_DROP = 22;
constexpr Vec2 PIECES_POS{44, 236};
constexpr Vec2 SMOKE_SIZE{60, 72};
constexpr Vec2 SMOKE_POS{49, 130};
constexpr float SMOKE_RISE = 44;
constexpr float TOSS_LIFT = 7;
constexpr int FX_Z = 40;   // over the station and the bar, under the floating texts

template <class T>
T& fx_node(Control& panel, std::unique_ptr<T> node, const char* name) {
    T& n = panel.add_child(std::move(node));
    n.set_name(name);
    n.set_mouse_filter(MouseFilter::Ignore);
    n.set_z_index(FX_Z);
    return n;
}

}  // namespace

bool KitchenPanel::_motion() const { return !services_.settings.reduce_motion; }

void KitchenPanel::_fx_chop() {
    if (!_motion()) return;
    auto& knife = fx_node(*this, UiKit::tex_rect("assets/sprites/kitchen/fx_knife.png", KNIFE_SIZE), "fx_knife");
    knife.set_nearest(true);
    UiKit::place(knife, KNIFE_POS, KNIFE_SIZE);
    Tween& chop = knife.create_tween();
    chop.position(knife, KNIFE_POS + Vec2{0, KNIFE_DROP}, CHOP_TIME * 0.4).ease(Ease::QuadIn);
    chop.position(knife, KNIFE_POS, CHOP_TIME * 0.6).ease(Ease::QuadOut);
    chop.on_finished([&knife] { knife.queue_free(); });

    auto& pieces = fx_node(*this, UiKit::tex_rect("assets/sprites/kitchen/fx_pieces.png", KNIFE_SIZE), "fx_pieces");
    pieces.set_nearest(true);
    UiKit::place(pieces, PIECES_POS, KNIFE_SIZE);
    pieces.set_pivot(KNIFE_SIZE * 0.5f);
    pieces.set_scale({0.6f, 0.6f});
    Tween& fall = pieces.create_tween();
    fall.scale(pieces, {1, 1}, CHOP_TIME * 0.4).ease(Ease::QuadOut);
    fall.opacity(pieces, 0.0f, CHOP_TIME * 0.6);
    fall.on_finished([&pieces] { pieces.queue_free(); });
}

void KitchenPanel::_fx_toss(bool on) {
    if (!on || !_motion() || method != "炒") {
        // called every frame: a wok at rest costs nothing
        if (!tossing_ && station_->position() == STATION_POS) return;
        station_->kill_tweens();
        tossing_ = false;
        station_->set_position(STATION_POS);
        return;
    }
    if (tossing_) return;
    tossing_ = true;
    // one lift and drop; process starts the next while the stove is on
    station_->set_position(STATION_POS);
    Tween& toss = station_->create_tween();
    toss.position(*station_, STATION_POS - Vec2{0, TOSS_LIFT}, TOSS_TIME * 0.5).ease(Ease::QuadOut);
    toss.position(*station_, STATION_POS, TOSS_TIME * 0.5).ease(Ease::QuadIn);
    toss.on_finished([this] { tossing_ = false; });
}

void KitchenPanel::_fx_flash_window() {
    if (!_motion() || !heat_bar_) return;
    const Vec2 bar_pos = heat_bar_->position(), bar_size = heat_bar_->size();
    const float from = static_cast<float>(std::clamp(heat_zone.first, 0.0, 1.0));
    const float to = static_cast<float>(std::clamp(heat_zone.second, 0.0, 1.0));
    auto& flash = fx_node(*this, std::make_unique<ColorRect>(Color{0.75f, 1.0f, 0.7f, 0.9f}), "fx_window_flash");
    UiKit::place(flash, bar_pos + Vec2{bar_size.x * from, -3}, {bar_size.x * (to - from), bar_size.y + 6});
    Tween& fade = flash.create_tween();
    fade.opacity(flash, 0.0f, FLASH_TIME).ease(Ease::QuadIn);
    fade.on_finished([&flash] { flash.queue_free(); });
}

void KitchenPanel::_fx_smoke() {
    if (!_motion()) return;
    auto& smoke = fx_node(*this, UiKit::tex_rect("assets/sprites/kitchen/fx_smoke.png", SMOKE_SIZE), "fx_smoke");
    smoke.set_nearest(true);
    UiKit::place(smoke, SMOKE_POS, SMOKE_SIZE);
    Tween& rise = smoke.create_tween();
    rise.set_parallel(true);
    rise.position(smoke, SMOKE_POS - Vec2{0, SMOKE_RISE}, SMOKE_TIME).ease(Ease::QuadOut);
    rise.opacity(smoke, 0.0f, SMOKE_TIME).ease(Ease::QuadIn);
    rise.on_finished([&smoke] { smoke.queue_free(); });
}
