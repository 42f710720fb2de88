// The HTTP side of the test service: the API routes, chart-pack files, the
// upload storage and the control routes that switch faults.
#include "ApiRoutes.h"

#include "ScoreCheck.h"
#include "TestSecrets.h"
#include "TestServer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using httplib::Request;
using httplib::Response;

// An absent parameter and an empty one both give "".
std::string param(const Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// Only an absent or empty parameter gives the fallback. Other text goes through strtol, so "abc"
// gives 0 and "12x" gives 12.
long number(const Request& request, const char* name, long fallback = 0) {
    std::string text = param(request, name);
    return text.empty() ? fallback : strtol(text.c_str(), nullptr, 10);
}

// Only quotes and backslashes are escaped, so a"b becomes "a\"b". Control characters and bytes
// that are not UTF-8 pass through unchanged.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void slowDown() {
    // The delay is whatever value the test set for slow_ms. A value of zero or below leaves the
    // reply at full speed.
    long ms = state().fault("slow_ms");
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Replies with the envelope, or with a switched fault instead.
void reply(Response& response, int code, const std::string& data = "null") {
    slowDown();
    // A positive api_status replaces the HTTP status, but the body still carries the given code.
    long status = state().fault("api_status");
    if (status > 0) response.status = static_cast<int>(status);
    // The malformed fault wins over api_reset. Whatever the code, it sends JSON that is cut off
    // inside the data list.
    if (state().hasFault("api_malformed")) {
        response.set_content("{\"code\": 0, \"data\": [", "application/json");
        return;
    }
    // The body is held by a shared pointer so that the provider lambda keeps it alive after reply
    // returns.
    auto body = std::make_shared<std::string>("{\"code\": " + std::to_string(code) + ", \"data\": " + data + "}");
    if (state().hasFault("api_reset")) {
        // Half the reply, then the connection is dropped.
        response.set_content_provider(body->size(), "application/json",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // Only the first half is written, at offset 0, and
                                          // returning false then drops the connection. For
                                          // example, a 41-byte body sends 20 bytes.
                                          if (offset == 0) sink.write(body->data(), body->size() / 2);
                                          return false;
                                      });
        return;
    }
    response.set_content(*body, "application/json");
}

// The key must be one of the stored sessions and the uid must equal the test user's id. The
// session list is read under the state mutex.
bool signedIn(const Request& request) {
    std::string key = param(request, "key");
    std::lock_guard<std::mutex> lock(state().mutex);
    for (const auto& session : state().sessions) {
        if (session == key) return param(request, "uid") == std::to_string(testsecrets::kUserId);
    }
    return false;
}

std::string chatAddress() { return quote("127.0.0.1:" + std::to_string(state().chatPort)); }

// The player's quests, one in each state (or "quest_count" generated ones):
// not started, running at 40 %, paused (not started under a parent), completed.
std::string questList() {
    // In the reply, parent becomes "ptid". status is 0 for not started, 1 for running and 2 for
    // completed, as the list below uses it.
    struct Quest {
        int id, parent, status, percent;
        const char *name, *require, *award;
    };
    static const Quest kQuests[] = {
        {1, 0, 0, 0, "First steps", "Play any three charts", "50 gold"},
        {2, 9, 1, 40, "Warm hands", "Clear five key charts with a B or better", "80 gold"},
        {3, 9, 0, 0, "Night owl", "Play for thirty minutes after midnight", "A sleepy badge"},
        {4, 0, 2, 100, "Hello world", "Sign in once", "10 gold"},
    };
    std::ostringstream out;
    out << "[";
    // The default of -1 selects the four fixed quests. A quest_count of 0 gives an empty list.
    const long count = state().fault("quest_count", -1);
    auto write = [&out](int index, const Quest& quest) {
        out << (index ? ", " : "") << "{\"id\": " << quest.id << ", \"ptid\": " << quest.parent
            << ", \"status\": " << quest.status << ", \"percent\": " << quest.percent << ", \"period\": 1"
            << ", \"name\": " << quote(quest.name) << ", \"require\": " << quote(quest.require)
            << ", \"award\": " << quote(quest.award) << "}";
    };
    if (count < 0) {
        for (int i = 0; i < 4; ++i) write(i, kQuests[i]);
    } else {
        // Generated quest i gets id 100 + i, a status that cycles 0, 1, 2, and percent i % 101,
        // which stays within 0 to 100. For example, i = 5 gives id 105, status 2 and percent 5.
        for (int i = 0; i < count; ++i) write(i, {100 + i, 0, i % 3, i % 101, "Generated", "Play", "1 gold"});
    }
    out << "]";
    return out.str();
}

