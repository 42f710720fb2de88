/*
 * Reads one parameter line of a UI script into the nodes currently being defined in _state.nodes.
 * read splits the line into a keyword hash, an index offset and a value; parent and event keywords
 * go to readParent and readEvent, and every other keyword goes to readRecord, which builds one
 * typed UISParam. The record is set on the first node, and spread clones it onto the remaining
 * nodes, stepping some values by the amount after "$". Problems are logged with error, counted in
 * _uis._errorCount, or, for malformed expressions, thrown by wrongExpression.
 */
#include "UISParamReader.h"

#include <cmath>
#include <stdexcept>

#include "Animation/AnimationBase.h"
#include "I18nManager.h"
#include "Logger.h"
#include "UISKeywords.h"
#include "UISSheets.h"
#include "UISText.h"
#include "Util.h"

using uistext::toFloat;
using uistext::toInt;

namespace {

// Indexed types occupy 20 ids from their base: positions are 20 to 39, so "pos4" (offset 3) is 23.
bool isPointType(int type, int base) { return type >= base && type < base + 20 && base != 0; }

// The text after the first "$", or empty.
std::string stepText(const std::string& text) {
    // "10$5" gives "5"; text without "$" gives an empty step.
    size_t dollar = text.find('$');
    return dollar == std::string::npos ? std::string() : text.substr(dollar + 1);
}

}  // namespace

void UISParamReader::wrongExpression() {
    error("wrong expression at line %d");
    // Throws after logging, so readPoint and the pair case never return normally from this path;
    // callers further up must catch runtime_error.
    throw std::runtime_error("Wrong expression");
}

void UISParamReader::read(const std::string& line) {
    std::smatch m;
    if (!std::regex_search(line, m, uistext::parameterLine())) {
        error("wrong parameter at line %d");
        return;
    }
    std::string digit = m[2].str();
    // A digit suffix selects the index: "image3" gives offset 2, no digit gives 0.
    int offset = digit.empty() ? 0 : digit[0] - '1';
    std::string value = m[3].str();
    uint64_t hash = Util::bkdrHash(m[1].str());
    // Parent and event keywords build no parameter record and return before readRecord.
    switch (hash) {
        case uiskw::kParent: readParent(value); return;
        case uiskw::kOnMotion: readEvent(kEventMotion, value); return;
        case uiskw::kOnHover: readEvent(kEventHover, value); return;
        case uiskw::kOnLeave: readEvent(kEventLeave, value); return;
        case uiskw::kOnPress: readEvent(kEventPress, value); return;
        case uiskw::kOnRelease: readEvent(kEventRelease, value); return;
        // "action2" binds to kEventAction + 1.
        case uiskw::kOnAction: readEvent(kEventAction + offset, value); return;
        default: break;
    }
    UISParam* record = readRecord(hash, offset, value);
    if (!record) return;
    // The first node takes ownership; spread then gives every later node its own clone.
    _state.nodes[0]->setParam(record);
    spread(*record, value);
}

