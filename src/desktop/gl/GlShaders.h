/*
 * Holds the GLSL for drawing meshes, particles, the UI and the scene's copy to the screen, with
 * the attribute locations and mode numbers the C++ side shares with it. The sources carry no
 * version line, and the mesh pair also needs MESH_MODE defined ahead of it, so none is complete as
 * it stands. Each vertex source hands its outputs to the fragment source by name, so both must
 * change together. The layout locations are plain numbers in the text, and nothing ties them to
 * the constants but care.
 */
#pragma once

namespace Desktop::GlShaders {

// Vertex inputs shared by the mesh programs; the world matrix and colour come per instance, so a
// board of tiles that share a mesh and a look is one draw.
inline constexpr int POSITION = 0;
inline constexpr int NORMAL = 1;
inline constexpr int UV = 2;
inline constexpr int EDGE = 3;
inline constexpr int INSTANCE_WORLD = 4;  // four columns: 4..7
// The matrix takes locations 4 to 7, so 8 is the first one free after it.
inline constexpr int INSTANCE_COLOR = 8;

// The shading modes of the mesh program, matching Engine::ShadingKind. Each mode is its own build
// of the program (MESH_MODE defined ahead of the source), so the software rasteriser runs only the
// mode's own code for every pixel.
inline constexpr int MODE_UNLIT = 0;
inline constexpr int MODE_LIT = 1;
// The fragment source tests for modes 0, 3 and 1 and returns from each; translucent is what
// remains at its end.
inline constexpr int MODE_TRANSLUCENT = 2;
inline constexpr int MODE_WATER = 3;
// Sizes the program array and ends the build loop. Modes also index that array, so they must run
// from 0 without gaps.
inline constexpr int MODE_COUNT = 4;

// Rebuilds the instance matrix from its four columns and passes world-space values on. Water is
// raised by its world x and z, so neighbouring pieces move together, by at most 0.045 + 0.030 =
// 0.075. The normal is not unit length here, as the fragment stage normalises it, and it ignores
// the swell, because the water branch works out its own. A scale of zero on an axis would leave
// the matrix without an inverse.
inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aEdge;
layout(location = 4) in vec4 iWorld0;
layout(location = 5) in vec4 iWorld1;
layout(location = 6) in vec4 iWorld2;
layout(location = 7) in vec4 iWorld3;
layout(location = 8) in vec4 iColor;

uniform mat4 uViewProjection;
uniform float uTime;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vEdge;
out vec4 vColor;

// Long swells over the water; small enough that the tiles above never dip into it.
float Swell(vec2 p, float t) {
    return 0.045 * sin(dot(p, vec2(0.8, 0.6)) * 1.3 + t * 1.1) +
           0.030 * sin(dot(p, vec2(-0.5, 0.9)) * 2.1 + t * 1.7);
}

void main() {
    mat4 world = mat4(iWorld0, iWorld1, iWorld2, iWorld3);
    vec4 position = world * vec4(aPosition, 1.0);
    // Normals go through the inverse transpose, so non-uniform scale keeps them upright.
    mat3 normalMatrix = transpose(inverse(mat3(world)));
    vec3 normal = normalMatrix * aNormal;
    if (MESH_MODE == 3) {
        position.y += Swell(position.xz, uTime);
    }
    vWorld = position.xyz;
    vNormal = normal;
    vUv = aUv;
    vEdge = aEdge;
    vColor = iColor;
    gl_Position = uViewProjection * position;
}
)";

// Shades by mode. The first two ripples in WaveSlope repeat the amplitudes, directions,
// wavenumbers and speeds of Swell in the vertex source, so the light fits the moving surface only
// while both agree. Keep fades a ripple: wavenumber 13 is whole at a footprint of 0.04, has 1.6 -
// 1.3 = 0.3 left at 0.1, and is gone from about 0.123. EdgeDistance floors its divisor so that a
// constant vEdge does not divide by zero. The water's fresnel runs from 0.04 seen head-on to 1 at
// a grazing angle.
inline constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vEdge;
in vec4 vColor;

uniform float uTime;
uniform float uRim;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;

layout(location = 0) out vec4 fragColor;

vec3 Ambient(vec3 n) {
    return mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
}

// Pixels from the nearest true edge of the face (edges inside a flat face do not count).
float EdgeDistance() {
    vec3 width = max(fwidth(vEdge), vec3(1e-5));
    vec3 pixels = vEdge / width;
    return min(min(pixels.x, pixels.y), pixels.z);
}

// How much of a ripple of wavenumber k survives at this pixel footprint: ripples finer than
// two pixels would only alias into moire, so they fade out with distance. A linear fade looks
// the same as a smooth one here and costs the software rasteriser less on every water pixel.
float Keep(float k, float footprint) {
    return clamp(1.6 - k * footprint, 0.0, 1.0);
}

// x to the 256th by squaring: a sharp highlight without the log and exp of pow().
float Pow256(float x) {
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    x *= x;
    return x * x;
}

vec2 Ripple(vec2 p, vec2 direction, float amplitude, float k, float phase, float footprint) {
    return amplitude * k * cos(dot(p, direction) * k + phase) * direction * Keep(k, footprint);
}

vec2 WaveSlope(vec2 p, float t, float footprint) {
    // Derivatives of the vertex swell plus finer ripples that only the light sees.
    vec2 slope = Ripple(p, vec2(0.8, 0.6), 0.045, 1.3, t * 1.1, footprint);
    slope += Ripple(p, vec2(-0.5, 0.9), 0.030, 2.1, t * 1.7, footprint);
    slope += Ripple(p, vec2(0.31, -0.95), 0.05, 5.3, -t * 2.3, footprint);
    slope += Ripple(p, vec2(0.93, 0.37), 0.035, 7.9, t * 2.9, footprint);
    slope += Ripple(p, vec2(-0.77, -0.64), 0.02, 13.0, t * 3.7, footprint);
    return slope;
}

