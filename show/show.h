// The show's entry points, driven by the shell's frame loop (or by a tool
// standing in for it). The executable that links the shell links the show.
#pragma once

// Builds the show's textures, render target, pieces and grain and starts the
// music player; non-zero on success. On failure the shell skips the frame
// loop.
int SetUpShow();
// Advances the show by dt seconds and ends with the quit test on KeyState.
void UpdateShow(float dt);
// Draws one frame into the window's framebuffer.
void RenderShow();
// After the GL context was lost and given back empty: makes the show's GL
// objects again as they were (the GL layer's own first, then the logo
// texture, the scene target, and the text pages and grain layers made so
// far) with the fixed GL state, and forgets what the scene target held. The
// music, the pieces and the show's place are left as they are: the next
// frame draws where the show stands.
void RemakeShowGraphics();
// Frees the show's two staging buffers; part of the exit sequence.
void ReleaseWorkBuffers();