// The chart rows a store shows in every state: two charts with packs (the
// second one large), one the server offers no file for, one whose pack query
// fails, and one of a mode no pane shows.
std::string fullChartRows(long sid) {
    std::ostringstream rows;
    // The chart ids are sid * 10 plus 1, 3, 5, 7 or 9, so sid 4 gives 41, 43, 45, 47 and 49. The
    // second size is 2097152 bytes, which is 2 MiB.
    rows << "[{\"version\": \"Online " << sid << "\", \"creator\": \"server\", \"mode\": 0, \"cid\": " << sid * 10 + 1
         << ", \"uid\": " << kUploaderBase + sid
         << ", \"length\": 90, \"time\": 5, \"size\": 100, \"pc\": 3, \"type\": 2},"
         << " {\"version\": \"Online " << sid
         << " Hard\", \"creator\": \"server\", \"mode\": 0, \"cid\": " << sid * 10 + 3
         << ", \"uid\": " << kUploaderBase + sid
         << ", \"length\": 90, \"time\": 5, \"size\": 2097152, \"pc\": 12, \"type\": 1},"
         << " {\"version\": \"Preview only\", \"creator\": \"guest\", \"mode\": 3, \"cid\": " << sid * 10 + 5
         << ", \"time\": 0, \"size\": 0, \"pc\": 0, \"type\": 0},"
         << " {\"version\": \"Withdrawn\", \"creator\": \"guest\", \"mode\": 1, \"cid\": " << sid * 10 + 7
         << ", \"time\": 5, \"size\": 1025, \"pc\": 1, \"type\": 2},"
         << " {\"version\": \"Other\", \"creator\": \"server\", \"mode\": 7, \"cid\": " << sid * 10 + 9 << "}]";
    return rows.str();
}

// Value 1: rows that are no objects, lack members, carry the wrong types or
// text that is not UTF-8; value 2: a list that is no list at all.
std::string hostileChartRows(long sid) {
    // Only the value 2 sends an object in place of the list. Any other value sends the hostile
    // rows.
    if (state().fault("charts_hostile") == 2) return "{\"rows\": 3}";
    // One row holds bytes that are not valid UTF-8, including a lone lead byte. Another has a size
    // at the 32-bit maximum and a negative play count.
    return "[5, \"text\", {\"cid\": " + std::to_string(sid * 10 + 1) +
           "}, {\"version\": 12, \"creator\": [1], \"mode\": \"0\", \"cid\": \"x\", \"time\": \"soon\", \"size\": -5,"
           " \"pc\": \"many\", \"type\": 9}, {\"version\": \"Bad \xff\xfe bytes\", \"creator\": \"\xc3\", \"mode\": 5,"
           " \"cid\": " +
           std::to_string(sid * 10 + 3) + ", \"time\": 5, \"size\": 2147483647, \"pc\": -1, \"type\": 2}]";
}

