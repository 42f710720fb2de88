#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "renderer/Image.h"

// A small sprite sheet written to a folder: "sheet.png" (64 x 32) and
// "sheet.plist" with four frames:
//   red    16 x 16 solid red at (0, 0)
//   green  16 x 16 solid green at (16, 0)
//   split  24 x 16, stored turned clockwise at (32, 0): its left 12 columns
//          blue, its right 12 yellow
//   trim   8 x 8 white at (48, 0), trimmed from 16 x 16 with offset (2, -2)
namespace sheetfixture {

inline void fill(std::vector<unsigned char>& px, int x0, int y0, int w, int h, unsigned char r, unsigned char g,
                 unsigned char b) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

inline std::string plistText(const std::string& textureName) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>red</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
 <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>green</key><dict><key>frame</key><string>{{16,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
 <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>split</key><dict><key>frame</key><string>{{32,0},{24,16}}</string><key>offset</key><string>{0,0}</string>
 <key>rotated</key><true/><key>sourceSize</key><string>{24,16}</string></dict>
<key>trim</key><dict><key>frame</key><string>{{48,0},{8,8}}</string><key>offset</key><string>{2,-2}</string>
 <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
           textureName + "</string></dict></dict></plist>";
}

// Writes both files into folder (ending in '/'); returns the plist path.
inline std::string write(const std::string& folder, const std::string& textureName = "sheet.png") {
    std::vector<unsigned char> px(64 * 32 * 4, 0);
    fill(px, 0, 0, 16, 16, 255, 0, 0);
    fill(px, 16, 0, 16, 16, 0, 255, 0);
    fill(px, 32, 0, 16, 12, 0, 0, 255);  // rows 0..11 of the turned frame: its left half
    fill(px, 32, 12, 16, 12, 255, 255, 0);
    fill(px, 48, 0, 8, 8, 255, 255, 255);
    cocos2d::Image image;
    image.initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), 64, 32, 8);
    image.saveToFile(folder + textureName, false);
    std::ofstream(folder + "sheet.plist") << plistText(textureName);
    return folder + "sheet.plist";
}

}  // namespace sheetfixture
