/*
 * Keeps one AESEncryptor per key in a process-wide map keyed by the hex MD5 of the key, with a
 * mutex guarding the map. Each call goes through encryptorFor, which looks up the digest and
 * builds and adds the encryptor on a miss. selectKey stores a current encryptor for the
 * WithCurrent calls.
 */
#include "AESUtil.h"

#include "InstanceSlot.h"
#include "MD5Generator.h"

AESUtil* AESUtil::getInstance() { return InstanceSlot<AESUtil>::get(); }

void AESUtil::destroyInstance() { InstanceSlot<AESUtil>::release(); }

std::map<std::string, std::unique_ptr<AESUtil::AESEncryptor>>::iterator AESUtil::addKey(const std::string& key) {
    // Built before the lock is taken, so a bad key throws with the map untouched and the key setup
    // stays outside the lock.
    auto encryptor = std::make_unique<AESEncryptor>(key);  // throws -1 for a bad length
    const std::string digest = MD5Generator::getInstance()->digestString(key).toHex();
    std::lock_guard<std::mutex> lock(_mutex);
    // If another caller added the same digest meanwhile, its entry stays and this encryptor is
    // dropped. Either way the iterator points at the stored one.
    auto [it, inserted] = _encryptors.try_emplace(digest);
    if (inserted) it->second = std::move(encryptor);
    return it;
}

AESUtil::AESEncryptor* AESUtil::encryptorFor(const std::string& key) {
    const std::string digest = MD5Generator::getInstance()->digestString(key).toHex();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _encryptors.find(digest);
        // The lock ends with this block because addKey takes the same non-recursive mutex.
        if (it != _encryptors.end()) return it->second.get();
    }
    return addKey(key)->second.get();
}

std::unique_ptr<AESUtil::AESResult> AESUtil::encrypt(const std::string& text, const std::string& key) {
    return encryptorFor(key)->encrypt(text);
}

std::string AESUtil::decrypt(const AESResult* result, const std::string& key) {
    return encryptorFor(key)->decrypt(result);
}

bool AESUtil::selectKey(const std::string& key) {
    // If encryptorFor throws, _current keeps its earlier value.
    _current = encryptorFor(key);
    return _current != nullptr;
}

std::unique_ptr<AESUtil::AESResult> AESUtil::encryptWithCurrent(const std::string& text) {
    return _current ? _current->encrypt(text) : nullptr;
}

std::string AESUtil::decryptWithCurrent(const AESResult* result) {
    return _current ? _current->decrypt(result) : std::string();
}
