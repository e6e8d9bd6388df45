/*
 * Builds the title menu in code and reports its button presses as signals, leaving what follows to
 * the listeners. Either setup or enter_tree may come first: whichever finds the screen unbuilt
 * builds it, and a later setup only refreshes what depends on the save. Both routes end in
 * _apply_save, which writes the note and the state of the continue button from the stored fields.
 * The background picture is darkened once and kept in statics that outlive the screen.
 */
#include "screens/title_screen.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/box.h"
#include "engine/center_box.h"
#include "engine/color_rect.h"
#include "engine/image.h"
#include "engine/label.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "ui/audio_manager.h"
#include "ui/game_folder_notice.h"
#include "ui/shaded_picture.h"
#include "ui/text_format.h"
#include "ui/ui_kit.h"
#include "version.h"

namespace {

// The ×1.8 and the level 10 are typed into this text, so a change to either rule has to be
// repeated here.
constexpr const char* TIPS =
    "① 顾客会用“不灼语文学”的方式点单：从三个回答里挑出最“灼语”的那一句，小费 ×1.8！\n"
    "② 做菜：选食材 → 切菜 → 下锅 → 在绿区出锅 → 装盘 → 上菜；做砸了可以点【倒掉】重做。\n"
    "③ 打烊后去【店铺】招聘员工、升级灶台；每天开门前，对手“满嘴香”都会甩出一张事件卡。\n"
    "④ 升到 10 级并看完结局后，开启无尽模式，冲击最高纪录。";

const Color BACKGROUND = Color::hex("#17110D");
const Color ART_TINT{0.55f, 0.5f, 0.45f, 1};
// Used twice: painted into the picture, or laid over the plain ground when there is no picture.
constexpr float DIM = 0.55f;

// The picture as the screen shows it (tinted, over the background, under the dim),
// painted once at its own size: the first frame then draws one opaque picture instead
// of three layers over the whole screen. The same source gives the same picture, so
// coming back to the title uploads nothing new.
std::shared_ptr<const Image> darkened(const std::shared_ptr<const Image>& art) {
    // The source is held weakly, so this cache does not keep it alive. Once it is gone, lock()
    // gives null, which cannot equal the non-null art, so a new image at the same address is not
    // mistaken for the old one.
    static std::weak_ptr<const Image> last_source;
    static std::shared_ptr<const Image> last_done;
    if (!art || !art->surface()) return nullptr;
    if (last_done && last_source.lock() == art) return last_done;
    PictureShade shade;
    shade.tint = ART_TINT;
    shade.under = BACKGROUND;
    shade.dark = [](float) { return DIM; };
    last_done = shaded_picture(*art, shade);
    // After a failed painting last_done is null, so the next call tries again.
    if (last_done) last_source = art;
    return last_done;
}

}  // namespace

TitleScreen::TitleScreen(Services& services) : services_(services) {}

void TitleScreen::enter_tree() {
    set_full();
    set_mouse_filter(MouseFilter::Stop);
    // shown without setup: build with the defaults (no save)
    if (!built_) _build();
}

void TitleScreen::setup(bool p_has_save, const Record& p_save_info, std::string p_note) {
    has_save = p_has_save;
    save_info = p_save_info;
    note = std::move(p_note);
    // _build adds children without removing earlier ones, so a second run would double the whole
    // menu.
    if (built_)
        _apply_save();
    else
        _build();
}