void routeAccount(httplib::Server& server) {
    server.Post("/cgi/login", [](const Request& request, Response& response) {
        state().hit("login");
        // The password is compared as the MD5 hex of the test password. A mismatch replies with
        // code -1.
        if (param(request, "name") != testsecrets::kUserName ||
            param(request, "psw") != md5Hex(testsecrets::kPassword)) {
            reply(response, -1);
            return;
        }
        std::string key;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            // The key hashes the session count before the push, so the first login uses
            // "session-0" and each later login gets a different key.
            key = md5Hex("session-" + std::to_string(state().sessions.size()));
            state().sessions.push_back(key);
        }
        reply(response, 0,
              "{\"key\": " + quote(key) + ", \"uid\": " + std::to_string(testsecrets::kUserId) +
                  ", \"username\": \"tester\", \"avatar\": \"avatar.png\", \"tcp\": " + chatAddress() + "}");
    });
    server.Post("/cgi/check", [](const Request& request, Response& response) {
        state().hit("check");
        if (!signedIn(request)) {
            reply(response, -2);
            return;
        }
        reply(response, 0,
              "{\"uid\": " + std::to_string(testsecrets::kUserId) +
                  ", \"username\": \"tester\", \"tcp\": " + chatAddress() + "}");
    });
    server.Post("/cgi/logout", [](const Request& request, Response& response) {
        state().hit("logout");
        reply(response, signedIn(request) ? 0 : -2);
    });
    server.Get("/cgi/config", [](const Request& request, Response& response) {
        // The device parameter is part of the hit name, so a test can count config requests per
        // device.
        state().hit("config:" + param(request, "device"));
        // This builds the whole config reply from news items alone, with ids starting at 1. For
        // example, news_count = 2 gives ids 1 and 2.
        if (state().hasFault("news_count")) {
            std::string news;
            for (long i = 0; i < state().fault("news_count"); ++i)
                news += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(i + 1) + ", \"title\": \"News\"}";
            return reply(response, 0, "{\"news\": [" + news + "]}");
        }
        reply(response, 0,
              state().dataFor("config",
                              "{\"version\": \"3.4.8\", \"song\": 7, \"news\": [{\"id\": 3, \"title\": "
                              "\"Hello\", \"desc\": \"First\", \"link\": \"/news/3\"}], \"host\": [{\"type\": 0, "
                              "\"name\": \"Local\", \"host\": \"http://127.0.0.1/\"}], \"imgs\": []}"));
    });
    server.Get("/cgi/pull", [](const Request& request, Response& response) {
        state().hit("pull");
        if (!signedIn(request)) return reply(response, -2);
        reply(response, 0,
              "{\"msg\": [{\"msg\": \"Welcome\", \"pic\": \"\", \"url\": \"/talk/1\", \"type\": 1, \"time\": 5}],"
              " \"profile\": {\"gold\": 12, \"level\": 3, \"exp\": 345, \"playcount\": 9, \"rank\": 77}}");
    });
}

