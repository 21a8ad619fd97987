// The screen projection: y-down orthographic coordinates, one unit per
// window pixel for the 800 x 600 stage (platform/stage_size.h).
#pragma once

// Saves both matrices and sets identity modelview and an orthographic
// projection from (0, 0) top-left to (width, height) bottom-right, near 0.1,
// far 100. Leaves GL_PROJECTION current, so drawing in between transforms
// the projection matrix (the stack must hold three entries).
void PushScreenOrtho(double width, double height);

// Restores both matrices; GL_MODELVIEW is current afterwards.
void PopScreenOrtho();
