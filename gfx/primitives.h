// Immediate-mode quads and lines the show's layers are drawn with. Each keeps
// the current matrix with its own push and pop.
#pragma once

// A textured quad centred on (x, y) at z = -1, scaled and turned by `angle`
// degrees about z. With flip != 0 (TextureUnmirrored) texture t = offset lies
// on the quad's -height/2 edge; flip = 0 (TextureMirrored) mirrors the texture
// vertically. `offset` shifts both texture coordinates. Leaves `texture` bound
// with both its filters set to `filter`, GL_TEXTURE_2D disabled and the
// normal (0, 0, 1).
enum : int { TextureMirrored = 0, TextureUnmirrored = 1 };
// The angle, scale and offset of a quad drawn as it stands.
constexpr float Unturned = 0.0f;
constexpr float UnitScale = 1.0f;
constexpr float NoTextureOffset = 0.0f;
void DrawTexturedQuad(float x, float y, float width, float height, float angle, int texture, float scale, int flip,
                      int filter, float offset);

// A coloured quad with its corner at (x, y, z), spanning width x height.
// Textured only if the caller left GL_TEXTURE_2D on. Leaves the depth test
// off, the colour set and the normal (0, 0, 1).
void DrawColorQuad(float x, float y, float z, float red, float green, float blue, float alpha, float width,
                   float height);

// As DrawColorQuad, with sizes in thousandths and the texture rectangle
// (s0, t0)-(s1, t1).
void DrawColorQuadUV(float x, float y, float z, float red, float green, float blue, float alpha, float width,
                     float height, float s0, float t0, float s1, float t1);

// A grey line across the stage, x = 0 to StageWidth, at row y, z = -1, without multisampling.
// Leaves the depth test off, GL_MULTISAMPLE on and the colour set.
void DrawScanLine(float grey, float y);
