// The room itself: base colour, the stage picture or its placeholder, and the two
// tables, which the newer art set already paints into its backgrounds.
#include <string>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "panels/lobby.h"
#include "ui/ui_kit.h"

namespace {

constexpr Color BASE = Color::hex("#2A211A");
constexpr Color STAGE_BLOCK = Color::hex("#4A3A2A");
constexpr Color TABLE_FILL = Color::hex("#6B4A2F");
constexpr Color TABLE_BORDER = Color::hex("#8A6A45");
constexpr const char* TABLE_PICTURE = "assets/sprites/furniture/furn_table.png";
constexpr std::string_view NEW_ART_SET = "backgrounds_v3";

}  // namespace

void LobbyPanel::_build_stage_back() {
    // What stands still behind the customer is kept as one picture: while someone walks
    // in or eats, the room is put down in one copy instead of the stretched background
    // and the table drawn again each frame.
    auto& back = add_child<Control>();
    back.set_name("stage_back");
    back.set_mouse_filter(MouseFilter::Ignore);
    back.set_layer(Control::Layer::Opaque);   // the base colour covers it
    UiKit::place(back, {0, 0}, PANEL_SIZE);

    auto& base = back.add_child<ColorRect>(BASE);
    base.set_name("base");
    base.set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(base, {0, 0}, PANEL_SIZE);

    stage_picture_ = &back.add_child(UiKit::tex_rect("", PANEL_SIZE, false));
    stage_picture_->set_name("stage_picture");

    stage_placeholder_ = &back.add_child(UiKit::placeholder(PANEL_SIZE, STAGE_BLOCK, "大堂背景占位（给美术组）"));
    stage_placeholder_->set_name("stage_placeholder");

    corner_table_ = &_add_table(back, "corner_table", {60, 444}, {180, 128});
}

Control& LobbyPanel::_add_table(Control& parent, std::string name, Vec2 pos, Vec2 size) {
    auto& holder = parent.add_child<Control>();
    holder.set_name(std::move(name));
    holder.set_mouse_filter(MouseFilter::Ignore);
    UiKit::place(holder, pos, size);
    auto picture = UiKit::tex_rect(TABLE_PICTURE, size);
    if (picture->has_image()) {
        picture->set_name("table_picture");
        holder.add_child(std::move(picture));
    } else {
        auto& frame = holder.add_child(UiKit::panel(TABLE_FILL, 14, 3, TABLE_BORDER));
        frame.set_name("table_frame");
        frame.set_mouse_filter(MouseFilter::Ignore);
        UiKit::place(frame, {0, 0}, size);
    }
    return holder;
}

void LobbyPanel::_show_background(const std::string& path) {
    // The placeholder covers the panel; an older picture may stay underneath it.
    if (auto image = path.empty() ? nullptr : UiKit::texture(path)) {
        stage_picture_->set_image(std::move(image));
        stage_placeholder_->hide();
    } else {
        stage_placeholder_->show();
    }
}

void LobbyPanel::apply_stage_background() {
    const std::string stage = rec::text(services_.state.level_config(), "stage", "A");
    const std::string path = services_.data.background_for_stage(stage);
    stage_uses_new_bg = path.find(NEW_ART_SET) != std::string::npos;
    _show_background(path);
    corner_table_->set_visible(!stage_uses_new_bg);
    const bool painted_in = stage_uses_new_bg && (stage == "B" || stage == "C" || stage == "D");
    main_table_->set_visible(!painted_in);
}
