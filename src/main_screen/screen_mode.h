// The main screen's modes; each has its music, and the overlays that hold the day
// (shop, pause with help, debug) have one each.
#pragma once

enum class ScreenMode { TITLE, STORY, PLAY, SETTLE, UPGRADE, PAUSE, DEBUG, SHOP, EVENT };
