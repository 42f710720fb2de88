/*
 * Tests the AES singleton's encryption with a key per call, with cached keys and with a selected
 * current key, and also the copying of its result and encryptor types. The fixture reaches the
 * singleton through getInstance, and TearDown destroys it after every test. The results show these
 * rules. Blocks are encrypted one by one. Input is padded with zeros up to the next multiple of
 * 16, and a whole block is added when the input is already a multiple. Decryption keeps that
 * padding. Keys of any length other than 16, 24 or 32 bytes throw the int -1.
 */
#include "AESUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns hex into raw bytes two digits at a time. The i + 1 bound drops a trailing odd digit.
std::string bytesOf(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Writes length bytes as lowercase hex, high nibble first, so results compare as readable strings.
std::string hexOf(const unsigned char* data, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

class AESUtilTest : public ::testing::Test {
protected:
    void TearDown() override { AESUtil::destroyInstance(); }
    AESUtil& aes = *AESUtil::getInstance();
};

// Encrypts one 16-byte plaintext under keys of 16, 24 and 32 bytes. Only the first output block is
// checked against the expected cipher, because a full block of padding follows it.
TEST_F(AESUtilTest, FirstBlockIsTheFips197Cipher) {
    const std::string plain = bytesOf("00112233445566778899aabbccddeeff");
    const std::pair<std::string, const char*> vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& [keyHex, cipherHex] : vectors) {
        const std::string key = bytesOf(keyHex);
        auto result = aes.encrypt(plain, key);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->length(), 32u) << "a whole block gets a block of zeros after it";
        EXPECT_EQ(hexOf(result->data(), 16), cipherHex) << keyHex;
        // Decryption returns the plaintext followed by all 16 padding zeros; nothing is stripped.
        EXPECT_EQ(aes.decrypt(result.get(), key), plain + std::string(16, '\0'));
    }
}

TEST_F(AESUtilTest, LengthsAndZeroPadding) {
    const std::string key = "0123456789abcdef";
    // Each length rounds up to a multiple of 16, with a block added on an exact multiple: 15 gives
    // 16, 16 gives 32, 33 gives 48.
    const std::pair<size_t, uint64_t> lengths[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {33, 48}};
    for (const auto& [n, expected] : lengths) {
        auto result = aes.encrypt(std::string(n, 'x'), key);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->length(), expected) << n;
    }
    // Empty input gives no result at all, not a block of padding.
    EXPECT_EQ(aes.encrypt("", key), nullptr);
    auto abc = aes.encrypt("abc", key);
    EXPECT_EQ(aes.decrypt(abc.get(), key), std::string("abc") + std::string(13, '\0'));
}

TEST_F(AESUtilTest, ElectronicCodebookIsDeterministic) {
    const std::string key(24, 'k');
    auto a = aes.encrypt(std::string(32, 'Q'), key);
    auto b = aes.encrypt(std::string(32, 'Q'), key);
    ASSERT_EQ(a->length(), 48u);
    EXPECT_EQ(hexOf(a->data(), 48), hexOf(b->data(), 48));
    // The 32 'Q' bytes are two identical blocks and encrypt to identical cipher blocks, which
    // holds only when no block depends on the one before it.
    EXPECT_EQ(hexOf(a->data(), 16), hexOf(a->data() + 16, 16));
}

TEST_F(AESUtilTest, UnusableResultsDecryptToNothing) {
    const std::string key(32, 'k');
    const unsigned char twenty[20] = {};
    // 20 bytes is not a whole number of blocks, so decrypt refuses it, just as it refuses an empty
    // result and a null pointer.
    const AESUtil::AESResult odd(twenty, 20);
    const AESUtil::AESResult empty;
    EXPECT_EQ(aes.decrypt(&odd, key), "");
    EXPECT_EQ(aes.decrypt(&empty, key), "");
    EXPECT_EQ(aes.decrypt(nullptr, key), "");
}

TEST_F(AESUtilTest, WrongKeyLengthThrowsMinusOneAndCachesNothing) {
    // These lengths sit on both sides of the valid 16, 24 and 32, and each must throw rather than
    // return.
    for (size_t length : {0u, 15u, 17u, 31u, 33u}) {
        try {
            aes.encrypt("text", std::string(length, 'k'));
            ADD_FAILURE() << "no exception for a key of " << length << " bytes";
        } catch (int code) {
            EXPECT_EQ(code, -1);
        }
    }
    EXPECT_THROW(aes.selectKey("short"), int);
    // Once selectKey has failed, there is no current key, so both current-key calls give their
    // empty results.
    EXPECT_EQ(aes.encryptWithCurrent("text"), nullptr);
    EXPECT_EQ(aes.decryptWithCurrent(nullptr), "");
}

TEST_F(AESUtilTest, KeysAreCachedByTheirWholeDigest) {
    const std::string k1 = std::string(16, 'a') + std::string(16, 'b');
    const std::string k2 = std::string(16, 'a') + std::string(16, 'c');
    auto first = aes.addKey(k1);
    EXPECT_EQ(aes.addKey(k1), first);
    // The two keys share their first 16 bytes. Separate handles therefore show that the cache
    // compares the whole key, while adding k1 again returns its first handle.
    EXPECT_NE(aes.addKey(k2), first);
}

TEST_F(AESUtilTest, CurrentKey) {
    const std::string key(16, 'z');
    ASSERT_TRUE(aes.selectKey(key));
    auto viaCurrent = aes.encryptWithCurrent("hello");
    auto viaKey = aes.encrypt("hello", key);
    EXPECT_EQ(hexOf(viaCurrent->data(), 16), hexOf(viaKey->data(), 16));
    // Decrypting with the current key the result made by the explicit key returns "hello" plus 11
    // zeros, so both calls used the same key.
    EXPECT_EQ(aes.decryptWithCurrent(viaKey.get()), std::string("hello") + std::string(11, '\0'));
}

TEST(AESResultTest, CopiesOwnTheirBytes) {
    const unsigned char bytes[16] = {1, 2, 3};
    AESUtil::AESResult original(bytes, 16);
    AESUtil::AESResult copy = original;
    // Different data pointers show the copy owns its own bytes. The copied encryptor keeps the
    // key, so both encryptors give the same block for "x".
    EXPECT_NE(copy.data(), original.data());
    EXPECT_EQ(hexOf(copy.data(), 16), hexOf(original.data(), 16));
    AESUtil::AESEncryptor encryptor(std::string(16, 'e'));
    AESUtil::AESEncryptor duplicate = encryptor;
    auto a = encryptor.encrypt("x");
    auto b = duplicate.encrypt("x");
    EXPECT_EQ(hexOf(a->data(), 16), hexOf(b->data(), 16));
}

}  // namespace
