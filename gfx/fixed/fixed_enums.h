// The fixed-function enumerants the layer answers to, which the OpenGL ES 3
// headers do not define. Values as OpenGL 1.x defines them.
#pragma once

constexpr unsigned FixedQuads = 0x0007;
constexpr unsigned FixedModelview = 0x1700;
constexpr unsigned FixedProjection = 0x1701;
constexpr unsigned FixedTextureMatrix = 0x1702;
constexpr unsigned FixedStackOverflow = 0x0503;
constexpr unsigned FixedStackUnderflow = 0x0504;
constexpr unsigned FixedLighting = 0x0B50;
constexpr unsigned FixedLight0 = 0x4000;
constexpr unsigned FixedPosition = 0x1203;
constexpr unsigned FixedColorMaterial = 0x0B57;
constexpr unsigned FixedNormalize = 0x0BA1;
constexpr unsigned FixedMultisample = 0x809D;
constexpr unsigned FixedTexture2D = 0x0DE1;  // the same value as GL_TEXTURE_2D
constexpr unsigned FixedFlat = 0x1D00;
constexpr unsigned FixedSmooth = 0x1D01;
constexpr unsigned FixedPerspectiveCorrectionHint = 0x0C50;
constexpr unsigned FixedGenerateMipmap = 0x8191;
constexpr unsigned FixedGenerateMipmapHint = 0x8192;
constexpr unsigned FixedLuminance = 0x1909;
constexpr unsigned FixedRed = 0x1903;
constexpr unsigned FixedVertexArray = 0x8074;
constexpr unsigned FixedColorArray = 0x8076;
constexpr unsigned FixedTextureCoordArray = 0x8078;
