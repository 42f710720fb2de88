/*
 * Wraps an OpenSSL EVP MD5 context: update() feeds bytes, finalize() stores the 16-byte result
 * once, and hexdigest() formats it. Any OpenSSL failure releases the context, after which every
 * call does nothing and hexdigest() stays empty.
 */
#include "MD5.h"

#include "HexText.h"

#include <openssl/evp.h>

MD5::MD5() : _ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (_ctx && EVP_DigestInit_ex(_ctx.get(), EVP_md5(), nullptr) != 1) _ctx.reset();
}

MD5::MD5(const std::string& text) : MD5() {
    update(text.data(), uint32_t(text.size()));
    finalize();
}

MD5::~MD5() = default;

void MD5::update(const void* bytes, uint32_t length) {
    if (_finalized || !_ctx || !bytes || length == 0) return;
    if (EVP_DigestUpdate(_ctx.get(), bytes, length) != 1) _ctx.reset();
}

void MD5::finalize() {
    if (_finalized || !_ctx) return;
    unsigned int length = 0;
    // A reported length other than 16 counts as failure, so _finalized is set only when all 16
    // bytes were written.
    if (EVP_DigestFinal_ex(_ctx.get(), _digest, &length) != 1 || length != sizeof _digest) {
        _ctx.reset();
        return;
    }
    _finalized = true;
}

std::string MD5::hexdigest() const {
    if (!_finalized) return "";
    return lowerHex(_digest, sizeof _digest);
}

std::ostream& operator<<(std::ostream& out, const MD5& md5) { return out << md5.hexdigest(); }
