/*
 * Reads a UI script line by line into the nodes, animation lists, strings and settings that UIS
 * holds. load wraps loadFile, which opens an absolute path from disk or extracts any other path
 * from the package, pushes it on the _loading stack while parse runs, and passes the stream on.
 * parse hands each non-empty line to parseLine, which routes it by its first character to
 * parameter or animation reading, a group change, a command or a new name line. A name line
 * replaces the current targets, so the indented lines after it apply to every name it expands to.
 * An include command re-enters loadFile, sharing _loading and _errorCount with the outer parse.
 */
#include <algorithm>
#include <cstdarg>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "2d/SpriteFrameCache.h"
#include "FileSystemUtil.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "PackingUtil.h"
#include "UIS.h"
#include "UISKeywords.h"
#include "UISParamReader.h"
#include "UISParseState.h"
#include "UISSheets.h"
#include "UISText.h"
#include "Util.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"

namespace {

const char* const kFolderPrefix = "utex_";
const char* const kDefaultGroup = "__def_group";

}  // namespace

// Counts each reported error; the format gets the line number as its only argument.
void UIS::error(const char* format, int line) {
    Logger::getInstance()->log("UIS", format, line);
    ++_errorCount;
}

bool UIS::load(const std::string& path) {
    try {
        return loadFile(path);
    } catch (const std::exception& e) {
        // A script newer than the program or with a broken expression is a failed load, never a crash.
        Logger::getInstance()->log("UIS", "%s: %s", e.what(), path.c_str());
        // A throw can happen before any error was counted, so the count is raised to at least one
        // to mark the load as failed, and a larger count is kept.
        _errorCount = std::max(_errorCount, 1);
        return false;
    }
}

bool UIS::loadFile(const std::string& path) {
    // Keeps the path on _loading for exactly as long as its parse runs, popping it on return or
    // throw, so the include check in runCommand sees the chain of scripts being read now.
    struct Loading {
        std::vector<std::string>& stack;
        Loading(std::vector<std::string>& s, const std::string& p) : stack(s) { stack.push_back(p); }
        ~Loading() { stack.pop_back(); }
    };
    // A leading slash means a file on disk, and its folder is passed on so images and includes
    // resolve next to the script; any other path comes from the package with an empty folder.
    if (!path.empty() && path[0] == '/') {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Logger::getInstance()->log("UIS", "Fail to open %s", path.c_str());
            return false;
        }
        Loading loading(_loading, path);
        return parse(in, FileSystemUtil::getParentDirectory(path));
    }
    std::ostringstream bytes;
    if (PackingUtil::getInstance()->extract(path, bytes) != 0) {
        cocos2d::log("no uis %s", path.c_str());
        // After a failed packaged load the count is left at -1; an include that fails this way
        // adds exactly one error to the outer count.
        _errorCount = -1;
        return false;
    }
    std::istringstream in(bytes.str());
    Loading loading(_loading, path);
    return parse(in, std::string());
}

bool UIS::parse(std::istream& in, const std::string& folder) {
    // Each parse starts its own count; an including script saves its count and adds it back after
    // the include.
    _errorCount = 0;
    // A zero-by-zero root size means none was set, so the visible screen size is used instead.
    if (_rootSize.width == 0.0f && _rootSize.height == 0.0f)
        _rootSize = cocos2d::Director::getInstance()->getVisibleSize();
    ParseState state;
    state.folder = folder;
    // Only scripts read from a folder get the prefix.
    state.prefix = folder.empty() ? "" : kFolderPrefix;
    std::string raw;
    while (std::getline(in, raw)) {
        ++state.line;
        // The line number still advances for a skipped line, so later errors report the right
        // line.
        if (raw.size() > uistext::kMaxLineLength) {
            error("line too long at line %d", state.line);
            continue;
        }
        std::string line = uistext::trimRight(raw);
        if (!line.empty()) parseLine(state, line);
    }
    // Always true: line errors only raise _errorCount, and only an unopenable file or an exception
    // makes a load fail.
    return true;
}

