/*
 * Sends one play's result to the score-submission API. submit rejects offline clients, unranked or
 * non-normal plays, plays without a chart and plays with zero score or combo. It then has
 * buildBody make the body and sends it. buildBody checks the chart still hashes to the digest
 * submit took, fills the revealed format with the play's values, appends the MD5 of a readable
 * query line built from the same values, enciphers the result with the revealed key and
 * base64-encodes it. The constructor loads the enciphered format into _scratch, buildBody makes it
 * plain and wipes it, and the destructor wipes it again.
 */
#include "ScoreSubmitter.h"

#include "AESUtil.h"
#include "ApiRequest.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "PlayInfo.h"
#include "Score.h"
#include "SubmissionSecrets.h"
#include "Util.h"
#include "ViretaClientHttp.h"
#include "VtChart.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr const char* kTag = "Result";
// Indexes passed to Score::getCount for the four counted judgements.
constexpr int kBest = 0;
constexpr int kCool = 2;
constexpr int kGood = 4;
constexpr int kMiss = 6;

}  // namespace

// _scratch is kScratchBytes (133) long, which is the kFormatBytes (129) plus 4 bytes that
// loadFormat requires.
ScoreSubmitter::ScoreSubmitter() { SubmissionSecrets::loadFormat(_scratch); }

ScoreSubmitter::~ScoreSubmitter() { SubmissionSecrets::wipe(_scratch, sizeof _scratch); }

bool ScoreSubmitter::submit(Score& score, const PlayInfo& play) {
    if (!ViretaClientHttp::getInstance()->isOnline()) return false;
    // Unranked plays, plays that are not normal play, and plays without a chart are logged as
    // "-4".
    if (play.unranked || play.playType != kPlayNormal || !play.chart) {
        Logger::getInstance()->log(kTag, "-4");
        return false;
    }
    // The digest is taken here, before buildBody rehashes the chart, so a chart that changes in
    // between is caught there.
    std::string digest = play.chart->getHashDigest().toHex();
    // Zero score or zero combo is refused without a log line.
    if (score.getScore() == 0 || score.getMaxCombo() == 0) return false;
    std::string body = buildBody(score, play, play.chart, digest, static_cast<int>(time(nullptr)));
    if (body.empty()) {
        Logger::getInstance()->log(kTag, "-6");
        return false;
    }
    // No callback is given, so true only means the request was issued, not that the server
    // accepted it.
    ViretaClientHttp::getInstance()->request(kApiSubmitScore, body, nullptr);
    // For example, digest "ab12…" and mode 3 give the key "ab12…_3".
    std::string cacheKey = digest + "_" + std::to_string(play.mode);
    // Nothing is removed when no cache instance exists yet.
    if (GlobalCache* cache = GlobalCache::existingInstance()) cache->removeObject(cacheKey.c_str());
    return true;
}

std::string ScoreSubmitter::buildBody(Score& score, const PlayInfo& play, VtChart* chart, const std::string& digest,
                                      int time) {
    // The record's hash is recomputed before the check. A zero hash or a hash that differs from
    // `digest` gives an empty body, which submit logs as "-6".
    chart->rehash();
    MD5Digest current = MD5Digest(chart->record.hash());
    if (current.isZero() || current.toHex() != digest) {
        // A zero hash is cleared from the record rather than kept.
        if (current.isZero()) chart->record.clear_hash();
        return "";
    }
    // A negative restart count is sent as 0.
    const int retry = std::max(0, static_cast<int>(score.restartCount));
    const unsigned points = score.getScore(), combo = score.getMaxCombo();
    const unsigned best = score.getCount(kBest), cool = score.getCount(kCool), good = score.getCount(kGood),
                   miss = score.getCount(kMiss);
    const int fc = score.isFullCombo() ? 1 : 0;
    const unsigned cid = chart->record.cid();
    int version;
    char formatted[kLineBytes];
    {
        // configMutex is held across the version read and the whole time the format is plain,
        // until the wipe below.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        version = static_cast<int>(GlobalConfigBase::getInstance()->getHexVersion());
        // The format is deciphered in place inside _scratch, and the loop below lowercases that
        // plain text in place.
        char* format = const_cast<char*>(SubmissionSecrets::revealFormat(_scratch));
        for (char* c = format; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The arguments must follow the order of the format's conversions. Output longer than
        // kLineBytes - 1 (255) characters is cut off by snprintf.
        snprintf(formatted, sizeof formatted, format, kPlatformId, digest.c_str(), points, combo, best, cool, good,
                 miss, retry, fc, play.mode, play.mods, play.judgeLevel, time, cid, version);
#pragma GCC diagnostic pop
        SubmissionSecrets::wipe(_scratch, sizeof _scratch);
    }
    // _plain is a member stream, so each call appends to whatever an earlier call wrote. plainLine
    // returns the accumulated text.
    _plain << "platform=" << kPlatformId << "&map=" << digest << "&score=" << points << "&combo=" << combo
           << "&best=" << best << "&cool=" << cool << "&good=" << good << "&miss=" << miss << "&retry=" << retry
           << "&fc=" << fc << "&mode=" << play.mode << "&mod=" << play.mods << "&judge=" << play.judgeLevel
           << "&time=" << time << "&cid=" << cid << "&ver=" << version;
    // The message is the formatted line followed by the 32 hex characters of the MD5 of the plain
    // line.
    std::string message = std::string(formatted) + MD5Generator::getInstance()->digestString(_plain.str()).toHex();
    std::string key = SubmissionSecrets::revealKey();
    std::unique_ptr<AESUtil::AESResult> cipher;
    // Any exception from encryption leaves cipher empty, so the body comes back empty.
    try {
        cipher = AESUtil::getInstance()->encrypt(message, key);
    } catch (...) {
        cipher.reset();
    }
    // The key is wiped before the null check, so it is wiped whether encryption worked or not.
    SubmissionSecrets::wipe(key);
    if (!cipher) return "";
    std::string encoded = Util::base64Encode(cipher->data(), cipher->length(), '=', 1u << 30, '-', '_', "");
    // n is the length of the message before encryption. For example, a 200-character message gives
    // "&n=200".
    return "score=" + encoded + "&n=" + std::to_string(message.size()) + "&v=2";
}