void routeCatalogue(httplib::Server& server) {
    server.Get("/cgi/list", [](const Request& request, Response& response) {
        // A missing type counts as 0, and the hit is recorded as "list" plus the type, such as
        // "list2".
        long type = number(request, "type");
        state().hit("list" + std::to_string(type));
        if (!signedIn(request)) return reply(response, -2);
        if (type == 1) {
            // The songs_code fault replaces the song list with a reply carrying only that code.
            if (state().hasFault("songs_code")) return reply(response, static_cast<int>(state().fault("songs_code")));
            return reply(
                response, 0,
                songListData(param(request, "word"), number(request, "mode", -1), number(request, "start", 0)));
        }
        if (type == 2) {
            long sid = number(request, "sid");
            // The hostile fault is checked before the full one, so it wins when both are set.
            if (state().hasFault("charts_hostile")) return reply(response, 0, hostileChartRows(sid));
            if (state().hasFault("charts_full")) return reply(response, 0, fullChartRows(sid));
            std::ostringstream rows;
            // The default rows are one chart with a pack at sid * 10 + 1 and one of mode 7 at sid
            // * 10 + 2.
            rows << "[{\"version\": \"Online " << sid
                 << "\", \"creator\": \"server\", \"mode\": 0, \"cid\": " << sid * 10 + 1
                 << ", \"uid\": " << kUploaderBase + sid
                 << ", \"length\": 90, \"time\": 5, \"size\": 100, \"pc\": 3, \"type\": 2},"
                 << " {\"version\": \"Other\", \"creator\": \"server\", \"mode\": 7, \"cid\": " << sid * 10 + 2
                 << ", \"uid\": 1}]";
            return reply(response, 0, rows.str());
        }
        if (type == 6) {
            return reply(
                response, 0,
                "{\"sid\": 1, \"cid\": 11, \"type\": 0, \"title\": \"Online Song 1\", \"list\": [{\"user__id\":"
                " 42, \"user__username\": \"tester\", \"score\": 900000, \"combo\": 50, \"fc\": 1, \"acc\": 98.5,"
                " \"judge\": 2, \"rank\": 1, \"mod\": 0}], \"my\": {\"score\": 900000, \"online\": 3}}");
        }
        if (type == 20) return reply(response, 0, state().dataFor("quests", questList()));
        // Any type that is not 1, 2, 6 or 20 gets code -5.
        reply(response, -5);
    });
    // A quest change: type 1 starts the quest (running, under parent 9 when it had
    // none), type 2 pauses it under its parent; the fault "task_code" refuses.
    server.Post("/cgi/task", [](const Request& request, Response& response) {
        // The hit name includes the raw request body, so a test can check what was sent.
        state().hit("task:" + request.body);
        if (!signedIn(request)) return reply(response, -2);
        if (state().hasFault("task_code")) return reply(response, static_cast<int>(state().fault("task_code")));
        const long id = number(request, "tid");
        const long parent = number(request, "ptid", 0);
        const bool start = number(request, "type") == 1;
        // Starting a quest that has ptid 0 moves it under parent 9 with status 1. Any other change
        // keeps the given parent with status 0. For example, tid=3, ptid=0, type=1 replies {"id":
        // 3, "ptid": 9, "status": 1}.
        reply(response, 0,
              state().dataFor("task", "{\"id\": " + std::to_string(id) +
                                          ", \"ptid\": " + std::to_string(start && parent == 0 ? 9 : parent) +
                                          ", \"status\": " + (start ? "1" : "0") + "}"));
    });
    // Song covers "<song id>.png"; any other name, or every name under the
    // fault "cover_broken", gets bytes that no picture decoder takes.
    server.Get(R"(/cover/([A-Za-z0-9_.-]+))", [](const Request& request, Response& response) {
        state().hit("cover");
        slowDown();
        const std::string name = request.matches[1];
        // digits is the position of the first non-digit. It is 0 for a name that starts with a
        // letter, and npos, which is above 6, for a name made only of digits. For example,
        // "12.png" gives 2 and serves cover 12, while "1234567.png" gives 7 and is refused. The
        // limit of six digits also keeps stoi in range.
        const size_t digits = name.find_first_not_of("0123456789");
        if (state().hasFault("cover_broken") || digits == 0 || digits > 6 || name.substr(digits) != ".png")
            return response.set_content("this is not a picture", "image/png");
        response.set_content(coverPng(std::stoi(name.substr(0, digits))), "image/png");
    });
    server.Get("/cgi/chart/download", [](const Request& request, Response& response) {
        state().hit("download");
        if (!signedIn(request)) return reply(response, -2);
        long cid = number(request, "cid");
        // The chart id splits into song and chart, so cid 43 gives sid 4 and chart 3.
        long sid = cid / 10;
        int chart = static_cast<int>(cid % 10);
        if ((chart != kFirstChart && chart != kSecondChart) || sid < 1 || sid > kSongCount) return reply(response, -3);
        // pack_evil_name gives the audio entry a name that climbs out of the folder. pack_zip_slip
        // changes the chart's file to slip.vc while its name stays the same.
        std::string name = state().hasFault("pack_evil_name") ? "../../escaped.txt" : "audio.ogg";
        std::string chartName = chart == kSecondChart ? "hard.vc" : "chart.vc";
        std::string chartFile = state().hasFault("pack_zip_slip") ? "slip.vc" : chartName;
        std::ostringstream data;
        // Each entry carries the MD5 of the bytes the server holds for it. The chart hash comes
        // from chartText and the audio hash from audioBytes.
        data << "{\"sid\": " << sid << ", \"cid\": " << cid << ", \"uid\": " << kUploaderBase + sid
             << ", \"vid\": 1, \"list\": [{\"name\": " << quote(chartName)
             << ", \"hash\": " << quote(md5Hex(chartText(int(sid), chart))) << ", \"file\": " << quote(chartFile)
             << "}, {\"name\": " << quote(name) << ", \"hash\": " << quote(md5Hex(audioBytes(int(sid))))
             << ", \"file\": \"audio.ogg\"}]}";
        reply(response, 0, data.str());
    });
    // Avatars and chat pictures: bytes that are no picture while "picture_garbage" is on.
    server.Get(R"(/(avatar|pic)/.+)", [](const Request&, Response& response) {
        state().hit("picture");
        // Without picture_garbage on, every avatar and picture path returns 404 with no body.
        if (!state().hasFault("picture_garbage")) {
            response.status = 404;
            return;
        }
        response.set_content("these bytes are no picture at all", "image/png");
    });
    // Chart-pack files: <sid>/<uploader>/<file>.
    server.Get(R"(/(\d+)/(\d+)/([A-Za-z0-9_.]+))", [](const Request& request, Response& response) {
        state().hit("file");
        slowDown();
        std::string path = state().filesRoot + "/" + std::string(request.matches[1]) + "/" +
                           std::string(request.matches[2]) + "/" + std::string(request.matches[3]);
        std::ifstream in(path, std::ios::binary);
        // A missing file gets 404. An existing file gets the file_status value as its status while
        // that fault is set.
        if (!in || state().hasFault("file_status")) {
            response.status = in ? static_cast<int>(state().fault("file_status")) : 404;
            return;
        }
        auto bytes =
            std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // With file_no_length on, the response is chunked, so no Content-Length is sent, and the
        // whole file goes in one chunk.
        if (state().hasFault("file_no_length")) {
            response.set_chunked_content_provider("application/octet-stream", [bytes](size_t, httplib::DataSink& sink) {
                sink.write(bytes->data(), bytes->size());
                sink.done();
                return true;
            });
            return;
        }
        // The faults are read once, when the request arrives, and copied into the provider, so
        // switching them mid-transfer has no effect on it.
        bool reset = state().hasFault("file_reset");
        long stallMs = state().fault("file_stall_ms");
        // file_wrong_length announces 100 bytes more than the file holds. For example, a 50-byte
        // file is announced as 150.
        size_t announced = bytes->size() + (state().hasFault("file_wrong_length") ? 100 : 0);
        response.set_content_provider(announced, "application/octet-stream",
                                      [bytes, reset, stallMs](size_t offset, size_t, httplib::DataSink& sink) {
                                          size_t half = bytes->size() / 2;
                                          // This happens once the real bytes have run out, which
                                          // is only possible when the length was overstated.
                                          if (offset >= bytes->size())
                                              return false;  // announced more than there is: the connection ends
                                          // Reaching this branch requires reset or a positive
                                          // stall, so the return value is false in both cases and
                                          // the connection ends after half the file. With a stall,
                                          // the server first sleeps.
                                          if ((reset || stallMs > 0) && offset == 0) {
                                              sink.write(bytes->data(), half);
                                              if (stallMs > 0)
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
                                              return !reset && stallMs == 0;
                                          }
                                          // Otherwise everything from offset to the end is written
                                          // in one call.
                                          sink.write(bytes->data() + offset, bytes->size() - offset);
                                          return true;
                                      });
    });
}

