#include "MD5.h"

#include "HexText.h"

#include <openssl/evp.h>

MD5::MD5() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1) ctx_.reset();
}

MD5::MD5(const std::string& text) : MD5() {
    update(text.data(), uint32_t(text.size()));
    finalize();
}

MD5::~MD5() = default;

void MD5::update(const void* bytes, uint32_t length) {
    if (finalized_ || !ctx_ || !bytes || length == 0) return;
    if (EVP_DigestUpdate(ctx_.get(), bytes, length) != 1) ctx_.reset();
}

void MD5::finalize() {
    if (finalized_ || !ctx_) return;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), digest_, &length) != 1 || length != sizeof digest_) {
        ctx_.reset();
        return;
    }
    finalized_ = true;
}

std::string MD5::hexdigest() const {
    if (!finalized_) return "";
    return lowerHex(digest_, sizeof digest_);
}

std::ostream& operator<<(std::ostream& out, const MD5& md5) { return out << md5.hexdigest(); }
