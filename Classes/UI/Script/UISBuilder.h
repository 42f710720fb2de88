#pragma once
#include "UISNode.h"

namespace cocos2d {
class Node;
class SpriteFrame;
}  // namespace cocos2d
class MusicBarSprite;
class ScoreSprite;
class StateAnimator;

// Element kinds of the kind parameter.
enum UISKind : int {
    kKindSprite = 0,
    kKindLabel = 1,
    kKindColorLayer = 2,
    kKindStateAnimator = 3,
    kKindScale3 = 4,
    kKindScale9 = 5,
    kKindList = 101,
    kKindAsyncImage = 102,
    kKindClipping = 103,
    kKindNumber = 104,
    kKindTextbox = 105,
};

// Turns the node records of a loaded script into engine widgets: one widget
// per node by its kind, configured from its parameters, with its animations
// and responses. A missing required parameter gives no widget (null).
namespace UISBuilder {

cocos2d::Node* createNode(UISNode* node);
// Adds the node's widget to the parent node's widget, keeping screen coordinates under a scaled parent.
bool attachToParent(UISNode* node, UISNode* parent);
bool applyNodeParams(cocos2d::Node* widget, UISNode* node);
bool applySpriteParams(cocos2d::Node* widget, UISNode* node);
// Starts the motion animations and installs the event responses.
void applyResponses(cocos2d::Node* widget, UISNode* node);
// The cached frame named by the node's image parameter of that index (1..20), or null.
cocos2d::SpriteFrame* getSpriteFrame(int index, UISNode* node);
cocos2d::Node* createNumberSprite(UISNode* node);
cocos2d::Node* createProgressBar(UISNode* node);
// A frame animation with one state per frame range ("frames", "frames2", ... up to
// nine); every state plays once. Null without the first range.
StateAnimator* createStateAnimator(UISNode* node);
// The judgement picture of kind 1: four frames "<range>-<class>.png" drawn at
// the size parameter. Null for other kinds or without size or range.
ScoreSprite* createScoreSprite(UISNode* node);
// The music bar: the size parameter and count as bins. Null without either.
MusicBarSprite* createMusicBar(UISNode* node);

}  // namespace UISBuilder
