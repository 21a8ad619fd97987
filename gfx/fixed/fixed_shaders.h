// The one program the layer draws with: fixed-function vertex lighting and
// texture modulation written in GLSL ES 3.00.
#pragma once

// Vertex attribute locations, bound before linking.
enum : unsigned { AttribPosition = 0, AttribNormal = 1, AttribColor = 2, AttribTexCoord = 3 };

struct FixedUniforms {
  int modelview, projection, textureMatrix, normalMatrix;
  int lighting, lightPosition, materialAmbient, materialDiffuse, colorMaterial;
  int texturing, sampler, flatShading;
};

// Compiles and links the program; 0 with one line on stderr when the
// context refuses it.
unsigned BuildFixedProgram(FixedUniforms& uniforms);