void main() {
    vec4 base = vColor;
    if (MESH_MODE == 0) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    vec3 toLight = -uLightDirection;  // normalised once per pass

    if (MESH_MODE == 3) {
        float footprint = length(fwidth(vWorld.xz));
        vec2 slope = WaveSlope(vWorld.xz, uTime, footprint);
        n = normalize(vec3(-slope.x, 1.0, -slope.y));
        float facing = clamp(dot(n, toEye), 0.0, 1.0);
        float grazing = 1.0 - facing;
        float grazing2 = grazing * grazing;
        float fresnel = 0.04 + 0.96 * grazing2 * grazing2 * grazing;
        vec3 deep = base.rgb * (0.55 + 0.45 * max(dot(n, toLight), 0.0));
        vec3 sky = uSkyColor * 1.1 + vec3(0.05, 0.08, 0.1);
        vec3 colour = mix(deep, sky, fresnel * 0.8);
        vec3 halfway = normalize(toLight + toEye);
        float glint = Pow256(max(dot(n, halfway), 0.0)) * 1.1;
        // Crests catch a little foam-coloured light.
        float crest = smoothstep(0.55, 0.95, length(slope)) * 0.25;
        colour += uLightColor * glint + vec3(crest);
        fragColor = vec4(colour, clamp(max(base.a, 0.85) + glint, 0.0, 1.0));
        return;
    }

    float diffuse = max(dot(n, toLight), 0.0);
    vec3 halfway = normalize(toLight + toEye);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    if (MESH_MODE == 1) {
        float specular = pow(max(dot(n, halfway), 0.0), 32.0) * 0.15;
        vec3 colour = base.rgb * (Ambient(n) + uLightColor * diffuse) + uLightColor * specular;
        // A dark line along the outline for the surfaces that ask for one (the figures), so they
        // stand out from the pale glass.
        float edge = 1.0 - facing;
        colour = mix(colour, vec3(0.06, 0.02, 0.05), clamp(edge * edge * uRim, 0.0, 1.0));
        fragColor = vec4(colour, base.a);
        return;
    }

    // Glass: lit colour, a fresnel sheen toward grazing angles and a bright line along the edges.
    float fresnel = pow(1.0 - facing, 3.0) * uRim;
    float edge = uRim > 0.0 ? 1.0 - smoothstep(0.6, 2.6, EdgeDistance()) : 0.0;
    float specular = pow(max(dot(n, halfway), 0.0), 64.0) * 0.6;
    vec3 colour = base.rgb * (Ambient(n) * 0.9 + uLightColor * diffuse * 0.5);
    colour += vec3(0.85, 0.97, 1.0) * fresnel + uLightColor * specular;
    colour = mix(colour, vec3(0.92, 1.0, 1.0), edge * 0.85);
    float alpha = clamp(base.a + fresnel * 0.5 + specular + edge * 0.7, 0.0, 1.0);
    fragColor = vec4(colour, alpha);
}
)";

// Positions arrive in world space with the quad already turned to the camera, so only the view and
// projection remain to be applied. Locations 0 to 2 match the pointers set in BuildPrograms.
inline constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The distance d is 0 at the centre, 1 at the middle of a side and about 1.41 at a corner. Alpha
// is full up to 0.55 and zero from 1, so the quad's corners never show. The colour is multiplied
// by 1.4 at the centre and by 1 at the rim.
inline constexpr const char* PARTICLE_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

void main() {
    // A soft round spark: bright core, faded edge.
    float d = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
    fragColor = vec4(vColor.rgb * (1.0 + 0.4 * (1.0 - d)), alpha);
}
)";

// The UI: pixel positions with the origin at the top-left. Mode 0 is a plain colour, 1 a sprite's
// pixels, 2 the coverage of a glyph in the font atlas.
inline constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColor;
out float vMode;

void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    vec2 clip = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
    gl_Position = vec4(clip, 0.0, 1.0);
}
)";

// The mode comes with each vertex, so one draw can mix plain, sprite and glyph triangles. It
// arrives as an interpolated float, and the limits 0.5 and 1.5 lie midway between the modes, so a
// small rounding error does not change the branch.
inline constexpr const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;

uniform sampler2D uSprite;
uniform sampler2D uGlyphs;

layout(location = 0) out vec4 fragColor;

void main() {
    if (vMode < 0.5) {
        fragColor = vColor;
    } else if (vMode < 1.5) {
        fragColor = texture(uSprite, vUv) * vColor;
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r);
    }
}
)";

// The scene's own buffer onto the screen: one triangle over the whole of it, each screen pixel
// taking the scene texel it lies in (the scene is a whole fraction of the screen, so every texel
// becomes a square, and no filtering is paid for).
inline constexpr const char* SCENE_COPY_VERTEX = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fragment's position is a pixel centre, cut to a whole number before the integer division:
// with a divisor of 2, x = 5.5 becomes 5 and then texel 2, which pixel 4 reads too. Both sides
// count from the bottom-left, so no flip is needed.
inline constexpr const char* SCENE_COPY_FRAGMENT = R"(
uniform sampler2D uScene;
uniform int uDivisor;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texelFetch(uScene, ivec2(gl_FragCoord.xy) / uDivisor, 0);
}
)";

}  // namespace Desktop::GlShaders
