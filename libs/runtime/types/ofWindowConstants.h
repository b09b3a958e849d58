#pragma once

// Window enumerations that the renderer interface and the window settings
// both need, kept apart so neither has to include the other.

enum ofWindowMode : int { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

// The window starts at OF_ORIENTATION_DEFAULT (1).
enum ofOrientation : int {
    OF_ORIENTATION_DEFAULT = 1,
    OF_ORIENTATION_180 = 2,
    OF_ORIENTATION_90_LEFT = 3,
    OF_ORIENTATION_90_RIGHT = 4
};
