// Shader sources. The Standard shader is a metallic/roughness model: GGX distribution,
// height-correlated Smith visibility, Schlick Fresnel, Lambert diffuse, and for the environment a
// three-colour sky gradient looked up along the reflection and blurred towards its average with
// roughness, weighted by an analytic fit of the pre-integrated BRDF. Colours arrive as seen on
// screen and are lit in linear space.
#include "platform/render/detail/ShaderSources.h"

namespace velmora::detail {

// Fog shared by the lit and unlit shaders, pasted in by string concatenation.
#define VELMORA_FOG_CHUNK                                                                       \
    "#if defined(FOG_LINEAR) || defined(FOG_EXP)\n"                                             \
    "uniform vec3 u_FogColor;\n"                                                                \
    "uniform vec3 u_FogParams; // start, end, density\n"                                        \
    "float FogFactor(float distance) {\n"                                                       \
    "#ifdef FOG_LINEAR\n"                                                                       \
    "    return clamp((distance - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 1e-4),\n" \
    "                 0.0, 1.0);\n"                                                             \
    "#else\n"                                                                                   \
    "    return 1.0 - exp(-u_FogParams.z * max(distance, 0.0));\n"                              \
    "#endif\n"                                                                                  \
    "}\n"                                                                                       \
    "#endif\n"

const char* const MESH_VERTEX_SHADER = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
// Per instance, or one value for a whole draw.
layout(location = 4) in mat4 a_Model;
layout(location = 8) in mat3 a_NormalMatrix;
layout(location = 11) in vec4 a_Tint;
uniform mat4 u_ViewProjection;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = a_NormalMatrix * a_Normal;
    v_Uv = a_Uv;
    v_Color = a_Color * a_Tint;
    gl_Position = u_ViewProjection * world;
}
)";

// _Color, _EmissionColor and u_FogColor pass through ToLinear, but sun, light, ambient and sky
// colours are used as given, so they must arrive linear. The roughness floor of 0.045 matters: at
// zero, D would be 0 / 0 where n meets h. Point lights fade to nothing at their range; at half
// range, window is 1 - 0.0625 = 0.9375. The spot's outer cosine must be below the inner one, since
// smoothstep is undefined otherwise. Points outside the shadow map count as lit, and occlusion
// dims only ambient and environment light. The loop bound matches the array sizes.
const char* const STANDARD_FRAGMENT_SHADER = R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _OcclusionMap;
uniform float _OcclusionStrength;
uniform float _Metallic;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
#ifdef _DETAIL_MULX2
uniform sampler2D _DetailAlbedoMap;
uniform vec4 _DetailAlbedoMap_ST;
#endif

uniform vec3 u_CameraPosition;
uniform vec3 u_CameraForward;
uniform float u_Orthographic;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform vec3 u_Ambient;
uniform vec3 u_SkyZenith;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform float u_EnvironmentIntensity;
uniform int u_LightCount;
uniform vec4 u_LightPositionRange[8];
uniform vec4 u_LightColorInner[8];
uniform vec4 u_LightSpotOuter[8];

#ifdef SHADOWS
uniform highp sampler2DShadow u_ShadowMap;
uniform mat4 u_LightViewProjection;
uniform float u_ShadowStrength;
uniform float u_ShadowNormalOffset;
uniform vec2 u_ShadowTexel;

float Shadow(vec3 position, vec3 n) {
    vec4 clip = u_LightViewProjection * vec4(position + n * u_ShadowNormalOffset, 1.0);
    vec3 p = clip.xyz / clip.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) {
        return 1.0;
    }
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(u_ShadowMap, vec3(p.xy + vec2(x, y) * u_ShadowTexel, p.z));
        }
    }
    return mix(1.0, lit / 9.0, u_ShadowStrength);
}
#endif
)" VELMORA_FOG_CHUNK R"(
const float PI = 3.14159265;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

vec3 SkyRadiance(vec3 d) {
    if (d.y >= 0.0) {
        return mix(u_SkyHorizon, u_SkyZenith, sqrt(d.y));
    }
    return mix(u_SkyHorizon, u_SkyGround, sqrt(min(-d.y * 4.0, 1.0)));
}

// The pre-integrated specular BRDF approximated analytically (no lookup texture needed).
vec3 EnvironmentBrdf(vec3 f0, float roughness, float NoV) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * NoV)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

