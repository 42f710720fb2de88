#pragma once
#include <string>
#include <vector>

// The skin chain: the ordered skin folder names from the configuration key
// "user_skin_name". Read and replaced under configMutex. The loading of sprite
// sheets through the chain joins this class with the play view.
class SkinManager {
public:
    static SkinManager* getInstance();
    static void destroyInstance();

    // The names joined with ","; empty for an empty chain.
    std::string getChainString() const;
    // Empties the chain, then appends the pieces of `text` split at every ','
    // (empty pieces included); an empty text leaves the chain empty.
    void setChain(const std::string& text);
    const std::vector<std::string>& chain() const { return _chain; }

private:
    std::vector<std::string> _chain;
};
