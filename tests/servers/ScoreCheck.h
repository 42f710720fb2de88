#pragma once
#include <string>

struct ScoreValues {
    int platform = 0;
    std::string map;
    unsigned score = 0, combo = 0, best = 0, cool = 0, good = 0, miss = 0;
    int retry = 0, fc = 0, mode = 0, mod = 0, judge = 0, time = 0;
    unsigned cid = 0;
    int ver = 0;
};

// True when the submitted text decodes, decrypts and its digest matches.
bool checkScore(const std::string& encoded, long messageLength, ScoreValues& out);
