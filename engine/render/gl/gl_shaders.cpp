/*
 * Holds the GLSL for three vertex and fragment pairs: the lit scene, the depth-only shadow pass
 * and the sky. The scene vertex stage works out world and light-space positions from the instance
 * matrix and picks uvs by the rounded number in aEmission.w; its fragment stage samples the map
 * that the shadow pair filled using the same uLightVP. Dividing the normal by the squared column
 * lengths corrects uneven scale: at scale (2, 1, 1) an x normal becomes 2 / 4 = 0.5 and is
 * normalised later. Attribute locations and uniform names must agree with the renderer that sets
 * them.
 */
#include "engine/render/gl/gl_shaders.h"

namespace cb::gl {

// Attributes 0-2 are the mesh's; 3-9 the instance's (matrix columns, colour,
// emission with the texture mapping in w, texture scale and offset).
const char* const kSceneVertex = R"(
layout(location=0) in vec3 aPos; layout(location=1) in vec3 aNrm; layout(location=2) in vec2 aUV;
layout(location=3) in vec4 m0; layout(location=4) in vec4 m1; layout(location=5) in vec4 m2; layout(location=6) in vec4 m3;
layout(location=7) in vec4 aColor; layout(location=8) in vec4 aEmission; layout(location=9) in vec4 aUVXform;
uniform mat4 uViewProj; uniform mat4 uLightVP; uniform vec3 uEye;
out vec3 vNrm; out vec4 vColor; out vec3 vEmission; out vec4 vLightPos; out vec3 vWorld; out vec2 vUV;
void main() {
    mat4 model = mat4(m0, m1, m2, m3);
    vec4 wp = model * vec4(aPos, 1.0);
    // Boxes are scaled unevenly; the inverse transpose keeps their normals square to the faces.
    vec3 sx = vec3(dot(m0.xyz, m0.xyz), dot(m1.xyz, m1.xyz), dot(m2.xyz, m2.xyz));
    vNrm = mat3(model) * (aNrm / max(sx, vec3(1e-8)));
    vColor = aColor; vEmission = aEmission.xyz;
    vLightPos = uLightVP * wp; vWorld = wp.xyz;
    vec2 base = aUV;
    int mapping = int(aEmission.w + 0.5);
    if (mapping == 1) base = aPos.xz + 0.5;
    else if (mapping == 2) base = aPos.zx + 0.5;
    else if (mapping >= 3) {
        vec3 n = abs(aNrm);
        base = n.y > 0.5 ? wp.xz : (n.x > 0.5 ? wp.zy : wp.xy);
    }
    vUV = base * aUVXform.xy + aUVXform.zw;
    if (mapping == 4 && abs(aNrm.y) > 0.5) vUV = vec2(0.04, 0.04);
    gl_Position = uViewProj * wp;
})";

// Unlit colour skips sun and shadow but still gets emission and fog. The shadow is the mean of
// four comparisons one texel off diagonally, so two lit out of four give 0.5; points outside the
// map count as lit. The bias of 0.0015 on a 0 to 1 depth is about 0.9 units over the light's
// 599-unit range, and it limits surfaces shadowing themselves. With fog from 100 to 200, a point
// 150 away is half fog; the minimum of 1.0 prevents a division by zero when both ends meet.
const char* const kSceneFragment = R"(
in vec3 vNrm; in vec4 vColor; in vec3 vEmission; in vec4 vLightPos; in vec3 vWorld; in vec2 vUV;
uniform vec3 uEye; uniform vec3 uSunDir; uniform vec3 uSunColor; uniform vec3 uAmbient; uniform vec3 uFogColor; uniform vec2 uFog;
uniform highp sampler2DShadow uShadow; uniform int uUseShadow; uniform float uShadowTexel;
uniform sampler2D uTex; uniform int uUseTex; uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uUseTex != 0) base *= texture(uTex, vUV);
    vec3 c;
    if (uUnlit != 0) {
        c = base.rgb;
    } else {
        vec3 n = normalize(vNrm);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -uSunDir), 0.0);
        float sh = 1.0;
        if (uUseShadow != 0 && ndl > 0.0) {
            vec3 lp = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
            if (lp.x > 0.0 && lp.x < 1.0 && lp.y > 0.0 && lp.y < 1.0 && lp.z < 1.0) {
                float bias = 0.0015;
                sh = 0.0;
                for (int y = -1; y <= 1; y += 2) for (int x = -1; x <= 1; x += 2)
                    sh += texture(uShadow, vec3(lp.xy + vec2(x, y) * uShadowTexel, lp.z - bias));
                sh *= 0.25;
            }
        }
        c = base.rgb * (uAmbient + uSunColor * ndl * sh);
    }
    c += vEmission;
    // Per pixel: a 600 m ground face has its corners far away even under the camera.
    float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog), base.a);
})";

// Uses the scene stage's locations for position and matrix, so the same vertex arrays serve both
// passes.
const char* const kShadowVertex = R"(
layout(location=0) in vec3 aPos;
layout(location=3) in vec4 m0; layout(location=4) in vec4 m1; layout(location=5) in vec4 m2; layout(location=6) in vec4 m3;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * mat4(m0, m1, m2, m3) * vec4(aPos, 1.0); })";

// The colour goes nowhere, as the shadow framebuffer has only depth.
const char* const kShadowFragment = R"(
out vec4 fragColor; void main() { fragColor = vec4(1.0); })";

// The sky: a sphere round the eye at the far plane, shaded by direction,
// with clouds that turn with the material's _Rotation.
const char* const kSkyVertex = R"(
layout(location=0) in vec3 aPos;
uniform mat4 uViewProj; uniform vec3 uEye; uniform float uRadius;
out vec3 vDir;
void main() {
    vDir = aPos;
    vec4 p = uViewProj * vec4(uEye + normalize(aPos) * uRadius, 1.0);
    gl_Position = p.xyww;
})";

// h gives a repeatable pseudo-random value for a grid point and n blends the four around p, which
// makes the clouds. Adding 0.25 to r.y keeps the division bounded near the horizon, and clouds
// fade in between heights 0.02 and 0.2. The tint is doubled, so 0.5 leaves the colours unchanged.
const char* const kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uFogColor; uniform vec4 uTint; uniform float uRotation;
out vec4 fragColor;
float h(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float n(vec2 p) {
    vec2 i = floor(p), f = fract(p); f = f * f * (3.0 - 2.0 * f);
    return mix(mix(h(i), h(i + vec2(1, 0)), f.x), mix(h(i + vec2(0, 1)), h(i + vec2(1, 1)), f.x), f.y);
}
void main() {
    vec3 d = normalize(vDir);
    float a = radians(uRotation);
    vec3 r = vec3(cos(a) * d.x - sin(a) * d.z, d.y, sin(a) * d.x + cos(a) * d.z);
    vec3 zenith = vec3(0.22, 0.45, 0.82), horizon = uFogColor;
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(horizon, zenith, pow(up, 0.6));
    if (d.y > 0.02) {
        vec2 q = r.xz / (r.y + 0.25) * 2.5;
        float cl = n(q) * 0.6 + n(q * 2.3) * 0.4;
        c = mix(c, vec3(0.97), smoothstep(0.55, 0.8, cl) * smoothstep(0.02, 0.2, d.y) * 0.85);
    }
    if (d.y < 0.0) c = mix(horizon, horizon * 0.8, clamp(-d.y * 4.0, 0.0, 1.0));
    fragColor = vec4(c * (uTint.rgb * 2.0), 1.0);
})";

}  // namespace cb::gl
