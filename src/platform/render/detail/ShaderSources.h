// The renderer's embedded GLSL ES 3.00 sources (without #version, which the compiler adds with
// the keyword defines). Keywords the renderer itself sets: SHADOWS, FOG_LINEAR, FOG_EXP.
#pragma once

namespace velmora::detail {

extern const char* const MESH_VERTEX_SHADER;
extern const char* const STANDARD_FRAGMENT_SHADER;
extern const char* const UNLIT_FRAGMENT_SHADER;
extern const char* const SKY_VERTEX_SHADER;
extern const char* const SKY_FRAGMENT_SHADER;
extern const char* const DEPTH_VERTEX_SHADER;
extern const char* const DEPTH_FRAGMENT_SHADER;
extern const char* const UI_VERTEX_SHADER;
extern const char* const UI_FRAGMENT_SHADER;

}  // namespace velmora::detail
