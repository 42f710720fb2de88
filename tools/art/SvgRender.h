#pragma once
#include <string>
#include <vector>

// Draws an SVG picture scaled to fill width x height, as straight
// (not premultiplied) RGBA rows, top row first. False with a message on stderr.
bool renderSvg(const std::string& path, int width, int height, std::vector<unsigned char>& rgba);

// Writes RGBA rows as a PNG, or as a JPEG (without alpha) for a ".jpg" name.
bool writePicture(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);
