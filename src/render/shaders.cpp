/*
 * Holds the GLSL sources as raw strings, in pairs of a vertex and a fragment stage that must agree
 * on the names and types of what passes between them. The attribute locations are a contract with
 * the vertex buffers, and the uniform names one with the code that looks them up. Meshes and
 * coloured geometry work in world space and share one fog curve; the backdrop and the UI produce
 * clip positions without a camera matrix.
 */
#include "render/shaders.hpp"

namespace Shaders {
// The world position is passed on because fog, sky direction, water and tile pattern are all
// worked out from it per pixel. The normal leaves at whatever length the matrix gives it; the
// fragment stage normalises it, which interpolation across a triangle would make necessary anyway.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// The sky branch returns first and takes no fog, and it reads uEmission as the horizon colour
// instead of a glow. Elsewhere Glow wraps Fog, so a full glow covers the fog; swapping them would
// fade flashing pieces with distance. Fog is squared and capped at 85%: with a range of 30 to 90,
// a distance of 60 gives f = 0.5 and a mix of 0.2125. Shoulder maps 1.0 to 0.925 and approaches 1.
// Waves only tint and shade the water, no vertex moves; the heights sum to at most 0.278, so foam,
// starting at 0.16, needs several crests together.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec4 uEmission;      // glow: the surface turns toward rgb by a; for sky shading the horizon colour
uniform int uShading;        // 0 lit, 1 unlit, 2 water, 3 sky
uniform vec3 uToLight;       // unit vector toward the sun
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;      // start, end
uniform vec3 uEye;
uniform float uTime;
uniform int uPattern;        // 1: the plate's faint tiles, so motion over it reads
out vec4 outColor;

// Checkerboard of unit tiles, filtered so it fades out instead of shimmering far away.
float Tiles(vec2 p) {
  vec2 w = fwidth(p) + 1e-4;
  vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
  return 0.5 - 0.5 * i.x * i.y;
}

// Soft shoulder: highlights roll off toward white instead of clipping flat.
vec3 Shoulder(vec3 c) {
  vec3 over = max(c - 0.85, 0.0);
  return min(c, 0.85) + over / (1.0 + over / 0.15);
}

// A glowing surface (a flashing piece) shows its glow colour whatever its own colour,
// and through the fog.
// `shade` keeps the sunlit and the shaded sides of a glowing body apart.
vec3 Glow(vec3 c, float shade) { return mix(c, uEmission.rgb * shade, clamp(uEmission.a, 0.0, 1.0)); }

vec3 Fog(vec3 c, float dist) {
  float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  return mix(c, uFogColor, f * f * 0.85);
}

// Height and slope of a few travelling waves: the big ones swell, the small ones ripple.
vec3 Waves(vec2 p, float t) {
  vec4 ws[6] = vec4[6](vec4(0.8, 0.6, 0.9, 1.2), vec4(-0.5, 0.85, 1.3, 1.6), vec4(0.2, -0.98, 2.1, 2.2),
                       vec4(-0.9, -0.3, 3.2, 2.8), vec4(0.6, -0.7, 4.9, 3.5), vec4(-0.2, 0.95, 7.1, 4.3));
  float amp[6] = float[6](0.10, 0.07, 0.045, 0.03, 0.02, 0.013);
  vec3 r = vec3(0.0);  // height, slope x, slope z
  for (int i = 0; i < 6; ++i) {
    vec2 d = normalize(ws[i].xy);
    float phase = dot(d, p) * ws[i].z + t * ws[i].w;
    r.x += amp[i] * sin(phase);
    r.yz += amp[i] * ws[i].z * d * cos(phase);
  }
  return r;
}

void main() {
  vec3 toEye = uEye - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  vec3 n = normalize(vNormal);
  if (dot(n, v) < 0.0) n = -n;  // both sides of thin surfaces are lit as seen

  if (uShading == 3) {
    // Zenith colour overhead, horizon colour (the emission, when given) toward the horizon
    // and below it.
    vec3 horizon = uEmission.a > 0.0 ? uEmission.rgb : mix(uColor.rgb, vec3(1.0), 0.45);
    float up = normalize(vWorld - uEye).y;
    vec3 sky = mix(horizon, uColor.rgb, smoothstep(0.02, 0.65, up));
    sky = mix(sky, horizon * 0.92, smoothstep(0.0, -0.5, up) * 0.5);
    outColor = vec4(sky, uColor.a);
    return;
  }
  if (uShading == 1) {
    outColor = vec4(Glow(Fog(uColor.rgb, dist), 1.0), uColor.a);
    return;
  }
  if (uShading == 2) {
    vec3 w = Waves(vWorld.xz, uTime);
    vec3 wn = normalize(vec3(-w.y, 1.0, -w.z));
    float facing = clamp(dot(wn, v), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 4.0);
    vec3 deep = uColor.rgb * 0.7;
    vec3 shallow = min(uColor.rgb * 1.2 + vec3(0.03, 0.06, 0.07), vec3(1.0));
    vec3 c = mix(deep, shallow, 0.3 + 0.45 * smoothstep(-0.18, 0.18, w.x));
    c = mix(c, uFogColor, fresnel * 0.4);
    // Foam on the highest crests, sun glints on the slopes that mirror it.
    c += vec3(0.9, 0.95, 1.0) * smoothstep(0.16, 0.26, w.x) * 0.12;
    vec3 hv = normalize(uToLight + v);
    c += uLightColor * pow(max(dot(wn, hv), 0.0), 120.0) * 0.9;
    outColor = vec4(Glow(Fog(Shoulder(c), dist), 1.0), uColor.a);
    return;
  }
  float lambert = max(dot(n, uToLight), 0.0);
  // A little sky light from above and bounce from below keep shaded sides readable.
  float hemi = 0.5 + 0.5 * n.y;
  // Balanced so a surface facing the sun shows about its own colour.
  vec3 light = uAmbient * mix(0.55, 0.8, hemi) + uLightColor * (lambert * 0.74);
  vec3 h = normalize(uToLight + v);
  float highlight = pow(max(dot(n, h), 0.0), 60.0) * 0.05;
  vec3 albedo = uColor.rgb;
  if (uPattern == 1) albedo *= mix(1.0, 0.972, Tiles(vWorld.xz));
  vec3 c = albedo * light + uLightColor * highlight;
  float shade = clamp(dot(light, vec3(0.3333)), 0.55, 1.05);
  outColor = vec4(Glow(Fog(Shoulder(c), dist), shade), uColor.a);
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), a triangle
// whose visible part is the whole screen. vHeight reaches 2 at the last corner but runs from 0 to
// 1 between the bottom and top screen edges. z equal to w puts the backdrop on the far plane.
const char* const kBackdropVertex = R"(#version 300 es
out float vHeight;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// smoothstep flattens the gradient near both edges, so a quarter of the way up the mix holds about
// 16% of uTop, not 25%.
const char* const kBackdropFragment = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 outColor;
void main() { outColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

// Positions come in world space already, with colour per vertex, so shapes from many objects can
// share one draw without a model matrix. vWorld is kept for the fog.
const char* const kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;   // -1..1 across a disc or particle, 0 for ribbons
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound set, alpha holds up to 0.55 of the radius, is halved at 0.775 and reaches zero at 1,
// which cuts the corners off a square. Discarded pixels write neither colour nor depth. The fog
// formula has to match the one in the mesh shader, or ribbons and shadows would stand out from the
// surfaces around them; it changes the colour and leaves alpha alone.
const char* const kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vCorner;
in vec3 vWorld;
uniform int uRound;          // 1: fade out toward the rim of the unit disc
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
  float a = vColor.a;
  if (uRound == 1) {
    float r = length(vCorner);
    a *= 1.0 - smoothstep(0.55, 1.0, r);
    if (a <= 0.002) discard;
  }
  float f = clamp((length(uEye - vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  outColor = vec4(mix(vColor.rgb, uFogColor, f * f * 0.85), a);
}
)";

// Maps pixels to clip space and turns y over: on a 540 x 960 screen, pixel (270, 240) lands at (0,
// 0.5). The parameters pass through interpolation, so the vertices of a triangle must carry equal
// values for the fragment stage to read them intact.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // pixels, y down
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Adding 0.5 before the cast rounds the mode, so an interpolated 2.9999 still selects 3. Mode 0
// matches no branch and stays fully covered. Rectangles and rings turn a distance in pixels into
// coverage, half at the exact edge, which gives a soft border one pixel wide. A ring of outer
// radius 10 and thickness 2 is solid from 8.5 to 9.5 and gone at 7.5 and 10.5. Glyphs take the
// width of their edge from fwidth, so it stays about as soft on screen at different text sizes.
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;   // x: mode; the rest depends on it
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
  int mode = int(vParams.x + 0.5);
  float a = 1.0;
  if (mode == 1) {
    // Rounded rectangle: vUv is the pixel offset from the centre, y/z the half size, w the radius.
    vec2 q = abs(vUv) - (vParams.yz - vec2(vParams.w));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
    a = clamp(0.5 - d, 0.0, 1.0);
  } else if (mode == 2 || mode == 4) {
    // Distance-field glyph; mode 4 draws its outline, vParams.y wide in field units.
    float d = texture(uAtlas, vUv).r;
    float edge = mode == 4 ? 0.5 - vParams.y : 0.5;
    float w = max(fwidth(d), 1e-3) * 0.75;
    a = smoothstep(edge - w, edge + w, d);
  } else if (mode == 3) {
    // Ring: vUv from the centre, y the outer radius, z the thickness.
    float r = length(vUv);
    a = clamp(0.5 - abs(r - (vParams.y - vParams.z * 0.5)) + vParams.z * 0.5, 0.0, 1.0);
  }
  a *= vColor.a;
  if (a <= 0.002) discard;
  outColor = vec4(vColor.rgb, a);
}
)";
}  // namespace Shaders
