#pragma once
// The renderer's shader sources, written once for OpenGL ES 3.0 and OpenGL
// 3.3 core: the back end puts the right #version line in front.
namespace cb::gl {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace cb::gl
