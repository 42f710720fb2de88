#pragma once
#include <map>
#include <string>

template<class T> class InstanceSlot;

// Interface texts by numeric id: the English file first, then the file of the
// configured language over it, so a text missing from a translation falls
// back to English. Main thread only.
class I18nManager {
public:
    static I18nManager* getInstance();
    static void destroyInstance();
    // The text of the id from the existing table; empty when the table does
    // not exist yet (it is never created here).
    static std::string lookup(int id);

    // Empties the table and loads it again.
    void load();
    std::string getString(int id) const;

private:
    friend class InstanceSlot<I18nManager>;

    I18nManager() { load(); }

    // Adds the string members of a language file; false when it does not parse.
    bool addFile(const std::string& text, bool replace);

    std::map<int, std::string> _texts;
};
