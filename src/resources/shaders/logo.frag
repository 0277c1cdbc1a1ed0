#version 330 core
// The spinning logo's material: dark, clear-coated and translucent, lit only by reflections of
// the baked studio room and three directional lights, tone-mapped and sRGB-encoded into a plain
// 8-bit target. Its C++ copy (graphics/LogoShading) is the test oracle and the software picture:
// change both together.

in vec3 world;
in vec3 worldNormal;

uniform vec3 camera;
uniform sampler2DArray environment; // 6 blur levels; repeat across, clamp down, linear

out vec4 fragColor;

const float PI = 3.14159265358979;

float srgbToLinear(float c) {
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

vec3 srgbToLinear(vec3 c) {
    return vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b));
}

float linearToSrgb(float c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}

vec3 bytes(float r, float g, float b) {
    return srgbToLinear(vec3(r, g, b) / 255.0);
}

float fresnel(float f0, float c) {
    float k = 1.0 - c;
    return f0 + (1.0 - f0) * k * k * k * k * k;
}

float envBrdf(float f0, float f90, float nv, float roughness) {
    vec4 q = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float a004 = min(q.x * q.x, exp2(-9.28 * nv)) * q.x + q.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + q.zw;
    return f0 * ab.x + f90 * ab.y;
}

float ggx(vec3 n, vec3 v, vec3 l, float f0, float alpha) {
    float nl = clamp(dot(n, l), 0.0, 1.0);
    if (nl <= 0.0)
        return 0.0;
    vec3 h = normalize(l + v);
    float nh = clamp(dot(n, h), 0.0, 1.0);
    float nv = clamp(dot(n, v), 0.0, 1.0);
    float vh = clamp(dot(v, h), 0.0, 1.0);
    float a2 = alpha * alpha;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    float V = 0.5 / max(gv + gl, 0.00001);
    return fresnel(f0, vh) * V * D * nl;
}

vec3 lookup(vec3 r, float spread) {
    float level = clamp(log(max(spread, 0.03) / 0.03) / log(1.9333), 0.0, 5.0);
    float low = floor(level);
    float high = min(low + 1.0, 5.0);
    vec2 uv = vec2(atan(r.x, r.z) / (2.0 * PI) + 0.5, acos(clamp(r.y, -1.0, 1.0)) / PI);
    return mix(texture(environment, vec3(uv, low)).rgb, texture(environment, vec3(uv, high)).rgb,
               level - low);
}

vec3 aces(vec3 colour) {
    vec3 c = colour * (0.72 / 0.6);
    c = vec3(dot(vec3(0.59719, 0.35458, 0.04823), c), dot(vec3(0.07600, 0.90834, 0.01566), c),
             dot(vec3(0.02840, 0.13383, 0.83777), c));
    vec3 a = c * (c + 0.0245786) - 0.000090537;
    vec3 b = c * (0.983729 * c + 0.4329510) + 0.238081;
    vec3 f = a / b;
    vec3 o = vec3(dot(vec3(1.60475, -0.53108, -0.07367), f),
                  dot(vec3(-0.10208, 1.10813, -0.00605), f),
                  dot(vec3(-0.00327, -0.07276, 1.07602), f));
    return clamp(o, 0.0, 1.0);
}

void main() {
    vec3 n = normalize(worldNormal);
    vec3 v = normalize(camera - world);
    if (dot(n, v) < 0.0)
        n = -n;
    float nv = clamp(dot(n, v), 0.0, 1.0);
    vec3 r = n * (2.0 * dot(v, n)) - v;

    const float roughness = 0.36;
    const float alpha = roughness * roughness;
    const float f0 = 0.04 * 0.7;
    const float coat = 0.55;
    const float intensity = 0.95;
    vec3 attenuation = bytes(58.0, 53.0, 48.0);
    attenuation = pow(attenuation, vec3(1.15 / 2.4));
    vec3 body = bytes(24.0, 23.0, 21.0) * bytes(200.0, 194.0, 184.0) * attenuation;
    vec3 tint = bytes(196.0, 180.0, 154.0);
    vec3 l1 = normalize(vec3(8.0, 16.0, 12.0));
    vec3 l2 = normalize(vec3(-12.0, 4.0, -6.0));
    vec3 l3 = normalize(vec3(-4.0, 10.0, 22.0));

    vec3 colour = body + lookup(r, alpha * 1.4 + 0.04) * intensity * envBrdf(f0, 0.7, nv, roughness);
    colour += vec3(ggx(n, v, l1, f0, alpha) * 0.7);
    colour += tint * (ggx(n, v, l2, f0, alpha) * 0.16);
    colour += vec3(ggx(n, v, l3, f0, alpha) * 0.95);

    float coatAlpha = max(0.04 * 0.04, 0.004);
    float k = 1.0 - nv;
    float coatFresnel = 0.04 + 0.96 * k * k * k * k * k;
    vec3 coating = lookup(r, coatAlpha * 1.4 + 0.04) * intensity *
                   envBrdf(0.04, 1.0, nv, 0.04) * coat;
    coating += vec3(ggx(n, v, l1, 0.04, coatAlpha) * 0.7 * coat);
    coating += vec3(ggx(n, v, l2, 0.04, coatAlpha) * 0.16 * coat);
    coating += vec3(ggx(n, v, l3, 0.04, coatAlpha) * 0.95 * coat);
    colour = colour * (1.0 - coat * coatFresnel) + coating;

    vec3 mapped = aces(colour);
    fragColor = vec4(linearToSrgb(mapped.r), linearToSrgb(mapped.g), linearToSrgb(mapped.b), 1.0);
}
