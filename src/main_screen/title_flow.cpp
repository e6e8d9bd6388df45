#include "main_screen/title_flow.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/platform.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/dialogs.h"
#include "main_screen/overlay_stack.h"
#include "main_screen/save_flow.h"
#include "screens/title_screen.h"
#include "ui/services.h"
#include "ui/text_format.h"

void TitleFlow::show_screen() {
    SaveManager& saves = services_.saves;
    bool has_save = !saves.read_only && saves.has_save();
    Record info = has_save ? saves.load_dict() : Record::object();
    std::string note;
    if (has_save && info.empty()) note = saves.last_error;
    if (rec::whole(info, "version", 1) > GameState::SAVE_VERSION) note = "这个存档来自更新的版本：继续时原件会先另存一份。";
    // a good backup stays within reach whatever happened to the save itself
    if (info.empty() && !save_reset && !saves.read_only && !saves.load_backup().empty()) {
        if (!has_save) note = "存档不见了，但还有一份备份，可以从备份恢复。";
        has_save = true;
    }

    auto screen = std::make_unique<TitleScreen>(services_);
    screen->setup(has_save, info, note);
    auto guard = screen->life();
    screen->new_game_pressed.connect(guard, [this] { ask_new_game(); });
    screen->continue_pressed.connect(guard, [this] { continue_game(); });
    screen->quit_pressed.connect(guard, [this] { quit(); });
    overlays_.show(std::move(screen));
}

void TitleFlow::ask_new_game() {
    if (services_.saves.has_save() && !no_save_) {
        auto& ask = dialogs_.show(DialogScreen::CONFIRM, "confirm_dialog", "",
                                  "已有存档：新游戏会覆盖当前进度。\n确定要重新开始吗？");
        ask.add_button("确定", [this] { hooks_.new_game(); }, "yes");
        ask.add_safe_button("取消", {}, "no");   // keeps the old save
        return;
    }
    hooks_.new_game();
}

void TitleFlow::continue_game() {
    if (services_.saves.read_only) return;
    const Record doc = services_.saves.load_dict();
    if (services_.state.apply_save_dict(doc)) {
        hooks_.continue_with(doc);
        return;
    }
    const std::string why = services_.saves.last_error;
    // the last good copy may still be in the backup; a new game must not push it out
    const Record backup = services_.saves.load_backup();
    const bool no_permission = why.starts_with("没有权限");
    DialogScreen* ask = nullptr;
    if (!backup.empty()) {
        const std::string text =
            text_format("%s\n还有一份备份：第 %d 天，Lv.%d，%d 金币。\n要从备份恢复吗？",
                        {no_permission ? why : std::string("存档损坏了，读不出来。"),
                         std::max<rec::Whole>(1, rec::whole(backup, "day", 1)),
                         rec::clamp(rec::whole(backup, "level", 1), 1, GameState::MAX_LEVEL),
                         rec::whole(backup, "coins", 0)});
        ask = &dialogs_.show(DialogScreen::NOTICE, "info_dialog", "读档失败", text);
        ask->add_button("从备份恢复", [this] { restore_backup(); }, "restore");
    } else {
        ask = &dialogs_.show(DialogScreen::NOTICE, "info_dialog", "读档失败",
                             no_permission ? why + "\n新游戏会把它移到一边保留，不会覆盖它。"
                                           : std::string("存档损坏或不存在，先开一局新游戏吧。"));
    }
    const bool keep_backup = !backup.empty();
    ask->add_button("新游戏", [this, keep_backup] { confirm_new_game_over_broken(keep_backup); }, "yes");
    ask->add_safe_button("返回标题", {}, "no");
}

// A new game here must not cost the copy the player may still want: the backup is kept
// under a name of its own before the new game's saves start rotating.
void TitleFlow::confirm_new_game_over_broken(bool keep_backup) {
    auto& ask = dialogs_.show(DialogScreen::CONFIRM, "confirm_dialog", "",
                              keep_backup ? "新游戏从第 1 天开始。\n备份会另存一份，不会被覆盖。\n确定要重新开始吗？"
                                          : "新游戏从第 1 天开始。\n确定要重新开始吗？");
    ask.add_button("确定", [this, keep_backup] {
        if (keep_backup && !no_save_) services_.saves.keep_backup_aside();
        hooks_.new_game();
    }, "yes");
    ask.add_button("取消", {}, "no").set_back_choice(true);
}

void TitleFlow::restore_backup() {
    const Record backup = services_.saves.load_backup();
    if (!services_.state.apply_save_dict(backup)) {
        continue_game();
        return;
    }
    // the damaged save is set aside by this write; the backup stays as it was
    if (!no_save_) saves_.write(backup);
    hooks_.continue_with(backup);
}

void TitleFlow::quit() {
    saves_.save_quit_safe();
#ifdef __EMSCRIPTEN__
    // a page cannot close its own tab; a stopped loop would leave it frozen
    dialogs_.show(DialogScreen::NOTICE, "quit_dialog", "退出", "在浏览器里，关掉这个标签页就是退出。\n存档点存下的进度会留在这个浏览器里。")
        .add_button("知道了", {}, "yes");
#else
    request_quit(0);
#endif
}
