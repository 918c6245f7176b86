#pragma once
// GLSL sources of the GL backend (internal to it).
#include <string>

namespace platform::render::glsl {

// The modes of the mesh, blit and interface shaders. Every source is compiled with these as
// defines (MESH_LIT, ..., UI_TEXT) made from the values here, so both sides use the names. Each
// mode is a program of its own, chosen by MESH_MODE, BLIT_MODE or UI_MODE (and the mesh's by
// SHADOW_RADIUS: -1 no shadows, 0 hard, 1 soft, and MESH_TEXTURED: 0 for a plain colour): a
// software renderer runs every side of a branch on a uniform for every pixel, so one program for
// all modes paid for all of them.
enum class MeshMode { Lit = 0, Unlit = 1, LitBlended = 2, SeeThrough = 3 };
enum class BlitMode { Copy = 0, Grey = 1 };
// Interface triangles: the vertex colour alone, times an image, or a distance-field font's edge.
enum class UiMode { Colour = 0, Image = 1, Text = 2 };
std::string modeDefines();
std::string meshDefines(MeshMode mode, int shadowRadius, bool textured);
std::string blitDefines(BlitMode mode);
std::string uiDefines(UiMode mode);

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec3 vWorld;
out vec2 vUv;
out vec3 vShadow;  // where the point falls in the shadow map, and its depth there
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    // The light's view is orthographic (w stays 1), so the map's coordinates interpolate linearly
    // and need no work per pixel.
    vec4 shadow = uShadowViewProjection * world;
    vShadow = shadow.xyz / shadow.w * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
})";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec3 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2D uShadowMap;
uniform float uShadowStrength;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uRimColor;
uniform float uRimPower;
uniform float uRimIntensity;
out vec4 oColor;

float litFraction(vec3 n) {
#if SHADOW_RADIUS < 0
    return 1.0;
#else
    vec3 p = vShadow;
    if (p.z > 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    float depth = p.z - mix(0.004, 0.0015, clamp(dot(n, -uLightDirection), 0.0, 1.0));
#if SHADOW_RADIUS == 0
    return depth > texture(uShadowMap, p.xy).r ? 0.0 : 1.0;
#else
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0, taps = 0.0;
    for (int x = -SHADOW_RADIUS; x <= SHADOW_RADIUS; ++x)
        for (int y = -SHADOW_RADIUS; y <= SHADOW_RADIUS; ++y) {
            lit += depth > texture(uShadowMap, p.xy + vec2(x, y) * texel * 1.5).r ? 0.0 : 1.0;
            taps += 1.0;
        }
    return lit / taps;
#endif
#endif
}

void main() {
#if MESH_TEXTURED
    vec4 base = uColor * texture(uTexture, vUv);
#else
    vec4 base = uColor;
#endif
    // Face normals from the surface itself: flat shading whatever the mesh's normals are.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uEye - vWorld;  // its length does not change the side it is on
    if (dot(n, toEye) < 0.0) n = -n;
#if MESH_MODE == MESH_UNLIT
    oColor = base;
#elif MESH_MODE == MESH_SEE_THROUGH
    float rim = pow(1.0 - clamp(dot(n, normalize(toEye)), 0.0, 1.0), uRimPower) * uRimIntensity;
    oColor = vec4(base.rgb + uRimColor.rgb * rim, clamp(base.a + rim * uRimColor.a, 0.0, 1.0));
#else
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float lit = mix(1.0, litFraction(n), uShadowStrength);
    oColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse * lit), base.a);
#endif
})";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uShadowViewProjection;
void main() { gl_Position = uShadowViewProjection * aModel * vec4(aPosition, 1.0); })";

inline constexpr const char* kEmptyFragment = R"(#version 330 core
void main() {})";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 eye = uView * vec4(aPositionSize.xyz, 1.0);
    eye.xy += aCorner * aPositionSize.w;
    gl_Position = uProjection * eye;
    vUv = aCorner + 0.5;
    vColor = aColor;
})";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vUv - 0.5) * 2.0);
    oColor = vec4(vColor.rgb * uColor.rgb, vColor.a * uColor.a * edge);
    if (oColor.a < 0.004) discard;
})";

inline constexpr const char* kTrailVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
})";

inline constexpr const char* kTrailFragment = R"(#version 330 core
in vec4 vColor;
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = vColor * uColor; })";

// A triangle that covers the screen, made from the vertex index alone.
inline constexpr const char* kBlitVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

// Grey mode: grey by "_Amount", tinted by the colour.
inline constexpr const char* kBlitFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform float uAmount;
uniform vec4 uColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uImage, vUv);
#if BLIT_MODE == BLIT_GREY
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, vec3(grey), uAmount) * uColor.rgb;
#endif
    oColor = vec4(c.rgb, 1.0);
})";

inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
})";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
#if UI_MODE == UI_COLOUR
    oColor = vColor;
#elif UI_MODE == UI_IMAGE
    oColor = texture(uTexture, vUv) * vColor;
#else
    float edge = texture(uTexture, vUv).a;
    float w = max(fwidth(edge), 1e-4);
    oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, edge));
#endif
})";

}  // namespace platform::render::glsl
