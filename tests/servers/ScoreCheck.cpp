// Checks a score submission body the way the service does: base64url, AES,
// then the formatted line against the digest of the readable line.
#include "ScoreCheck.h"

#include "TestSecrets.h"
#include "TestServer.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

// Takes only the URL-safe alphabet and stops at the first '='; any other character returns an
// empty string, which aesDecrypt rejects. Leftover bits short of a byte are dropped: "QQ" gives 12
// bits, so one byte, 0x41.
std::string base64UrlDecode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-') return 62;
        if (c == '_') return 63;
        return -1;
    };
    std::string out;
    int bits = 0, buffer = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = value(c);
        if (v < 0) return "";
        buffer = (buffer << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// AES-256 in ECB mode with padding turned off, so the input must be a non-empty multiple of 16
// bytes and the output has the same length; zero fill is checked by checkScore instead.
std::string aesDecrypt(const std::string& cipher) {
    if (cipher.empty() || cipher.size() % 16 != 0) return "";
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(testsecrets::kSubmitKey), nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    // The extra 16 bytes leave room for whatever the final call writes.
    std::string plain(cipher.size() + 16, '\0');
    int length = 0, tail = 0;
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                      reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + length, &tail);
    EVP_CIPHER_CTX_free(context);
    plain.resize(static_cast<size_t>(length + tail));
    return plain;
}

}  // namespace

bool checkScore(const std::string& encoded, long messageLength, ScoreValues& out) {
    std::string plain = aesDecrypt(base64UrlDecode(encoded));
    // At least 33 bytes, so the 32-character digest leaves one or more bytes of formatted text;
    // messageLength cannot exceed the decrypted length.
    if (messageLength < 33 || static_cast<size_t>(messageLength) > plain.size()) return false;
    // Every byte past messageLength must be zero fill.
    for (size_t i = static_cast<size_t>(messageLength); i < plain.size(); ++i) {
        if (plain[i] != 0) return false;
    }
    std::string message = plain.substr(0, static_cast<size_t>(messageLength));
    std::string formatted = message.substr(0, message.size() - 32);
    std::string digest = message.substr(message.size() - 32);
    char map[64] = {};
    std::string scanFormat = testsecrets::kSubmitFormat;
    // The format's first %s becomes a scanset of at most 32 lower-case hex digits, which fits the
    // 64-byte map buffer with its terminator.
    scanFormat.replace(scanFormat.find("%s"), 2, "%32[0-9a-f]");
    int read = sscanf(formatted.c_str(), scanFormat.c_str(), &out.platform, map, &out.score, &out.combo, &out.best,
                      &out.cool, &out.good, &out.miss, &out.retry, &out.fc, &out.mode, &out.mod, &out.judge, &out.time,
                      &out.cid, &out.ver);
    // All 16 fields must be read, or the submission fails.
    if (read != 16) return false;
    out.map = map;
    char line[512];
    // The readable line is rebuilt from the parsed values in a fixed order, so the digest is
    // checked against the values read, not the submitted text.
    snprintf(line, sizeof line,
             "platform=%d&map=%s&score=%u&combo=%u&best=%u&cool=%u&good=%u&miss=%u&retry=%d&fc=%d&mode=%d&mod=%d"
             "&judge=%d&time=%d&cid=%u&ver=%d",
             out.platform, map, out.score, out.combo, out.best, out.cool, out.good, out.miss, out.retry, out.fc,
             out.mode, out.mod, out.judge, out.time, out.cid, out.ver);
    return md5Hex(line) == digest;
}