void routeScoresAndUploads(httplib::Server& server) {
    server.Post("/cgi/submit_score", [](const Request& request, Response& response) {
        state().hit("submit");
        if (!signedIn(request)) return reply(response, -2);
        ScoreValues values;
        // The score is taken only with v = "2" and when checkScore accepts it. It is then recorded
        // as "map:score" for /_control/state to report.
        if (param(request, "v") != "2" || !checkScore(param(request, "score"), number(request, "n"), values)) {
            return reply(response, -3);
        }
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().submissions.push_back(values.map + ":" + std::to_string(values.score));
        }
        reply(response, 0,
              "{\"rank\": 4, \"score\": " + std::to_string(values.score) + ", \"cid\": " + std::to_string(values.cid) +
                  ", \"isNew\": 1, \"like\": 1, \"dislike\": 0, \"donate\": 5}");
    });
    server.Post("/cgi/chart/like", [](const Request& request, Response& response) {
        state().hit("like");
        // The code depends on sign-in, but the data is sent in both cases.
        reply(response, signedIn(request) ? 0 : -2,
              state().dataFor("like", "{\"like\": 1, \"dislike\": 0, \"donate\": 2}"));
    });
    // Gold for a chart: the total given so far, or the code of the fault "donate_code".
    server.Post("/cgi/chart/donate", [](const Request& request, Response& response) {
        state().hit("donate");
        if (!signedIn(request)) return reply(response, -2);
        if (state().hasFault("donate_code")) return reply(response, static_cast<int>(state().fault("donate_code")));
        // The reply reports the donate_total fault's value as the gold given.
        reply(response, 0, "{\"gold\": " + std::to_string(state().fault("donate_total")) + "}");
    });
    server.Post("/page/create_editor", [](const Request& request, Response& response) {
        state().hit("create:" + param(request, "type"));
        if (!signedIn(request)) return reply(response, -2);
        long code = state().fault("create_code");
        // The reply code is the create_code fault's value. The data never changes.
        reply(response, static_cast<int>(code), "{\"sid\": 501, \"cid\": 5011, \"uid\": 42, \"type\": 1}");
    });
    server.Post("/upload/chart2", [](const Request& request, Response& response) {
        state().hit("sign");
        if (!signedIn(request)) return reply(response, -2);
        long code = state().fault("sign_code");
        std::string names = param(request, "name");
        std::string list;
        size_t count = 0;
        // Names are split at commas, and the <= bound yields a last empty piece after a trailing
        // comma: "a," gives "a" and "". Each name becomes the policy "cid:name", followed by the
        // MD5 of the salt plus that policy. For example, cid 5 with "a,b" gives policies "5:a" and
        // "5:b".
        for (size_t start = 0; start <= names.size();) {
            size_t comma = names.find(',', start);
            std::string name = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // While sign_short is on, the first name's pair is left out, because count is still 0
            // at that point.
            if (count++ > 0 || state().hasFault("sign_short") == false) {
                std::string policy = param(request, "cid") + ":" + name;
                list += std::string(list.empty() ? "" : ", ") + quote(policy) + ", " +
                        quote(md5Hex(std::string(testsecrets::kUploadSalt) + policy));
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        reply(response, static_cast<int>(code), "{\"list\": [" + list + "]}");
    });
    server.Post("/vt-chart", [](const Request& request, Response& response) {
        state().hit("storage");
        slowDown();
        long status = state().fault("storage_status");
        std::string policy = request.has_file("policy") ? request.get_file_value("policy").content : "";
        std::string signature = request.has_file("signature") ? request.get_file_value("signature").content : "";
        // The storage_status fault wins over the checks. Otherwise a missing file, or a signature
        // that does not match the salted MD5 of the policy, gets 403.
        if (status > 0 || !request.has_file("file") ||
            md5Hex(std::string(testsecrets::kUploadSalt) + policy) != signature) {
            response.status = status > 0 ? static_cast<int>(status) : 403;
            response.set_content("refused", "text/plain");
            return;
        }
        const auto& file = request.get_file_value("file");
        std::lock_guard<std::mutex> lock(state().mutex);
        // Each accepted upload is recorded as "policy:size in bytes".
        state().uploads.push_back(policy + ":" + std::to_string(file.content.size()));
        response.set_content("ok", "text/plain");
    });
    server.Post("/upload/chart_confirm2", [](const Request& request, Response& response) {
        state().hit("confirm");
        if (!signedIn(request)) return reply(response, -2);
        long code = state().fault("confirm_code");
        // Code 0 sends an empty object. Any other code from confirm_code sends an error text.
        reply(response, static_cast<int>(code), code == 0 ? "{}" : "{\"err\": \"refused\"}");
    });
}

std::string jsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + quote(items[i]);
    return out + "]";
}

