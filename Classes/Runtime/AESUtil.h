#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct evp_cipher_ctx_st;
template<class T> class InstanceSlot;

// AES (FIPS-197) in electronic-codebook mode with zero padding, for the
// signed requests of the online service. One prepared key schedule is kept
// per key, found through the MD5 of the key, so a key is expanded once per run.
class AESUtil {
public:
    // The output of an encryption.
    class AESResult {
    public:
        AESResult() = default;
        AESResult(const unsigned char* bytes, uint64_t length);
        AESResult(const AESResult& other);
        AESResult& operator=(const AESResult& other);
        virtual ~AESResult() = default;

        const unsigned char* data() const { return _data.get(); }
        uint64_t length() const { return _length; }

    private:
        std::unique_ptr<unsigned char[]> _data;
        uint64_t _length = 0;
    };

    // The expanded key of one key length: Nk words, Nr rounds, and the cipher
    // and inverse cipher contexts prepared with that key.
    class AESNode {
    public:
        AESNode() = default;
        AESNode(const AESNode& other);
        AESNode& operator=(const AESNode& other);
        virtual ~AESNode();

        int Nb = 4;
        int Nk = 0;
        int Nr = 0;
        evp_cipher_ctx_st* encryptContext = nullptr;
        evp_cipher_ctx_st* decryptContext = nullptr;
    };

    // The cipher for one key. The key must be 16, 24 or 32 bytes long
    // (AES-128, -192, -256); any other length throws the integer -1.
    class AESEncryptor {
    public:
        explicit AESEncryptor(const std::string& key);
        virtual ~AESEncryptor() = default;

        // 16 x (n / 16 + 1) bytes for a text of n bytes: the last block is
        // zero-padded, and a text of whole blocks gets one block of zeros.
        // Null for an empty text.
        std::unique_ptr<AESResult> encrypt(const std::string& text) const;
        // The plain bytes, padding included; empty for a null result or a
        // length that is 0 or not a multiple of 16.
        std::string decrypt(const AESResult* result) const;

        static constexpr uint64_t blockSize = 16;

    private:
        AESNode _node;
    };

    static AESUtil* getInstance();
    static void destroyInstance();
    virtual ~AESUtil() = default;

    // Each of these may throw the integer -1 for a key of a wrong length; the
    // cache then stays as it was.
    std::map<std::string, std::unique_ptr<AESEncryptor>>::iterator addKey(const std::string& key);
    std::unique_ptr<AESResult> encrypt(const std::string& text, const std::string& key);
    std::string decrypt(const AESResult* result, const std::string& key);
    bool selectKey(const std::string& key);

    // Null or empty when no key is selected.
    std::unique_ptr<AESResult> encryptWithCurrent(const std::string& text);
    std::string decryptWithCurrent(const AESResult* result);

private:
    friend class InstanceSlot<AESUtil>;
    AESUtil() = default;
    AESEncryptor* encryptorFor(const std::string& key);

    std::mutex _mutex;
    std::map<std::string, std::unique_ptr<AESEncryptor>> _encryptors;
    AESEncryptor* _current = nullptr;
};
