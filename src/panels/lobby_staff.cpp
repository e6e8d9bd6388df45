// The hired waiter standing in the room, and the walk that carries a plated dish out.
#include <cmath>
#include <string>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "panels/lobby.h"
#include "ui/ui_kit.h"

namespace {

constexpr double TRIP_WAIT = 0.42;       // a little longer than the walk, so it has ended
constexpr double AT_CUSTOMER = 0.1;
constexpr double WALK_STEP = 0.1;
constexpr int MIN_WALK_STEPS = 4;
constexpr float BOB = 2;
// Every walk uses this character, whoever was hired.
constexpr const char* WALKER = "waitress";

}  // namespace

void LobbyPanel::_build_staff() {
    waiter_ = &add_child(UiKit::tex_rect("", WAITER_SIZE));
    waiter_->set_name("waiter_picture");
    waiter_->set_nearest(true);
    waiter_->set_position(WAITER_POS);
    waiter_->hide();

    waiter_name_ = &add_child(UiKit::label("", 14, UiKit::C_TEXT));
    waiter_name_->set_name("waiter_name");
    waiter_name_->set_h_align(TextAlign::Center);
    waiter_name_->set_clip_text(true);
    UiKit::place(*waiter_name_, WAITER_NAME_POS, {WAITER_SIZE.x, 20});
    waiter_name_->hide();
}

std::shared_ptr<const Image> LobbyPanel::_front_picture(std::string_view character) const {
    return UiKit::texture(services_.data.character_path(character));
}

void LobbyPanel::refresh_staff() {
    // a trip cut short (the day ended, the shop opened) brings her home; whoever sent
    // her asks again (waiter_out tells)
    for (TimerHandle& t : walk_timers_) t.cancel();
    for (TimerHandle& t : trip_timers_) t.cancel();
    walk_timers_.clear();
    trip_timers_.clear();
    trips_out_ = 0;
    const Record* member = services_.state.dish_carrier();
    if (!member) {
        waiter_->hide();
        waiter_name_->hide();
        return;
    }
    auto image = _front_picture(rec::text(*member, "character", "auntie"));
    if (!image) image = _front_picture("auntie");
    waiter_->set_visible(image != nullptr);
    waiter_->set_image(std::move(image));
    _place_waiter(WAITER_POS);
    waiter_name_->set_text(rec::text(*member, "name", ""));
    waiter_name_->show();
}

void LobbyPanel::waiter_trip(std::function<void()> on_done) {
    if (!waiter_->visible()) {
        if (on_done) on_done();
        return;
    }
    ++trips_out_;
    // Home is her place, not where she stands: a second dish plated while she is still
    // out must not make the middle of the room her home.
    const Vec2 origin = WAITER_POS;
    _walk_waiter(origin, WAITER_TARGET, WALK_TIME);
    // The timers belong to the panel: if it goes, the rest of the trip and on_done go too.
    trip_timers_.push_back(after(TRIP_WAIT + AT_CUSTOMER, [this, origin] {
        _walk_waiter(WAITER_TARGET, origin, WALK_TIME);
    }));
    trip_timers_.push_back(after(2 * TRIP_WAIT + AT_CUSTOMER, [this, on_done = std::move(on_done)] {
        if (--trips_out_ == 0) trip_timers_.clear();
        // Without that picture the waiter draws nothing until the next refresh_staff.
        waiter_->set_image(_front_picture(WALKER));
        if (on_done) on_done();
    }));
}

void LobbyPanel::_place_waiter(Vec2 at) {
    waiter_->set_position(at);
    waiter_name_->set_position(at + (WAITER_NAME_POS - WAITER_POS));
}

void LobbyPanel::_walk_waiter(Vec2 from, Vec2 to, double duration) {
    for (TimerHandle& t : walk_timers_) t.cancel();
    walk_timers_.clear();

    const std::string direction = to.x < from.x ? "left" : "right";
    const Frames frames = _walk_textures(WALKER, direction);
    const int steps = std::max(MIN_WALK_STEPS, static_cast<int>(std::floor(duration / WALK_STEP + 1e-9)));
    const double pause = duration / steps;

    auto step = [this, frames, from, to, steps](int i) {
        Vec2 at = lerp(from, to, static_cast<float>(i + 1) / static_cast<float>(steps));
        if (i % 2 == 0) at.y -= BOB;
        _place_waiter(at);
        if (frames.size() >= 2) waiter_->set_image(frames[static_cast<std::size_t>(i % 2)]);
        else if (frames.size() == 1) waiter_->set_image(frames.front());
    };
    step(0);
    for (int i = 1; i < steps; ++i) walk_timers_.push_back(after(pause * i, [step, i] { step(i); }));
    walk_timers_.push_back(after(duration, [this, to] { _place_waiter(to); }));
}

const LobbyPanel::Frames& LobbyPanel::_walk_textures(const std::string& char_id, const std::string& direction) {
    const std::string key = char_id + "/" + direction;
    if (auto it = _walk_cache.find(key); it != _walk_cache.end()) return it->second;
    // Looked for once: a frame that is missing now is not looked for again.
    Frames found;
    for (int n = 1; n <= 2; ++n) {
        std::string path = "assets/sprites/characters/walk/" + char_id + "_" + direction + "_" + std::to_string(n) + ".png";
        if (auto image = UiKit::texture(path)) found.push_back(std::move(image));
    }
    return _walk_cache.emplace(key, std::move(found)).first->second;
}
