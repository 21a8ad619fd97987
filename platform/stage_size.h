// The stage: the 800 x 600 picture the intro draws, one unit per window pixel
// in the screen projection. The window's client area has this size; the SDL
// backend scales a framebuffer of this size into its drawable.
#pragma once

constexpr int StageWidth = 800;
constexpr int StageHeight = 600;
