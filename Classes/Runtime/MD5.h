#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

struct evp_md_ctx_st;

// Incremental RFC 1321 MD5 context.
class MD5 {
public:
    MD5();
    // Digests the bytes of `text` at once (update, then finalize).
    explicit MD5(const std::string& text);
    ~MD5();
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    void update(const void* bytes, uint32_t length);
    // Pads and closes the digest; a second call does nothing.
    void finalize();
    // 32 lowercase hex characters, or "" before finalize().
    std::string hexdigest() const;

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> _ctx;
    bool _finalized = false;
    unsigned char _digest[16] = {};
};

std::ostream& operator<<(std::ostream& out, const MD5& md5);