void UIS::parseLine(ParseState& state, const std::string& line) {
    // The line is non-empty and has no trailing blanks, so line[0] exists and an all-blank line
    // never gets here.
    switch (line[0]) {
        case ' ':
        case '\t':
            // After a ':' name line, indented lines are animations, not parameters. The first list
            // gets the parsed animation and each other list its own clone.
            if (!state.lists.empty()) {
                cocos2d::AnimationBase* animation = parseAnimation(line);
                if (!animation) return;
                state.lists[0]->emplace_back(animation);
                for (size_t i = 1; i < state.lists.size(); ++i) state.lists[i]->emplace_back(animation->clone());
            } else if (!state.nodes.empty()) {
                UISParamReader(*this, state).read(line);
            }
            // An indented line that comes before any name line is dropped without an error.
            return;
        case '#': return;
        // The group applies to every node created after it until the next '+' line; '+' alone sets
        // an empty group.
        case '+': state.group = line.substr(1); return;
        case '@': runCommand(state, line); return;
        default:
            // _refSize goes back to the root size for each new set of names.
            state.nodes.clear();
            state.lists.clear();
            _refSize = _rootSize;
            if (line[0] == ':')
                readNameLine(state, line.substr(1), true);
            else
                readNameLine(state, line, false);
            return;
    }
}