void TitleScreen::_build() {
    built_ = true;
    set_full();
    set_mouse_filter(MouseFilter::Stop);

    auto& bg = add_child<ColorRect>(BACKGROUND);
    bg.set_full();
    bg.set_mouse_filter(MouseFilter::Ignore);

    title_art = &add_child(UiKit::tex_rect(services_.data.title_bg_path(), {1280, 720}, false));
    title_art->set_full();
    title_art->set_image(darkened(title_art->image()));
    title_art->set_visible(title_art->has_image());
    // the picture carries the dim already
    if (!title_art->has_image()) add_child(UiKit::dim(DIM));

    auto& center = add_child<CenterBox>();
    center.set_full();
    center.set_mouse_filter(MouseFilter::Ignore);
    auto& col = center.add_child<VBox>();
    col.set_separation(0);
    col.set_mouse_filter(MouseFilter::Ignore);

    auto& name = col.add_child(UiKit::label("灼 语 食 堂", 96, UiKit::C_GOLD));
    name.set_h_align(TextAlign::Center);
    name.set_shadow({0, 0, 0, 0.75f}, {5, 5});
    auto& sub = col.add_child(UiKit::label("良心小店的日与夜 · 完整版", 26, UiKit::C_TEXT));
    sub.set_h_align(TextAlign::Center);
    col.add_child(UiKit::spacer({0, 12}));
    auto& rule = col.add_child<ColorRect>(UiKit::C_GOLD);
    rule.set_custom_minimum_size({400, 2});
    rule.set_h_size_flags(SIZE_SHRINK_CENTER);
    rule.set_mouse_filter(MouseFilter::Ignore);
    col.add_child(UiKit::spacer({0, 30}));

    auto& buttons = col.add_child<VBox>();
    buttons.set_separation(14);
    buttons.set_custom_minimum_size({340, 0});
    buttons.set_h_size_flags(SIZE_SHRINK_CENTER);
    buttons.set_mouse_filter(MouseFilter::Ignore);
    new_game_btn = &buttons.add_child(UiKit::button("新游戏", 26, {340, 62}));
    continue_btn = &buttons.add_child(UiKit::button("继续游戏", 26, {340, 62}));
    quit_btn = &buttons.add_child(UiKit::button("退出", 22, {340, 52}));
    new_game_btn->pressed.connect(life(), [this] { _on_new_game_pressed(); });
    continue_btn->pressed.connect(life(), [this] { _on_continue_pressed(); });
    quit_btn->pressed.connect(life(), [this] { _on_quit_pressed(); });
    note_label = &col.add_child(UiKit::label("", 17, UiKit::C_ORANGE));
    note_label->set_name("note");
    note_label->set_h_align(TextAlign::Center);
    note_label->set_custom_minimum_size({900, 0});
    note_label->set_autowrap(true);
    col.add_child(UiKit::spacer({0, 26}));

    // a game without its data says where it looked, in place of the tips it cannot keep
    if (const std::string notice = game_folder_notice(services_.data); !notice.empty()) {
        auto& box = col.add_child(UiKit::label(notice, 18, UiKit::C_ORANGE));
        box.set_name("data_notice");
        box.set_h_align(TextAlign::Center);
        box.set_autowrap(true);
        box.set_custom_minimum_size({1040, 0});
    } else {
        auto& tips = col.add_child(UiKit::rich(TIPS, 17, UiKit::C_TEXT_DIM));
        tips.set_name("tips");
        tips.set_h_align(TextAlign::Center);
        tips.set_custom_minimum_size({900, 0});
    }

    auto& footer = add_child(UiKit::label(std::string("v") + GAME_VERSION_LINE + " 完整版 · 自用单机 · 存档在本地", 16, Color::hex("#8A7A68")));
    footer.set_h_align(TextAlign::Center);
    // Anchored to the bottom edge across the full width: on a screen 720 high the strip runs from
    // 684 to 710.
    footer.set_anchors(0, 1, 1, 1, 0, -36, 0, -10);

    // Has to come last, since it writes to note_label and continue_btn, which are null until
    // created above.
    _apply_save();
}

// Missing fields count as 1. The level is held between 1 and MAX_LEVEL, while the day has only a
// lower bound: a record with level 0 and day -3 is shown as level 1, day 1.
std::string TitleScreen::summary_of(const Record& save_info) {
    if (!save_info.is_object() || save_info.empty()) return "存档读不出来";
    const rec::Whole level = rec::clamp(rec::whole(save_info, "level", 1), 1, GameState::MAX_LEVEL);
    const rec::Whole day = std::max<rec::Whole>(rec::whole(save_info, "day", 1), 1);
    return text_format("Lv.%d · 第%s天", {level, short_number(day)});
}

namespace {

// At most n characters of UTF-8 text, "…" when cut: a path can be as long as it likes.
std::string first_chars(const std::string& text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of a character
        // passes the mask and is counted; && keeps chars++ from running on the others. With n = 2,
        // "a灼b" is cut at byte 4, the start of "b", giving "a灼…". A text of exactly n characters
        // never meets the test and comes back whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == n) return text.substr(0, i) + "…";
    }
    return text;
}

}  // namespace

void TitleScreen::_apply_save() {
    note_label->set_text(first_chars(note, 120));
    note_label->set_visible(!note.empty());
    if (!has_save) {
        // Resets the caption too, because an earlier setup may have put a save's summary in it.
        continue_btn->set_text("继续游戏");
        continue_btn->set_disabled(true);
        return;
    }
    // an unreadable save still offers continue; the main screen reports the failed load
    continue_btn->set_text(text_format("继续游戏（%s）", {summary_of(save_info)}));
    continue_btn->set_disabled(false);
}

void TitleScreen::_on_new_game_pressed() {
    services_.audio.play("click");
    new_game_pressed.emit();
}

void TitleScreen::_on_continue_pressed() {
    // Without a save there is neither sound nor signal, even if this is reached other than through
    // the enabled button.
    if (!has_save) return;
    services_.audio.play("click");
    continue_pressed.emit();
}

void TitleScreen::_on_quit_pressed() {
    services_.audio.play("click");
    // The signal goes last, as in the other handlers: nothing here touches the screen afterwards,
    // so a listener may take it down.
    quit_pressed.emit();
}