UISParam* UISParamReader::readRecord(uint64_t keyword, int offset, const std::string& value) {
    // Held by unique_ptr so early returns and thrown expressions free the record; release hands
    // ownership to the caller only on success.
    auto record = std::make_unique<UISParam>();
    UISParam& r = *record;
    switch (keyword) {
        case uiskw::kImage:
            r._type = kParamImage + offset;
            r._text = resolveImage(uistext::unquote(value));
            break;
        case uiskw::kPosition:
            r._type = kParamPosition + offset;
            r._point = readPoint(r._type, kParamPosition, value);
            break;
        case uiskw::kSize:
            r._type = kParamSize + offset;
            r._point = readPoint(r._type, kParamSize, value);
            break;
        case uiskw::kZOrder: r._type = kParamZOrder, r._intValue = toInt(value); break;
        case uiskw::kReal: r._type = kParamReal + offset, r._floatValue = toFloat(value); break;
        case uiskw::kKind: r._type = kParamKind + offset, r._intValue = toInt(value); break;
        case uiskw::kFrames: {
            r._type = kParamFrames + offset;
            std::smatch m;
            if (!std::regex_search(value, m, uistext::frameRange())) {
                error("wrong frame at line %d");
                return nullptr;
            }
            std::string name = uistext::unquote(m[1].str());
            int first = toInt(m[2].str()), last = toInt(m[3].str());
            // Computed in 64 bits so extreme first and last values cannot overflow. For first 1
            // and last 3 the count is 3, checking frames name-1.png to name-3.png.
            int64_t count = static_cast<int64_t>(last) - first + 1;
            if (count > UIS::kMaxListNames) {
                error("wrong frame at line %d");  // an absurd range would look up every frame
                return nullptr;
            }
            bool plain = false;
            for (int64_t i = first; i <= last; ++i) {
                std::string frame = name + "-" + std::to_string(i) + ".png";
                // Each frame missing from both lookups also adds one error inside resolveImage.
                if (resolveImage(frame) == frame) plain = true;
            }
            // The unprefixed name is kept if any frame resolves without the prefix; the point
            // stores the range and the int stores the count.
            r._text = plain ? name : _state.prefix + name;
            r._point = cocos2d::Vec2(static_cast<float>(first), static_cast<float>(last));
            r._intValue = static_cast<int>(count);
            break;
        }
        // Lengths are measured against the reference height.
        case uiskw::kLength: r._type = kParamLength, r._floatValue = _uis.evalExpr(value, false); break;
        case uiskw::kCount: r._type = kParamCount, r._intValue = toInt(value); break;
        case uiskw::kPair: {
            r._type = kParamPair + offset;
            size_t comma = value.find(',');
            if (comma == std::string::npos) wrongExpression();
            r._point = cocos2d::Vec2(toFloat(value.substr(0, comma)), toFloat(value.substr(comma + 1)));
            break;
        }
        case uiskw::kRect:
        case uiskw::kPadding: {
            // Rect and padding share one layout: x and the float are horizontal, y and the int
            // vertical, and the fourth value loses its fraction.
            r._type = keyword == uiskw::kRect ? kParamRect + offset : kParamPadding;
            std::smatch m;
            if (!std::regex_search(value, m, uistext::fourNumbers())) {
                error("wrong expression at line %d");
                return nullptr;
            }
            r._point = cocos2d::Vec2(_uis.evalExpr(m[1].str(), true), _uis.evalExpr(m[2].str(), false));
            r._floatValue = _uis.evalExpr(m[3].str(), true);
            r._intValue = static_cast<int>(_uis.evalExpr(m[4].str(), false));
            break;
        }
        case uiskw::kArray: {
            r._type = kParamArray + offset;
            // A single number without a comma is rejected as an empty array.
            if (value.find(',') == std::string::npos) {
                Logger::getInstance()->log("UIS", "empty array");
                return nullptr;
            }
            std::vector<float> numbers;
            size_t start = 0;
            for (;;) {
                size_t comma = value.find(',', start);
                std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                // Even positions are horizontal and odd ones vertical, so the list reads as x, y
                // pairs.
                numbers.push_back(_uis.evalExpr(piece, numbers.size() % 2 == 0));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // The count must be set before setArray, which copies exactly that many values.
            r._intValue = static_cast<int>(numbers.size());
            r.setArray(numbers.data());
            break;
        }
        case uiskw::kAnchor:
            r._type = kParamAnchor;
            if (size_t comma = value.find(','); comma != std::string::npos) {
                r._point = cocos2d::Vec2(static_cast<float>(toInt(value.substr(0, comma))),
                                         static_cast<float>(toInt(value.substr(comma + 1))));
                // An int of -1 marks a two-number anchor held in the point; a single number stays
                // in the int value.
                r._intValue = -1;
            } else {
                r._intValue = toInt(value);
            }
            break;
        case uiskw::kFlip: r._type = kParamFlip, r._intValue = toInt(value); break;
        case uiskw::kColor: r._type = kParamColor + offset, r._text = value; break;
        case uiskw::kBlend: r._type = kParamBlend, r._intValue = toInt(value); break;
        case uiskw::kRotation: r._type = kParamRotation, r._floatValue = toFloat(value); break;
        case uiskw::kText: r._type = kParamText, r._text = _uis.substituteText(uistext::unquote(value)); break;
        // Both text and lang write kParamText, so whichever line comes later replaces the other.
        case uiskw::kLangText: r._type = kParamText, r._text = I18nManager::lookup(toInt(value)); break;
        case uiskw::kFlags: r._type = kParamFlags, r._intValue = UIS::sumFlags(value); break;
        case uiskw::kTag: r._type = kParamTag, r._intValue = toInt(value); break;
        case uiskw::kEventTag: r._type = kParamEventTag, r._intValue = toInt(value); break;
        case uiskw::kOpacity: {
            r._type = kParamOpacity;
            // Percent opacity becomes a 0 to 255 style value, truncated: 50 gives 127. Clamping
            // before the cast keeps huge inputs inside int range.
            double scaled = std::trunc(static_cast<double>(toFloat(value)) * 2.55);
            r._intValue = static_cast<int>(std::fmax(std::fmin(scaled, INT32_MAX), INT32_MIN));
            break;
        }
        case uiskw::kVisible: r._type = kParamVisible, r._intValue = toInt(value); break;
        case uiskw::kTooltip: {
            r._type = kParamTooltip;
            std::smatch m;
            if (!std::regex_search(value, m, uistext::tooltipValue())) {
                error("wrong frame at line %d");
                return nullptr;
            }
            std::string text = m[1].str();
            // A leading quote marks literal text with that quote dropped; any other text is a
            // number looked up through I18nManager.
            r._text = !text.empty() && text[0] == '"' ? text.substr(1) : I18nManager::lookup(toInt(text));
            r._intValue = static_cast<int>(_uis.evalExpr(m[2].str(), false));
            r._floatValue = _uis.evalExpr(m[3].str(), true);
            break;
        }
        case uiskw::kAlign: r._type = kParamAlign, r._intValue = toInt(value); break;
        default:
            // Returning null leaves the nodes unchanged.
            ++_uis._errorCount;  // an unknown keyword counts without a message
            return nullptr;
    }
    return record.release();
}

// Tries the plain and prefixed names against the loaded sheets and folder; when neither is found,
// the miss is logged and counted and the prefixed name is still returned.
std::string UISParamReader::resolveImage(const std::string& name) {
    std::string prefixed = _state.prefix + name;
    switch (uissheets::resolveImage(name, prefixed, _state.folder)) {
        case uissheets::Found::Plain: return name;
        case uissheets::Found::Prefixed: return prefixed;
        case uissheets::Found::None: break;
    }
    Logger::getInstance()->log("UIS", "can't find file %s", name.c_str());
    ++_uis._errorCount;
    return prefixed;
}

// "x,y" gives an absolute point, "name x,y" offsets that node's point of the same type (falling
// back to the base type), and "name" alone copies it. A missing node or parameter logs an error
// and uses a zero base: with btn at (100, 50), "btn 10,0" gives (100, 50) plus the evaluated
// offsets.
cocos2d::Vec2 UISParamReader::readPoint(int type, int baseType, const std::string& value) {
    cocos2d::Vec2 base;
    std::string rest = value;
    bool named = false;
    if (size_t space = value.find(' '); space != std::string::npos) {
        named = true;
        rest = value.substr(space + 1);
        UISNode* other = _uis.findNode(value.substr(0, space));
        if (!other) {
            error("no such node at line %d");
        } else if (UISParam* p = other->getParam(type) ? other->getParam(type) : other->getParam(baseType)) {
            base = p->_point;
        } else {
            error("no such node param at line %d");
        }
    }
    size_t comma = rest.find(',');
    if (comma != std::string::npos)
        return base +
               cocos2d::Vec2(_uis.evalExpr(rest.substr(0, comma), true), _uis.evalExpr(rest.substr(comma + 1), false));
    if (named) return base;
    // Neither a comma nor a node name: the line cannot form a point.
    wrongExpression();
}

// Node i receives the first value plus i steps, each clone built from the previous one. With scale
// 1, "pos=10$5,20" on three nodes gives x of 10, 15 and 20. Types without a step rule are copied
// unchanged.
void UISParamReader::spread(const UISParam& first, const std::string& value) {
    if (_state.nodes.size() < 2) return;
    cocos2d::Vec2 pointStep;
    int intStep = 0;
    float rotationStep = 0.0f;
    bool point = isPointType(first._type, kParamPosition) || isPointType(first._type, kParamSize);
    if (point) {
        // Skips the node name of the "name x,y" form so only the coordinates are split.
        std::string rest = value.substr(value.find(' ') == std::string::npos ? 0 : value.find(' ') + 1);
        size_t comma = rest.find(',');
        std::string x = rest.substr(0, comma), y = comma == std::string::npos ? "" : rest.substr(comma + 1);
        pointStep = cocos2d::Vec2(_uis.evalExpr(stepText(x), true), _uis.evalExpr(stepText(y), false));
    } else if (first._type == kParamZOrder || first._type == kParamTag) {
        intStep = toInt(stepText(value));
    } else if (first._type == kParamRotation) {
        rotationStep = toFloat(stepText(value));
    }
    const UISParam* previous = &first;
    for (size_t i = 1; i < _state.nodes.size(); ++i) {
        UISParam* next = previous->clone();
        if (point) {
            next->_point = previous->_point + pointStep;
        } else if (first._type == kParamZOrder || first._type == kParamTag) {
            // Summed in 64 bits before narrowing back to int.
            next->_intValue = static_cast<int>(static_cast<int64_t>(previous->_intValue) + intStep);
        } else if (first._type == kParamRotation) {
            // The previous angle is truncated before adding, so 10.5 with a step of 2 gives 12.
            next->_floatValue = std::trunc(previous->_floatValue) + rotationStep;
        }
        _state.nodes[i]->setParam(next);
        previous = next;
    }
}

void UISParamReader::readParent(const std::string& name) {
    if (name == _state.nodes[0]->_name) {
        // Only the first node's name is compared.
        ++_uis._errorCount;  // a node cannot be its own parent
        return;
    }
    for (UISNode* node : _state.nodes) node->_parent = name;
    // A parent with a size becomes the reference for later percent expressions evaluated by
    // evalExpr.
    if (UISNode* parent = _uis.findNode(name))
        if (UISParam* size = parent->getParam(kParamSize))
            _uis._refSize = cocos2d::Size(size->_point.x, size->_point.y);
}

void UISParamReader::readEvent(int kind, const std::string& value) {
    AnimationList list;
    // A leading ":" gives one inline animation; other text names a stored list, which is copied. A
    // failed parse leaves every node's events unchanged.
    if (!value.empty() && value[0] == ':') {
        cocos2d::AnimationBase* animation = _uis.parseAnimation(value.substr(1));
        if (!animation) return;
        list.emplace_back(animation);
    } else {
        std::unique_ptr<AnimationList> copy = _uis.parseAnimationRef(value);
        if (!copy) return;
        list = std::move(*copy);
    }
    // Clones are made before the list is moved to the first node, since cloning after the move
    // would copy an empty list.
    for (size_t i = 1; i < _state.nodes.size(); ++i) _state.nodes[i]->setEvent(kind, cloneAnimationList(list));
    _state.nodes[0]->setEvent(kind, std::move(list));
}