// Expands 'prefix-[list]' into one name per item: 'key-[1-3, a]' gives key-1, key-2, key-3 and
// key-a. Text not in that form is one name. Returns false after one error when a range or the
// total passes kMaxListNames; names may already hold some entries by then.
bool UIS::expandNames(ParseState& state, const std::string& text, std::vector<std::string>& names) {
    std::smatch m;
    if (!std::regex_match(text, m, uistext::bracketList())) {
        names.push_back(text);
        return true;
    }
    std::string prefix = m[1].str();
    std::string list = m[2].str();
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Only leading blanks are trimmed; trailing ones stay in the name.
        piece.erase(0, piece.find_first_not_of(" \t"));
        // Searching from index 1 lets a leading minus be the sign of the first bound: '-2-1' gives
        // -2 to 1.
        size_t dash = piece.find('-', 1);
        if (piece.size() >= 3 && dash != std::string::npos && dash + 1 < piece.size()) {
            int first = uistext::toInt(piece);
            int last = uistext::toInt(piece.substr(dash + 1));
            // A reversed range adds nothing. The 64-bit difference keeps wide bounds from
            // overflowing before they are compared with the limit.
            if (last >= first && static_cast<int64_t>(last) - first >= kMaxListNames) {
                error("too many names at line %d", state.line);
                return false;
            }
            for (int64_t i = first; i <= last; ++i) names.push_back(prefix + std::to_string(i));
        } else {
            names.push_back(prefix + piece);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The total is checked as well, since many small ranges can add up past the limit.
    if (names.size() > static_cast<size_t>(kMaxListNames)) {
        error("too many names at line %d", state.line);
        return false;
    }
    return true;
}

// Every name on the line becomes a current target at once: list names through _lists[name], node
// names through obtainNode.
void UIS::readNameLine(ParseState& state, const std::string& text, bool animationLists) {
    std::vector<std::string> names;
    if (!expandNames(state, text, names)) return;
    for (const std::string& name : names) {
        if (animationLists)
            state.lists.push_back(&_lists[name]);
        else
            state.nodes.push_back(obtainNode(name, state.group));
    }
}

// A known name returns its existing node, which keeps its first group; a new node is owned by
// _byName and appended to _order.
UISNode* UIS::obtainNode(const std::string& name, const std::string& group) {
    if (UISNode* existing = findNode(name)) return existing;
    auto node = std::make_unique<UISNode>();
    node->_name = name;
    // Example: '_bg' with no group gets kDefaultGroup, while 'bg' keeps the empty group.
    node->_group = (group.empty() && !name.empty() && name[0] == '_') ? kDefaultGroup : group;
    UISNode* raw = node.get();
    _byName[name] = std::move(node);
    _order.push_back(raw);
    return raw;
}

// Unknown names are ignored. The node leaves _order and the current targets before its owner in
// _byName is erased.
void UIS::removeNode(ParseState& state, const std::string& name) {
    auto it = _byName.find(name);
    if (it == _byName.end()) return;
    UISNode* node = it->second.get();
    _order.erase(std::remove(_order.begin(), _order.end(), node), _order.end());
    // A removed node no longer takes the parameter lines that follow.
    state.nodes.erase(std::remove(state.nodes.begin(), state.nodes.end(), node), state.nodes.end());
    _byName.erase(it);
}

// A command is '@word argument'; the argument is one run of non-blank characters and anything
// after it is ignored. The word is matched by its hash.
void UIS::runCommand(ParseState& state, const std::string& line) {
    std::smatch m;
    if (!std::regex_search(line, m, uistext::commandLine())) {
        error("wrong command at line %d", state.line);
        return;
    }
    std::string word = m[1].str();
    std::string argument = m[2].str();
    uint64_t hash = Util::bkdrHash(word);
    switch (hash) {
        case uiskw::kRemove: removeNode(state, argument); return;
        case uiskw::kJudgeBest:
        case uiskw::kJudgeCool:
        case uiskw::kJudgeGood:
        case uiskw::kJudgeMiss: {
            // Judge sounds come only from folder scripts and only when the file exists; classes 0
            // to 3 use consecutive keys from kStringJudgeSound.
            if (state.folder.empty()) return;
            int judgeClass = hash == uiskw::kJudgeBest   ? 0
                             : hash == uiskw::kJudgeCool ? 1
                             : hash == uiskw::kJudgeGood ? 2
                                                         : 3;
            std::string path = state.folder + argument;
            if (cocos2d::FileUtils::getInstance()->isFileExist(path))
                _strings.emplace(kStringJudgeSound + judgeClass, path);
            return;
        }
        case uiskw::kAngle: _settings.emplace(kSettingAngle, uistext::toInt(argument)); return;
        case uiskw::kView: {
            // Any other view mode is ignored without an error.
            uint64_t mode = Util::bkdrHash(argument);
            if (mode == uiskw::kViewWide)
                _settings.emplace(kSettingLayoutFlag, 1);
            else if (mode == uiskw::kViewTilt)
                _settings.emplace(kSettingTilted, 1);
            return;
        }
        case uiskw::kInclude: {
            std::string path = state.folder.empty() ? argument : state.folder + argument;
            // The cycle test looks only at scripts being loaded now, so one file may still be
            // included twice in sequence.
            if (std::find(_loading.begin(), _loading.end(), path) != _loading.end()) {
                Logger::getInstance()->log("UIS", "include cycle %s at line %d", path.c_str(), state.line);
                ++_errorCount;
                return;
            }
            if (static_cast<int>(_loading.size()) >= kMaxIncludeDepth) {
                Logger::getInstance()->log("UIS", "include too deep %s at line %d", path.c_str(), state.line);
                ++_errorCount;
                return;
            }
            // The included script counts its own errors; they add to this script's.
            int before = _errorCount;
            bool loaded = loadFile(path);
            // The included parse reset the count to its own errors, so the saved count is added
            // back, and a failed include counts as one. Example: 2 before and 3 inside give 5.
            _errorCount = before + (loaded ? std::max(_errorCount, 0) : 1);
            return;
        }
        case uiskw::kTexpack: {
            auto* cache = cocos2d::SpriteFrameCache::getInstance();
            if (!state.folder.empty()) {
                // The prefix is cleared right after so later sheet loads keep their own frame
                // names.
                cache->setFrameNamePrefix(kFolderPrefix);
                cache->addSpriteFramesWithFile(state.folder + argument + ".plist", state.folder + argument + ".png");
                cache->setFrameNamePrefix("");
            } else {
                uissheets::loadSheet(argument);
            }
            return;
        }
        case uiskw::kVersion: {
            std::smatch v;
            if (!std::regex_search(argument, v, uistext::versionNumbers())) {
                Logger::getInstance()->log("UIS", "Unkown version %s", argument.c_str());
                ++_errorCount;
                return;
            }
            // One byte per part: 1.2.3 gives 65536 + 512 + 3 = 66051. Each part is masked to 8
            // bits, so 256 reads as 0.
            uint32_t wanted = (static_cast<uint32_t>(uistext::toInt(v[1].str())) & 255) * 65536 +
                              (static_cast<uint32_t>(uistext::toInt(v[2].str())) & 255) * 256 +
                              (static_cast<uint32_t>(uistext::toInt(v[3].str())) & 255);
            uint32_t have;
            {
                std::lock_guard<std::recursive_mutex> lock(configMutex);
                have = GlobalConfigBase::getInstance()->getHexVersion();
            }
            // load catches this, so the whole load fails, even when it is thrown from inside an
            // include.
            if (have < wanted) throw std::runtime_error("Need upgrade");
            return;
        }
        default:
            // An unknown command counts as an error, and reading goes on with the next line.
            Logger::getInstance()->log("UIS", "Unkown command %s at line %d", word.c_str(), state.line);
            ++_errorCount;
            return;
    }
}
