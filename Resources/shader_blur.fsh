// A box blur of blurRadius texels from up to sampleNum samples per axis.
// With inContent set, only the rectangle offset + content (in texels of a
// source of size resolution) is blurred; the rest is copied unchanged.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float blurRadius;
uniform float sampleNum;
uniform vec2 resolution;
uniform vec2 offset;
uniform vec2 content;
uniform int inContent;

void main() {
    vec2 texel = v_texCoord * resolution;
    bool inside = all(greaterThanEqual(texel, offset)) && all(lessThanEqual(texel, offset + content));
    int samples = int(clamp(sampleNum, 1.0, 15.0));
    if (blurRadius <= 0.0 || samples < 2 || (inContent == 1 && !inside)) {
        gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
        return;
    }
    vec4 sum = vec4(0.0);
    float step = 2.0 * blurRadius / float(samples - 1);
    for (int i = 0; i < 15; ++i) {
        if (i >= samples) break;
        for (int j = 0; j < 15; ++j) {
            if (j >= samples) break;
            vec2 shift = vec2(-blurRadius + float(i) * step, -blurRadius + float(j) * step);
            sum += texture2D(CC_Texture0, v_texCoord + shift / resolution);
        }
    }
    gl_FragColor = v_fragmentColor * sum / float(samples * samples);
}
