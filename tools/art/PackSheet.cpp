// vireta-sheet: renders SVG frames and packs them into one sprite sheet.
//
//   vireta-sheet <out folder> <sheet name> <frame.svg>=<frame name>@<width>x<height> ...
//
// Writes "<sheet name>.png" and "<sheet name>.plist" (property list of format
// 3, the frames keyed by their names) into the folder. Frames are packed with
// stb_rect_pack, 2 pixels apart so filtering never bleeds between them.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "SvgRender.h"

namespace {

// Added to each frame's packed width and height, so the next frame starts at least 2 pixels past
// this one's right and bottom edges.
constexpr int kGap = 2;
// Limit on the sheet's height; the size search gives up once height would pass it.
constexpr int kMaxSide = 4096;

// One frame: its SVG path, plist key and requested size from the command line, its rendered RGBA
// pixels, and the top-left corner that pack assigns.
struct Frame {
    std::string source;
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    int x = 0;
    int y = 0;
};

// Splits "a.svg=play@32x48" at the first '=' and the last '@', so a name may itself hold '@'.
// sscanf must read both sizes, both must be positive, and an empty name fails.
bool parseFrame(const std::string& spec, Frame& frame) {
    const size_t equals = spec.find('='), at = spec.rfind('@');
    if (equals == std::string::npos || at == std::string::npos || at < equals) return false;
    frame.source = spec.substr(0, equals);
    frame.name = spec.substr(equals + 1, at - equals - 1);
    return std::sscanf(spec.c_str() + at + 1, "%dx%d", &frame.width, &frame.height) == 2 && frame.width > 0 &&
           frame.height > 0 && !frame.name.empty();
}

// Packs every frame into width x height; false when they do not fit.
bool pack(std::vector<Frame>& frames, int width, int height) {
    // One node per column, as stb_rect_pack wants for full packing quality. The context is rebuilt
    // on every call, so each size attempt places all frames afresh.
    std::vector<stbrp_node> nodes(width);
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].width + kGap;
        rects[i].h = frames[i].height + kGap;
    }
    // stbrp_pack_rects reports failure when any rect is left unplaced; the ids carry each placed
    // rect back to its frame.
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const stbrp_rect& rect : rects) {
        frames[rect.id].x = rect.x;
        frames[rect.id].y = rect.y;
    }
    return true;
}

std::string pair(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Frames are never trimmed or rotated, so the offset stays {0,0}, both sizes equal the frame size,
// and textureRect reads as {{x,y},{w,h}}, e.g. {{66,0},{32,48}}.
void writePlist(const std::string& path, const std::string& texture, const std::vector<Frame>& frames, int width,
                int height) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Frame& f : frames) {
        out << "<key>" << f.name << "</key>\n<dict>\n"
            << "<key>aliases</key><array/>\n"
            << "<key>spriteOffset</key><string>{0,0}</string>\n"
            << "<key>spriteSize</key><string>" << pair(f.width, f.height) << "</string>\n"
            << "<key>spriteSourceSize</key><string>" << pair(f.width, f.height) << "</string>\n"
            << "<key>textureRect</key><string>{" << pair(f.x, f.y) << "," << pair(f.width, f.height) << "}</string>\n"
            << "<key>textureRotated</key><false/>\n</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>3</integer>\n"
        << "<key>realTextureFileName</key><string>" << texture << "</string>\n"
        << "<key>size</key><string>" << pair(width, height) << "</string>\n"
        << "<key>textureFileName</key><string>" << texture << "</string>\n</dict>\n</dict>\n</plist>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: vireta-sheet <out folder> <sheet name> <frame.svg>=<name>@<w>x<h> ...\n";
        return 2;
    }
    const std::string folder = argv[1], sheet = argv[2];
    std::vector<Frame> frames(static_cast<size_t>(argc - 3));
    for (int i = 3; i < argc; ++i) {
        Frame& frame = frames[static_cast<size_t>(i - 3)];
        if (!parseFrame(argv[i], frame)) {
            std::cerr << "vireta-sheet: bad frame " << argv[i] << "\n";
            return 2;
        }
        if (!renderSvg(frame.source, frame.width, frame.height, frame.rgba)) return 1;
    }
    // The smallest power-of-two square (then double-wide) that holds every frame.
    int width = 64, height = 64;
    // Width doubles when the sheet is square and height otherwise, giving 64x64, 128x64, 128x128,
    // 256x128 and so on until every frame fits.
    while (!pack(frames, width, height)) {
        if (width == height)
            width *= 2;
        else
            height *= 2;
        if (height > kMaxSide) {
            std::cerr << "vireta-sheet: frames do not fit in " << kMaxSide << " pixels\n";
            return 1;
        }
    }
    // Zeroed so gaps and unused space stay transparent. Each frame row of width*4 bytes is then
    // copied to sheet row f.y+row, starting at column f.x.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (const Frame& f : frames)
        for (int row = 0; row < f.height; ++row)
            std::copy_n(&f.rgba[static_cast<size_t>(row) * f.width * 4], static_cast<size_t>(f.width) * 4,
                        &pixels[(static_cast<size_t>(f.y + row) * width + f.x) * 4]);
    // The plist names the texture by file name only, so the two files must stay in one folder.
    const std::string texture = sheet + ".png";
    if (!writePicture(folder + "/" + texture, pixels, width, height)) return 1;
    writePlist(folder + "/" + sheet + ".plist", texture, frames, width, height);
    return 0;
}
