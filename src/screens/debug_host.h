#pragma once

// The owner above the pause screen that can open the debug panel. Screens never
// know the main screen itself; the pause screen finds this with find_ancestor.
class DebugHost {
public:
    virtual ~DebugHost() = default;
    virtual void _close_pause() = 0;
    virtual void _toggle_debug() = 0;
};
