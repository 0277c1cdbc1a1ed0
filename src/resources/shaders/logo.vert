#version 330 core
// The logo mesh turned by `model` and seen through `viewProjection`; world position and normal
// go on to the fragment stage.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

uniform mat4 viewProjection;
uniform mat4 model;

out vec3 world;
out vec3 worldNormal;

void main() {
    vec4 w = model * vec4(position, 1.0);
    world = w.xyz;
    worldNormal = (model * vec4(normal, 0.0)).xyz;
    gl_Position = viewProjection * w;
}
