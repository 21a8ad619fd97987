// The normalisation cube map: each texel holds the unit vector toward it,
// packed into RGB.
#include <cstdint>
#include <cstdlib>

#include "gfx/gl.h"
#include "gfx/procedural.h"
#include "gfx/vectors.h"

unsigned MakeNormalizationCubeMap(int size) {
  if (size < 1) return 0;
  const uint64_t bytes = static_cast<uint64_t>(size) * static_cast<uint64_t>(size) * 3u;
  if (bytes > SIZE_MAX) return 0;
  // One face at a time is built here and uploaded.
  uint8_t* face = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (!face) return 0;

  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) {
    std::free(face);
    return 0;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  glEnable(GL_TEXTURE_CUBE_MAP);

  // RGB rows of 3 x size bytes are packed; GL's default row alignment of 4
  // would read past the end of each face for sizes not a multiple of 4.
  GLint unpackAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  const float half = static_cast<float>(size * 0.5);
  for (int faceIndex = 0; faceIndex < 6; ++faceIndex) {
    uint8_t* out = face;
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        const float u = static_cast<float>(j + 0.5 - half);
        const float v = static_cast<float>(i + 0.5 - half);
        // The direction from the cube's centre through texel (j, i) of
        // the face, in the face order of GL's cube-map targets.
        float direction[3];
        switch (faceIndex) {
          case 0: direction[0] = half;  direction[1] = v;     direction[2] = -u;    break;
          case 1: direction[0] = -half; direction[1] = v;     direction[2] = u;     break;
          case 2: direction[0] = u;     direction[1] = -half; direction[2] = v;     break;
          case 3: direction[0] = u;     direction[1] = half;  direction[2] = -v;    break;
          case 4: direction[0] = u;     direction[1] = v;     direction[2] = half;  break;
          default: direction[0] = -u;   direction[1] = v;     direction[2] = -half; break;
        }
        PackDirection(direction);
        for (int k = 0; k < 3; ++k) *out++ = static_cast<uint8_t>(static_cast<int>(direction[k] * 255.0));
      }
    }
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceIndex, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 face);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  std::free(face);

  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glDisable(GL_TEXTURE_CUBE_MAP);
  return name;
}
