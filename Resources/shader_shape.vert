// Textured quadrilaterals of any shape: the texture coordinate's fourth
// component carries the length of the vertex's edge for projective mapping.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec4 a_texCoord;
varying vec4 v_color;
varying vec4 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
