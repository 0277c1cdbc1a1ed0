#version 440
// Multiplies the layer by an alpha ramp from its top edge (the depth as a share of the height).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeTop;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = qt_TexCoord0;
    float a = fadeTop > 0.0 ? clamp(p.y / fadeTop, 0.0, 1.0) : 1.0;
    fragColor = texture(source, p) * (a * qt_Opacity);
}
