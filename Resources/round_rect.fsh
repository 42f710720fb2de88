// A picture with rounded corners: texels of the rectangle offset + content
// (in a texture of size resolution) farther than r from the inner rectangle
// fade out over one texel.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float r;
uniform vec2 resolution;
uniform vec2 offset;
uniform vec2 content;

void main() {
    vec2 p = v_texCoord * resolution - offset;
    float radius = min(r, 0.5 * min(content.x, content.y));
    vec2 corner = clamp(p, vec2(radius), content - vec2(radius));
    float outside = length(p - corner) - radius;
    float alpha = clamp(0.5 - outside, 0.0, 1.0);
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord) * alpha;
}
