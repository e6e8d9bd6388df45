// What the main screen's suites may read of its state beyond its operations, and the
// few things they set to stage a case (the day's arrivals, the mode beneath an overlay).
#pragma once

#include "main_screen/main_screen.h"

class MainScreenProbe final {
public:
    explicit MainScreenProbe(MainScreen& m) : m_(m) {}

    DayFlow& flow() const { return m_.day_flow_; }
    const Record& day_start_save() const { return m_.save_points_.opening(); }
    bool day_settled() const { return m_.save_points_.settled(); }
    bool pending_end_day() const { return m_._pending_end_day; }
    bool catchup_running() const { return m_.story_.catching_up(); }
    bool no_save() const { return m_._no_save; }
    ScreenMode beneath() const { return m_.overlays_.beneath(); }
    void set_beneath(ScreenMode mode) const { m_.overlays_.set_beneath(mode); }

private:
    MainScreen& m_;
};
