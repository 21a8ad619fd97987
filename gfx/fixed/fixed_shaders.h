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

// Asks the context to compile and link the program, without waiting for it:
// the context may work on it while the program goes on with its set-up.
// 0 when the context makes no program.
unsigned StartFixedProgram();
// Waits for the program: 1 with its uniforms' locations once it has linked;
// 0 with one line on stderr when the context refused it.
int FinishFixedProgram(unsigned program, FixedUniforms& uniforms);
