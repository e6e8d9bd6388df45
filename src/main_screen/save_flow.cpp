/*
 * Sends save documents out either at once (write) or on the save's thread (write_behind), and
 * brings both outcomes to _remember, which sets or clears failure_. The dialogs read that text and
 * empty it, so one failure is told once. tell_behind_ describes only the latest background write,
 * so the pending outcome is collected before another write begins.
 */
#include "main_screen/save_flow.h"

#include <optional>

#include "game/save_manager.h"
#include "game/save_points.h"
#include "main_screen/dialogs.h"
#include "ui/services.h"
#include "ui/text_format.h"

std::string SaveFlow::save_dir() const {
    // u8string gives UTF-8 on any platform; the bytes are copied over because its char8_t text
    // does not convert to std::string.
    const std::u8string dir = services_.saves.save_path.parent_path().u8string();
    return std::string(dir.begin(), dir.end());
}

bool SaveFlow::write(const Record& doc) {
    _collect(true);   // the write on the save's thread is not lost under this one
    // no_save_ is not looked at here, so callers check it first, as save_quit_safe does.
    return _remember(services_.saves.save_dict(doc));
}

bool SaveFlow::_remember(bool written) {
    // a browser that refuses its storage says so while the save is still being written
    if (written && !services_.saves.take_late_failure()) {
        failure_.clear();
        return true;
    }
    failure_ = services_.saves.failure_text();
    return false;
}

void SaveFlow::tell_failure() {
    if (failure_.empty()) return;
    const std::string text =
        text_format("进度没能存进存档：游戏还在，但现在退出会丢掉它。\n原因：%s\n存档目录：%s\n下一个存档点会再试一次。",
                    {failure_, save_dir()});
    // The text already holds its own copy of the reason; emptying it here keeps the next
    // tell_failure quiet.
    failure_.clear();
    dialogs_.show(DialogScreen::NOTICE, "save_failed_dialog", "存档失败", text).add_button("知道了", {}, "yes");
}

void SaveFlow::write_behind(const Record& doc, bool tell, std::function<void()> then) {
    if (no_save_) {
        // With saving off the continuation still runs, at once and inside this call, so a flow
        // waiting on it goes on.
        if (then) then();
        return;
    }
    // This must come before tell_behind_ changes, or the earlier write's outcome would be told by
    // the new write's rule.
    _collect(true);
    tell_behind_ = tell;
    services_.saves.save_dict_in_background(doc, std::move(then));
}

void SaveFlow::save_now() { write_behind(points_.now(), false); }

void SaveFlow::save_boundary() { write_behind(boundary_doc(), false); }

Record SaveFlow::boundary_doc() const {
    // The mode is read at the moment of the call, so a caller changes it before saving: UPGRADE
    // passes true, PLAY or PAUSE false.
    const ScreenMode m = hooks_.mode();
    return points_.boundary(m == ScreenMode::SETTLE || m == ScreenMode::UPGRADE || m == ScreenMode::SHOP);
}

void SaveFlow::finish_background() { _collect(false); }

void SaveFlow::_collect(bool wait) {
    const std::optional<bool> written = services_.saves.finish_background(wait);
    // No value means there is no outcome to take yet; failure_ and tell_behind_ stay as they are.
    if (!written) return;
    _remember(*written);
    // After a good write failure_ is empty and this shows nothing.
    if (tell_behind_) tell_failure();
}

void SaveFlow::save_quit_safe() {
    const ScreenMode m = hooks_.mode();
    if (no_save_ || m == ScreenMode::TITLE) return;
    write(points_.leaving(m == ScreenMode::EVENT));
}

void SaveFlow::back_to_title() {
    save_quit_safe();
    // The result of write was dropped in save_quit_safe; failure_ carries it here.
    if (failure_.empty()) {
        hooks_.show_title();
        return;
    }
    // the game is still here: say what leaving costs, and let the player try again first
    const std::string text = text_format(
        "进度没能存进存档。\n原因：%s\n存档目录：%s\n现在返回标题，没存下的进度就没了：下次继续时，从存档里上一次存下的地方开始。",
        {failure_, save_dir()});
    // A retry runs the whole method again, and a new failure fills this anew.
    failure_.clear();
    auto& ask = dialogs_.show(DialogScreen::NOTICE, "save_failed_dialog", "存档失败", text);
    ask.add_button("再试一次", [this] { back_to_title(); }, "retry");
    ask.add_button("不存了，返回标题", [this] { hooks_.show_title(); }, "yes");
    ask.add_safe_button("继续游戏", {}, "no");
}

void SaveFlow::pause_back_to_title() {
    if (!points_.day_running()) {
        back_to_title();
        return;
    }
    // a save never holds a day in progress; say so before the customers are gone
    auto& ask = dialogs_.show(DialogScreen::CONFIRM, "confirm_dialog", "",
                              "现在返回标题，今天已接待的顾客不会保存：\n下次继续时，从今天开门重新开始。");
    ask.add_button("返回标题", [this] { back_to_title(); }, "yes");
    ask.add_safe_button("继续营业", {}, "no");
}
