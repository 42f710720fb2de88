// What arrives over the wire is never trusted: random frames, bodies and
// reply documents must give a result, never a crash or a read past the input.
#include "ApiReplies.h"
#include "ApiRequest.h"
#include "ClientTcp.h"
#include "ServerConfig.h"
#include "TcpLayer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each of 20000 rounds writes an 11-byte header over random bytes. Every third round announces a
// fully random body length, which is often above kMaxBody. The other rounds announce at most size
// + 7 bytes, so the body may fit or run past the data. count trims up to 11 bytes, so even the
// header can be cut short.
TEST(WireInput, RandomFramesAreConsumedWholeWaitedForOrRefused) {
    std::mt19937 random(1234);
    std::vector<char> bytes;
    for (int round = 0; round < 20000; ++round) {
        size_t size = random() % 64;
        bytes.resize(size + 11);
        for (char& b : bytes) b = static_cast<char>(random());
        int32_t type = static_cast<int32_t>(random() % 1100);
        uint32_t body = round % 3 == 0 ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(random() % (size + 8));
        ClientTcp::writeHeader(bytes.data(), static_cast<uint32_t>(round), type, body);
        int32_t count = static_cast<int32_t>(bytes.size() - random() % 12);
        int32_t used = ClientTcp::TCP_ReceiveData(0, bytes.data(), count);
        if (used >= 0) {
            // A frame that is taken is taken whole: for example, a body of 20 bytes uses 31.
            EXPECT_EQ(used, static_cast<int32_t>(body + 11));
            EXPECT_LE(used, count);
        } else {
            EXPECT_TRUE(used == ITCPLayer::kWaitForMore || used == ITCPLayer::kCloseConnection) << used;
            // A complete header that announces an oversized body must close the connection rather
            // than wait for more bytes.
            if (count >= 11 && body > ClientTcp::kMaxBody) EXPECT_EQ(used, ITCPLayer::kCloseConnection);
        }
    }
    ClientTcp::destroyInstance();  // drops the parsed records
}

// A random JSON value built from the members replies read.
void randomValue(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator, std::mt19937& random,
                 int depth) {
    static const char* kKeys[] = {"list",  "my",   "data",    "msg",   "profile", "meta", "record",
                                  "achi",  "puzz", "err",     "sid",   "cid",     "uid",  "score",
                                  "isNew", "name", "require", "award", "url",     "mode"};
    // Arrays and objects (cases 5 and 6) occur only up to depth 3. Deeper values are scalars,
    // which ends the recursion.
    switch (depth > 3 ? random() % 5 : random() % 7) {
        case 0: out.SetInt(static_cast<int>(random())); break;
        case 1: out.SetDouble(static_cast<double>(random()) * 1e12 - 1e20); break;
        // Numbers are sent as text, so members read as integers also meet strings.
        case 2: out.SetString(std::to_string(random() % 100).c_str(), allocator); break;
        case 3: out.SetBool(random() % 2); break;
        case 4: out.SetNull(); break;
        case 5: {
            out.SetArray();
            for (int i = static_cast<int>(random() % 4); i > 0; --i) {
                rapidjson::Value item;
                randomValue(item, allocator, random, depth + 1);
                out.PushBack(item, allocator);
            }
            break;
        }
        default: {
            out.SetObject();
            for (int i = static_cast<int>(random() % 6); i > 0; --i) {
                rapidjson::Value item;
                randomValue(item, allocator, random, depth + 1);
                // The keys are static strings, so StringRef adds them without copying. Repeated
                // keys within one object can occur.
                out.AddMember(rapidjson::StringRef(kKeys[random() % 20]), item, allocator);
            }
        }
    }
}

TEST(WireInput, RandomReplyDocumentsBuildARecordOrNone) {
    const int types[] = {kApiSubmitScore,  kApiProfile,    kApiPull,          kApiChartDownload,
                         kApiRankList,     kApiSongList,   kApiChartList,     kApiDonate,
                         kApiQuestList,    kApiQuestTask,  kApiProfileDetail, kApiQuerySong,
                         kApiCreateEditor, kApiUploadSign, kApiUploadConfirm, kApiChartLike};
    std::mt19937 random(99);
    for (int round = 0; round < 20000; ++round) {
        rapidjson::Document document;
        randomValue(document, document.GetAllocator(), random, 0);
        // Every document goes to all 16 reply builders. Deleting covers both the case where a
        // record was built and the null case.
        for (int type : types) delete buildReplyFor(type, document);
    }
    // This leaves no ServerConfig instance behind for later tests.
    ServerConfig::destroyInstance();
}

}  // namespace
