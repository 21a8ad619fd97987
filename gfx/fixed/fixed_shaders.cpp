#include "gfx/fixed/fixed_shaders.h"

#include "gfx/fixed/fixed_state.h"

#include <cstdio>

// Lighting follows GL's equation for one light with no specular part: the
// scene ambient (0.2) times the material ambient, plus the diffuse term
// max(N.L, 0) times the material diffuse; the light's own ambient is zero
// and its diffuse white. Normals are always normalised. The lit or plain
// colour travels both smooth and flat; the fragment takes the one the shade
// model asks for, and the flat one comes from each primitive's last vertex,
// as in GL.
static const char* const VertexSource = R"(#version 300 es
uniform mat4 modelview;
uniform mat4 projection;
uniform mat4 textureMatrix;
uniform mat3 normalMatrix;
uniform bool lighting;
uniform bool colorMaterial;
uniform vec4 lightPosition;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
layout(location = 0) in vec4 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 texCoord;
out vec4 smoothColor;
flat out vec4 flatColor;
out vec4 texturePoint;
void main() {
  vec4 eye = modelview * position;
  gl_Position = projection * eye;
  texturePoint = textureMatrix * texCoord;
  vec4 shaded = color;
  if (lighting) {
    vec4 ambient = colorMaterial ? color : materialAmbient;
    vec4 diffuse = colorMaterial ? color : materialDiffuse;
    vec3 n = normalize(normalMatrix * normal);
    vec3 toLight = lightPosition.w != 0.0
        ? lightPosition.xyz / lightPosition.w - eye.xyz / eye.w
        : lightPosition.xyz;
    float facing = max(dot(n, normalize(toLight)), 0.0);
    shaded = vec4(clamp(0.2 * ambient.rgb + facing * diffuse.rgb, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
  }
  smoothColor = shaded;
  flatColor = shaded;
}
)";

static const char* const FragmentSource = R"(#version 300 es
precision highp float;
uniform bool texturing;
uniform bool flatShading;
uniform sampler2D sampler;
in vec4 smoothColor;
flat in vec4 flatColor;
in vec4 texturePoint;
out vec4 fragment;
void main() {
  vec4 c = flatShading ? flatColor : smoothColor;
  if (texturing) c *= texture(sampler, texturePoint.xy / texturePoint.w);
  fragment = c;
}
)";

static GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  if (shader == 0) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

unsigned StartFixedProgram() {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentSource);
  GLuint program = 0;
  if (vertex && fragment) program = glCreateProgram();
  if (program) {
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
  }
  // Attached shaders live on until their program goes.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program;
}

int FinishFixedProgram(unsigned program, FixedUniforms& uniforms) {
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = "";
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
      GLint compiled = 0;
      glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
      if (compiled) continue;
      glGetShaderInfoLog(shaders[i], sizeof log, nullptr, log);
      std::fprintf(stderr, "gl layer: a shader does not compile: %s\n", log);
      return 0;
    }
    std::fprintf(stderr, "gl layer: the program does not link\n");
    return 0;
  }
  uniforms.modelview = glGetUniformLocation(program, "modelview");
  uniforms.projection = glGetUniformLocation(program, "projection");
  uniforms.textureMatrix = glGetUniformLocation(program, "textureMatrix");
  uniforms.normalMatrix = glGetUniformLocation(program, "normalMatrix");
  uniforms.lighting = glGetUniformLocation(program, "lighting");
  uniforms.lightPosition = glGetUniformLocation(program, "lightPosition");
  uniforms.materialAmbient = glGetUniformLocation(program, "materialAmbient");
  uniforms.materialDiffuse = glGetUniformLocation(program, "materialDiffuse");
  uniforms.colorMaterial = glGetUniformLocation(program, "colorMaterial");
  uniforms.texturing = glGetUniformLocation(program, "texturing");
  uniforms.sampler = glGetUniformLocation(program, "sampler");
  uniforms.flatShading = glGetUniformLocation(program, "flatShading");
  return 1;
}
