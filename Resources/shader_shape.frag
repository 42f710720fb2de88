// The horizontal offset from the frame's left edge divided by the edge length
// is the fraction across the frame at this point, on both edges alike.
uniform vec2 u_frame;  // left edge and width of the frame in texture coordinates
varying vec4 v_color;
varying vec4 v_texCoord;
void main() {
    float across = v_texCoord.w > 0.0 ? (v_texCoord.x - u_frame.x) / v_texCoord.w : 0.0;
    vec2 uv = vec2(u_frame.x + across * u_frame.y, v_texCoord.y);
    gl_FragColor = v_color * texture2D(CC_Texture0, uv);
}