// Light colours are the irradiance on a surface facing the light, hence the factor PI.
vec3 DirectLight(vec3 n, vec3 v, vec3 l, float NoV, float alpha, vec3 diffuseColor, vec3 f0) {
    float NoL = clamp(dot(n, l), 0.0, 1.0);
    if (NoL <= 0.0) {
        return vec3(0.0);
    }
    vec3 h = normalize(v + l);
    float NoH = clamp(dot(n, h), 0.0, 1.0);
    float LoH = clamp(dot(l, h), 0.0, 1.0);
    float a2 = alpha * alpha;
    float f = (NoH * a2 - NoH) * NoH + 1.0;
    float D = a2 / (PI * f * f);
    float visibilityL = NoV * sqrt((NoL - NoL * a2) * NoL + a2);
    float visibilityV = NoL * sqrt((NoV - NoV * a2) * NoV + a2);
    float V = 0.5 / (visibilityL + visibilityV + 1e-5);
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - LoH, 5.0);
    return (diffuseColor / PI + D * V * F) * PI * NoL;
}

void main() {
    vec2 uv = v_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 albedo = texture(_MainTex, uv) * _Color * v_Color;
#ifdef _DETAIL_MULX2
    albedo.rgb *= texture(_DetailAlbedoMap, v_Uv * _DetailAlbedoMap_ST.xy +
                                             _DetailAlbedoMap_ST.zw).rgb * 2.0;
#endif
    vec3 base = ToLinear(albedo.rgb);
    float occlusion = mix(1.0, texture(_OcclusionMap, uv).g, _OcclusionStrength);
    float metallic = clamp(_Metallic, 0.0, 1.0);
    float roughness = clamp(1.0 - _Glossiness, 0.045, 1.0);
    float alpha = roughness * roughness;
    vec3 diffuseColor = base * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), base, metallic);

    vec3 n = normalize(v_Normal);
    vec3 v = u_Orthographic > 0.5 ? -u_CameraForward : normalize(u_CameraPosition - v_WorldPosition);
    float NoV = max(dot(n, v), 1e-4);

    float shadow = 1.0;
#ifdef SHADOWS
    shadow = Shadow(v_WorldPosition, n);
#endif
    vec3 color = DirectLight(n, v, u_SunDirection, NoV, alpha, diffuseColor, f0) * u_SunColor * shadow;
    for (int i = 0; i < 8; ++i) {
        if (i >= u_LightCount) {
            break;
        }
        vec3 toLight = u_LightPositionRange[i].xyz - v_WorldPosition;
        float distance = max(length(toLight), 1e-4);
        vec3 l = toLight / distance;
        float ratio = distance / u_LightPositionRange[i].w;
        float window = clamp(1.0 - ratio * ratio * ratio * ratio, 0.0, 1.0);
        float attenuation = window * window / (distance * distance + 1.0);
        float cone = smoothstep(u_LightSpotOuter[i].w, u_LightColorInner[i].w,
                                dot(-l, u_LightSpotOuter[i].xyz));
        color += DirectLight(n, v, l, NoV, alpha, diffuseColor, f0) * u_LightColorInner[i].rgb *
                 attenuation * cone;
    }

    vec3 r = reflect(-v, n);
    vec3 average = (u_SkyZenith + 2.0 * u_SkyHorizon + u_SkyGround) * 0.25;
    vec3 environment = mix(SkyRadiance(r), average, roughness);
    color += (diffuseColor * u_Ambient +
              environment * EnvironmentBrdf(f0, roughness, NoV) * u_EnvironmentIntensity) *
             occlusion;
    color += ToLinear(_EmissionColor.rgb);
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    float viewDistance = u_Orthographic > 0.5 ? dot(v_WorldPosition - u_CameraPosition, u_CameraForward)
                                              : length(v_WorldPosition - u_CameraPosition);
    color = mix(color, ToLinear(u_FogColor), FogFactor(viewDistance));
#endif
    o_Color = vec4(ToDisplay(color), albedo.a);
}
)";

