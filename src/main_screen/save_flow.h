// The save points' writes and what the player is told when one fails: the failure
// remembered until the next good write, the dialog after a save point, and the
// questions before leaving a day for the title.
#pragma once

#include <functional>
#include <string>

#include "game/records.h"
#include "main_screen/screen_mode.h"

class Dialogs;
class SavePoints;
struct Services;

class SaveFlow final {
public:
    struct Hooks {
        std::function<ScreenMode()> mode;
        std::function<void()> show_title;
    };
    // `no_save` is the screen's switch: while it is set nothing is written.
    SaveFlow(Services& services, Dialogs& dialogs, SavePoints& points, const bool& no_save, Hooks hooks)
        : services_(services), dialogs_(dialogs), points_(points), no_save_(no_save), hooks_(std::move(hooks)) {}

    // One save point's write: a failure is remembered for tell_failure.
    bool write(const Record& doc);
    // After the day opening, the day closing and the return to the title: a dialog
    // naming the save folder and the reason when the save point failed.
    void tell_failure();
    // The same write on the save's own thread, so the frame asking waits for no disk.
    // `tell`: a failure is told once the write is done (the day opening and closing);
    // otherwise it is only remembered, for the next save point that tells.
    void write_behind(const Record& doc, bool tell, std::function<void()> then = {});
    void save_now();
    void save_boundary();
    Record boundary_doc() const;
    // A background write that finished: told like any save point's.
    void finish_background();
    void save_quit_safe();
    void back_to_title();
    // The pause's "存档并返回标题": in a running day it first says what is not kept.
    void pause_back_to_title();

private:
    std::string save_dir() const;
    // The outcome of the write on the save's thread, once it is done (waited for when
    // `wait`): remembered, and told when that write was one that tells.
    void _collect(bool wait);
    // A write's outcome kept for tell_failure; true when it went well.
    bool _remember(bool written);

    Services& services_;
    Dialogs& dialogs_;
    SavePoints& points_;
    const bool& no_save_;
    Hooks hooks_;
    // Why the last save point failed, "" once one succeeds again.
    std::string failure_;
    bool tell_behind_ = false;   // whether the write on the save's thread is one that tells
};
