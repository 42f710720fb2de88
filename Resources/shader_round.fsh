// A picture cut to a circle of radius r around the centre of the rectangle
// offset + content (in a texture of size resolution), with a one-texel edge.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float r;
uniform vec2 resolution;
uniform vec2 offset;
uniform vec2 content;

void main() {
    vec2 p = v_texCoord * resolution - offset;
    float outside = length(p - 0.5 * content) - r;
    float alpha = clamp(0.5 - outside, 0.0, 1.0);
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord) * alpha;
}