void routeControl(httplib::Server& server) {
    // The root path always answers "ok", so callers can poll it to tell when the server is up.
    server.Get("/", [](const Request&, Response& response) { response.set_content("ok", "text/plain"); });
    server.Post("/_control/fault", [](const Request& request, Response& response) {
        std::lock_guard<std::mutex> lock(state().mutex);
        std::string name = param(request, "name");
        // "clear" removes every fault and every replaced data text. Any other name sets that fault
        // to its value, which becomes 0 when value is absent or not a number.
        if (name == "clear") {
            state().faults.clear();
            state().replacedData.clear();
        } else {
            state().faults[name] = number(request, "value");
        }
        response.set_content("ok", "text/plain");
    });
    // The data text of a route's replies, as a test writes it (route "quests", "task", "config", "like").
    server.Post("/_control/data", [](const Request& request, Response& response) {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().replacedData[param(request, "route")] = param(request, "text");
        response.set_content("ok", "text/plain");
    });
    server.Post("/_control/chat", [](const Request& request, Response& response) {
        std::map<std::string, std::string> params(request.params.begin(), request.params.end());
        bool known = chatControl(param(request, "action"), params);
        // An action that chatControl does not know gets status 400.
        response.status = known ? 200 : 400;
    });
    server.Get("/_control/state", [](const Request&, Response& response) {
        // All counters are read under one lock, so the snapshot is consistent across them.
        std::lock_guard<std::mutex> lock(state().mutex);
        std::ostringstream out;
        out << "{\"heartbeats\": " << state().heartbeats << ", \"connected\": " << state().connectedClients
            << ", \"submissions\": " << jsonList(state().submissions) << ", \"uploads\": " << jsonList(state().uploads)
            << ", \"chat\": " << jsonList(state().chatLines) << ", \"logins\": " << jsonList(state().loginLines)
            << ", \"hits\": {";
        bool first = true;
        for (const auto& [route, count] : state().hits) {
            out << (first ? "" : ", ") << quote(route) << ": " << count;
            first = false;
        }
        out << "}}";
        response.set_content(out.str(), "application/json");
    });
}

}  // namespace

// All four route groups are registered on the same server and share the one state.
void addRoutes(httplib::Server& server) {
    routeAccount(server);
    routeCatalogue(server);
    routeScoresAndUploads(server);
    routeControl(server);
}
