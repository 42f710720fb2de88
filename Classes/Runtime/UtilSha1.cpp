/*
 * Computes SHA-1 through OpenSSL's EVP digest interface. Each overload gets a fresh context from
 * newSha1Context, feeds it its bytes and hands it to finish, which formats the digest with
 * lowerHex. Any OpenSSL failure yields the empty text.
 */
#include "HexText.h"
#include "Util.h"

#include <openssl/evp.h>

#include <memory>

namespace Util {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newSha1Context() {
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Yields a null context when allocation or SHA-1 initialisation fails; callers check for it
    // before use.
    if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) ctx.reset();
    return ctx;
}

std::string finish(EVP_MD_CTX* ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) return {};
    return lowerHex(digest, length);
}

}  // namespace

std::string sha1(const std::string& bytes) {
    DigestContext ctx = newSha1Context();
    if (!ctx || EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) return {};
    return finish(ctx.get());
}

std::string sha1(const char* text) {
    if (!text) return {};
    return sha1(std::string(text));
}

std::string sha1(std::istream& in) {
    DigestContext ctx = newSha1Context();
    if (!ctx) return {};
    char block[8192];
    size_t total = 0;
    while (in) {
        // A short last read sets failbit, yet gcount still reports its bytes, so they are hashed
        // before the loop ends.
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        if (EVP_DigestUpdate(ctx.get(), block, size_t(got)) != 1) return {};
        total += size_t(got);
    }
    if (total == 0) return {};
    return finish(ctx.get());
}

}  // namespace Util
