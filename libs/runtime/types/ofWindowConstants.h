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

// The pointer's shape over a window; a shape the platform lacks shows the arrow.
enum ofMouseCursor : int {
    OF_MOUSE_CURSOR_ARROW = 0,
    OF_MOUSE_CURSOR_TEXT = 1,
    OF_MOUSE_CURSOR_HAND = 2,
    OF_MOUSE_CURSOR_CROSSHAIR = 3,
    OF_MOUSE_CURSOR_RESIZE_HORIZONTAL = 4,
    OF_MOUSE_CURSOR_RESIZE_VERTICAL = 5,
    OF_MOUSE_CURSOR_RESIZE_ALL = 6,
    OF_MOUSE_CURSOR_NOT_ALLOWED = 7
};
