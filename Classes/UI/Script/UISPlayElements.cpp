/*
 * Maps numeric play element ids to script node names, and scans a folder script for image files to
 * preload. findNodeByKey turns an id into a name with elementName, looks the node up and stamps
 * the id on it. preloadImages reads the script text without building nodes, collecting sheet pairs
 * from texpack commands and files named by image and frames parameters.
 */
#include <cstdio>
#include <fstream>

#include "FileSystemUtil.h"
#include "UIS.h"
#include "UISKeywords.h"
#include "UISText.h"
#include "Util.h"
#include "platform/CCFileUtils.h"

namespace {

// The node name of a numbered play element, or empty above the last id.
std::string elementName(int id) {
    char name[32];
    // Ids come in bands of twenty: 1–20 key, 21–40 note, 41–60 hit, 61–80 press, 81–100 judge, so
    // 45 gives 'hit-5'. Id 120 gives 'hp-1', and ids 122 to 134 index the fixed names, so 122 is
    // 'score-hp'.
    if (id <= 20)
        std::snprintf(name, sizeof name, "key-%d", id);
    else if (id <= 40)
        std::snprintf(name, sizeof name, "note-%d", id - 20);
    else if (id <= 60)
        std::snprintf(name, sizeof name, "hit-%d", id - 40);
    else if (id <= 80)
        std::snprintf(name, sizeof name, "press-%d", id - 60);
    else if (id <= 100)
        std::snprintf(name, sizeof name, "judge-%d", id - 80);
    else if (id <= 121)
        std::snprintf(name, sizeof name, "hp-%d", id - 119);
    else {
        static const char* const kFixed[] = {"score-hp", "score-combo", "score-acc", "score-score", "button-back",
                                             "bga",      "bpm",         "progress",  "touch",       "hit-fast",
                                             "hit-slow", "musicbar",    "pause"};
        int index = id - 122;
        // Ids past the last fixed name give an empty name, which findNodeByKey turns into null.
        if (index >= static_cast<int>(sizeof kFixed / sizeof kFixed[0])) return std::string();
        return kFixed[index];
    }
    return name;
}

}  // namespace

UISNode* UIS::findNodeByKey(int id) const {
    std::string name = elementName(id);
    if (name.empty()) return nullptr;
    UISNode* node = findNode(name);
    // The id is written on the node at each lookup, so the node remembers the key it was found by.
    if (node) node->_keyId = id;
    return node;
}

void UIS::preloadImages(const std::string& path, std::vector<std::string>& files) {
    // Only absolute paths are scanned; packaged scripts and unreadable files add nothing.
    if (path.empty() || path[0] != '/') return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string folder = FileSystemUtil::getParentDirectory(path);
    auto* fileUtils = cocos2d::FileUtils::getInstance();
    auto addIfExists = [&](const std::string& file) {
        if (fileUtils->isFileExist(file)) files.push_back(file);
    };
    std::string raw;
    while (std::getline(in, raw)) {
        if (raw.size() > uistext::kMaxLineLength) continue;
        std::string line = uistext::trimRight(raw);
        if (line.empty()) continue;
        std::smatch m;
        if (line[0] == '@') {
            if (std::regex_search(line, m, uistext::commandLine()) && m[1].str() == "texpack") {
                std::string png = folder + m[2].str() + ".png", plist = folder + m[2].str() + ".plist";
                // A sheet is listed only when both files exist, image before plist.
                if (fileUtils->isFileExist(png) && fileUtils->isFileExist(plist)) {
                    files.push_back(png);
                    files.push_back(plist);
                }
            }
        } else if ((line[0] == ' ' || line[0] == '\t') && std::regex_search(line, m, uistext::parameterLine())) {
            uint64_t word = Util::bkdrHash(m[1].str());
            if (word == uiskw::kImage) {
                addIfExists(folder + uistext::unquote(m[3].str()));
            } else if (word == uiskw::kFrames) {
                std::string value = m[3].str();
                std::smatch range;
                // A value such as 'fx/1-3' adds folder + 'fx-1.png' through 'fx-3.png', each only
                // if it exists.
                if (!std::regex_search(value, range, uistext::frameRange())) continue;
                int first = uistext::toInt(range[2].str()), last = uistext::toInt(range[3].str());
                // The same limit as for name lists, but here a range that is too long is skipped
                // silently.
                if (static_cast<int64_t>(last) - first >= kMaxListNames) continue;
                for (int64_t i = first; i <= last; ++i)
                    addIfExists(folder + range[1].str() + "-" + std::to_string(i) + ".png");
            }
        }
    }
}