// Nothing is converted to linear space here: texture, tint and fog are mixed as display values,
// unlike in the Standard shader, and alpha is left unfogged. An orthographic camera measures fog
// depth along its forward axis, because distance from a single point would curve the fog across
// parallel rays. With linear fog from 10 to 50, a distance of 20 gives (20 - 10) / 40 = 0.25 fog.
// The fog uniforms exist only when FOG_LINEAR or FOG_EXP is defined, and FOG_LINEAR wins if both
// are.
const char* const UNLIT_FRAGMENT_SHADER = R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec3 u_CameraPosition;
uniform vec3 u_CameraForward;
uniform float u_Orthographic;
)" VELMORA_FOG_CHUNK R"(
void main() {
    vec4 color = texture(_MainTex, v_Uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_Color;
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    float viewDistance = u_Orthographic > 0.5 ? dot(v_WorldPosition - u_CameraPosition, u_CameraForward)
                                              : length(v_WorldPosition - u_CameraPosition);
    color.rgb = mix(color.rgb, u_FogColor, FogFactor(viewDistance));
#endif
    o_Color = color;
}
)";

// One triangle covering the screen, on the far plane so that drawn geometry hides it.
const char* const SKY_VERTEX_SHADER = R"(
out vec2 v_Ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_Ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel's near and far points are unprojected and subtracted, each divided by its own w first,
// which gives the view ray under both perspective and orthographic projection. The gradient is
// steeper below the horizon: d.y = 0.25 is halfway to the zenith, while -0.25 is already full
// ground colour. _SunSize is the disc's angular radius in degrees: at 5 the disc is solid to 4
// degrees and gone at 5. Its minimum keeps the smoothstep edges apart, and the clamp before acos
// absorbs rounding above 1. u_SunDirection must be normalised and point towards the sun.
const char* const SKY_FRAGMENT_SHADER = R"(
in vec2 v_Ndc;
out vec4 o_Color;
uniform mat4 u_InverseViewProjection;
uniform vec3 u_SunDirection;
uniform float u_SunVisible;
uniform vec4 _ZenithColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform vec4 _SunColor;
uniform float _SunSize;
void main() {
    vec4 nearPoint = u_InverseViewProjection * vec4(v_Ndc, -1.0, 1.0);
    vec4 farPoint = u_InverseViewProjection * vec4(v_Ndc, 1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 color = d.y >= 0.0 ? mix(_HorizonColor.rgb, _ZenithColor.rgb, sqrt(d.y))
                            : mix(_HorizonColor.rgb, _GroundColor.rgb, sqrt(min(-d.y * 4.0, 1.0)));
    float angle = acos(clamp(dot(d, u_SunDirection), -1.0, 1.0));
    float size = radians(max(_SunSize, 0.01));
    float disc = 1.0 - smoothstep(size * 0.8, size, angle);
    float halo = pow(max(dot(d, u_SunDirection), 0.0), 96.0) * 0.35;
    color = mix(color + _SunColor.rgb * halo * u_SunVisible, _SunColor.rgb, disc * u_SunVisible);
    o_Color = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

const char* const DEPTH_VERTEX_SHADER = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model;
uniform mat4 u_ViewProjection;
void main() {
    gl_Position = u_ViewProjection * (a_Model * vec4(a_Position, 1.0));
}
)";

// Empty on purpose: the rasteriser writes depth without help, but GL ES needs a fragment stage in
// the program. No texture is sampled and nothing is discarded, so transparent parts of a material
// still write depth as solid surface.
const char* const DEPTH_FRAGMENT_SHADER = R"(
void main() {
}
)";

const char* const UI_VERTEX_SHADER = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in float a_Source;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
flat out float v_Source;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_Source = a_Source;
    gl_Position = vec4(a_Position.x / u_ScreenSize.x * 2.0 - 1.0,
                       1.0 - a_Position.y / u_ScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// Each vertex picks its source: 0 the picture, 1 the coverage in an alpha-only texture's red
// channel (glyph pages), 2 none (plain colour).
const char* const UI_FRAGMENT_SHADER = R"(
in vec2 v_Uv;
in vec4 v_Color;
flat in float v_Source;
out vec4 o_Color;
uniform sampler2D u_Picture;
uniform sampler2D u_Coverage;
void main() {
    if (v_Source > 1.5) {
        o_Color = v_Color;
    } else if (v_Source > 0.5) {
        o_Color = vec4(v_Color.rgb, v_Color.a * texture(u_Coverage, v_Uv).r);
    } else {
        o_Color = v_Color * texture(u_Picture, v_Uv);
    }
}
)";

#undef VELMORA_FOG_CHUNK

}  // namespace velmora::detail
