// The show's entry points, driven by the shell's frame loop (or by a tool
// standing in for it). The executable that links the shell links the show.
#pragma once

// Builds the show's textures, render target, pieces and grain and starts the
// music player; non-zero on success. On failure the shell skips the frame
// loop.
int SetUpShow();
// Advances the show by dt seconds and ends with the quit test on KeyState.
// The frame loop and the tools advance it by ShowStep (show/show_clock.h).
void UpdateShow(float dt);
// Draws one frame into the window's framebuffer: the state `between` of the
// way from the update before the newest (0) to the newest (1). At 1, and
// across an update that rebuilt the pieces, changed the phase or the page,
// it draws the newest update exactly.
void RenderShow(float between);
// After the GL context was lost and given back empty: makes the show's GL
// objects again as they were (the GL layer's own first, then the logo
// texture, the scene target, and the text pages and grain layers made so
// far) with the fixed GL state, and forgets what the scene target held. The
// music, the pieces and the show's place are left as they are: the next
// frame draws where the show stands.
void RemakeShowGraphics();
// Frees the show's two staging buffers; part of the exit sequence.
void ReleaseWorkBuffers();
