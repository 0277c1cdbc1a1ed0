#version 440
// Multiplies the layer by an alpha ramp from each edge that fades (depths as shares of the size).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeTop;
    float fadeLeft;
    float fadeRight;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = qt_TexCoord0;
    float a = 1.0;
    if (fadeTop > 0.0)
        a *= clamp(p.y / fadeTop, 0.0, 1.0);
    if (fadeLeft > 0.0)
        a *= clamp(p.x / fadeLeft, 0.0, 1.0);
    if (fadeRight > 0.0)
        a *= clamp((1.0 - p.x) / fadeRight, 0.0, 1.0);
    fragColor = texture(source, p) * (a * qt_Opacity);
}
