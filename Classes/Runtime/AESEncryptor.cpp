/*
 * Implements AESUtil's result, node and encryptor types over OpenSSL EVP cipher contexts. The
 * encryptor constructor picks the ECB cipher by key length, records Nk and Nr, and prepares one
 * encrypting and one decrypting context with padding off. encrypt zero-pads and decrypt checks the
 * length, and both hand whole blocks to runBlocks, which works on a copy so the prepared contexts
 * are only read. Results duplicate their bytes on copy, and nodes duplicate their contexts through
 * copyOf and free their own on destruction.
 */
#include "AESUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace {

// Deleter for Context, so a context is freed on every exit path, throws included.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// The caller owns the returned context. It is null when the source is null or allocation or
// copying fails, and a half-made copy is freed first.
EVP_CIPHER_CTX* copyOf(const EVP_CIPHER_CTX* source) {
    if (!source) return nullptr;
    EVP_CIPHER_CTX* copy = EVP_CIPHER_CTX_new();
    if (copy && EVP_CIPHER_CTX_copy(copy, source) != 1) {
        EVP_CIPHER_CTX_free(copy);
        return nullptr;
    }
    return copy;
}

EVP_CIPHER_CTX* prepared(const EVP_CIPHER* cipher, const std::string& key, bool encrypt) {
    Context ctx(EVP_CIPHER_CTX_new());
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // On failure the integer -1 is thrown and ctx frees the new context as the stack unwinds.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, nullptr, encrypt) != 1) throw -1;
    // With padding on, decryption would hold back the last block in EVP_CipherUpdate, and
    // runBlocks' check that every byte was written would fail.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return ctx.release();
}

// Runs whole blocks through a working copy of a prepared context, so that the
// prepared one is only read and can serve several callers at once.
bool runBlocks(const EVP_CIPHER_CTX* preparedContext, const unsigned char* in, size_t length, unsigned char* out) {
    // A null copy, from a null prepared context or a failed copy, makes the && chain return false
    // before any cipher call.
    Context work(copyOf(preparedContext));
    int written = 0;
    return work && EVP_CipherUpdate(work.get(), out, &written, in, int(length)) == 1 && size_t(written) == length;
}

}  // namespace

// Null bytes give length 0. Non-null bytes with length 0 give null data and length 0.
AESUtil::AESResult::AESResult(const unsigned char* bytes, uint64_t length)
    : _data(bytes && length ? new unsigned char[length] : nullptr), _length(bytes ? length : 0) {
    if (bytes && length) std::memcpy(_data.get(), bytes, length);
}

AESUtil::AESResult::AESResult(const AESResult& other) : AESResult(other.data(), other.length()) {}

AESUtil::AESResult& AESUtil::AESResult::operator=(const AESResult& other) {
    // Builds a temporary copy and move-assigns it, so the old buffer is released by the
    // unique_ptr.
    if (this != &other) *this = AESResult(other.data(), other.length());
    return *this;
}

// Each context is copied, not shared, so both nodes can free theirs. A failed copy leaves that
// pointer null.
AESUtil::AESNode::AESNode(const AESNode& other)
    : Nb(other.Nb), Nk(other.Nk), Nr(other.Nr), encryptContext(copyOf(other.encryptContext)),
      decryptContext(copyOf(other.decryptContext)) {}

AESUtil::AESNode& AESUtil::AESNode::operator=(const AESNode& other) {
    if (this == &other) return *this;
    // The old contexts are freed before the copies replace them, so none leaks.
    EVP_CIPHER_CTX_free(encryptContext);
    EVP_CIPHER_CTX_free(decryptContext);
    Nb = other.Nb;
    Nk = other.Nk;
    Nr = other.Nr;
    encryptContext = copyOf(other.encryptContext);
    decryptContext = copyOf(other.decryptContext);
    return *this;
}

AESUtil::AESNode::~AESNode() {
    EVP_CIPHER_CTX_free(encryptContext);
    EVP_CIPHER_CTX_free(decryptContext);
}

AESUtil::AESEncryptor::AESEncryptor(const std::string& key) {
    const EVP_CIPHER* cipher = nullptr;
    // Nk key words and Nr rounds follow the key size: 16 bytes give 4 and 10, 24 give 6 and 12, 32
    // give 8 and 14.
    switch (key.size()) {
        case 16:
            cipher = EVP_aes_128_ecb();
            _node.Nk = 4;
            _node.Nr = 10;
            break;
        case 24:
            cipher = EVP_aes_192_ecb();
            _node.Nk = 6;
            _node.Nr = 12;
            break;
        case 32:
            cipher = EVP_aes_256_ecb();
            _node.Nk = 8;
            _node.Nr = 14;
            break;
        default: throw -1;
    }
    // If the second call throws, _node is already a constructed member, so its destructor frees
    // the first context.
    _node.encryptContext = prepared(cipher, key, true);
    _node.decryptContext = prepared(cipher, key, false);
}

std::unique_ptr<AESUtil::AESResult> AESUtil::AESEncryptor::encrypt(const std::string& text) const {
    if (text.empty()) return nullptr;
    // Worked: 5 bytes give (0 + 1) x 16 = 16, 16 bytes give (1 + 1) x 16 = 32, and 20 bytes give
    // 32.
    const size_t length = (text.size() / blockSize + 1) * blockSize;
    // The trailing () value-initializes the buffer, so the bytes after the text are the zero
    // padding.
    std::unique_ptr<unsigned char[]> plain(new unsigned char[length]());
    std::memcpy(plain.get(), text.data(), text.size());
    std::unique_ptr<unsigned char[]> cipher(new unsigned char[length]);
    if (!runBlocks(_node.encryptContext, plain.get(), length, cipher.get())) return nullptr;
    return std::make_unique<AESResult>(cipher.get(), length);
}

std::string AESUtil::AESEncryptor::decrypt(const AESResult* result) const {
    if (!result || !result->data() || result->length() == 0 || result->length() % blockSize != 0) return {};
    // The zero padding is not stripped, so the string keeps its trailing zero bytes.
    std::string plain(size_t(result->length()), '\0');
    if (!runBlocks(_node.decryptContext, result->data(), plain.size(), reinterpret_cast<unsigned char*>(plain.data())))
        return {};
    return plain;
}
