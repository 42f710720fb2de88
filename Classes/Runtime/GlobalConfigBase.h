#pragma once
#include <cstdint>
#include <mutex>
#include <string>

// Guards every access to the configuration object, the configuration document
// and the key-binding rows. Recursive, so a holder may call helpers that take
// it again (a synchronous save among them).
extern std::recursive_mutex configMutex;

template<class T> class InstanceSlot;

// Every user setting, loaded once from "config.json" in the writable folder and
// written back whole: on the file-output task queue when a screen asks, and
// once more on the calling thread when the object is released. Fields are read
// and written directly, always under configMutex.
class GlobalConfigBase {
public:
    // Data folders of getPath.
    enum Folder {
        kSongFolder = 0,
        kPendingFolder = 1,
        kTestFolder = 2,
        kFailFolder = 3,
        kSkinFolder = 4,
        kLogFolder = 5,
        kTemporaryFolder = 8,
        kBufferFolder = 9,
        kCacheFolder = 10,
        kScreenshotFolder = 11,
        kReplayFolder = 12,
        kExportFolder = 14,
    };

    static constexpr uint32_t kHexVersion = 0x030407;
    static constexpr int kLanguageCount = 11;
    static constexpr int kSystemLanguage = -1;
    static constexpr int kThai = 6;

    static GlobalConfigBase* getInstance();
    static void destroyInstance();

    // The folder of a data-folder id; any unknown id gives the writable folder.
    static std::string getPath(int id);
    // Display name of a language index; empty outside 0..10.
    static const char* getLanguageName(int index);
    static float speedFactorForLevel(int level);
    static int speedLevelForFactor(float factor);
    static int clampSpeedLevel(int level);
    // The language index for an engine-style system language number (0..16).
    static int languageForSystemNumber(int systemNumber);
    // The system language number of the desktop session's language.
    static int systemLanguageNumber();

    // async: post the write to task queue 2; otherwise write on this thread.
    void save(bool async);

    const std::string& getToken() const { return _token; }
    // 0 when the text has exactly 32 characters; otherwise the token is
    // emptied and the result is -6.
    int setToken(const char* token);
    void logout();
    // Resolves -1 to the system language, keeps indexes below -1, turns ones
    // above 10 into 0, and picks the interface font.
    void setLanguage(int8_t index);
    uint32_t getHexVersion() const { return hexVersion; }
    void setSpeedLevel(int level);
    int getSpeedLevel() const;

    // Run-time state.
    uint32_t hexVersion = kHexVersion;
    std::string versionText = "3.4.7";
    std::string latestVersion;
    bool newSongs = false;
    bool hasNews = false;
    bool needRescan = false;
    std::string resultBanner;
    std::string fontFile;

    // Settings, with the values they hold before "config.json" is read.
    int mainVolume = 30;
    int effectVolume = 30;
    int userOffset = 0;
    int graphicOffset = 0;
    float speed = 1.0f;
    int userJudgeLevel = 2;
    uint8_t userMode = 0;
    int userMods = 0;
    uint8_t diskType = 0;
    uint8_t columnType = 0;
    uint32_t introMask = 0;
    uint8_t keyColLeft = 0;
    uint8_t dimAlpha = 0;
    int sortMode = static_cast<int>(0x80000004u);
    uint8_t effectLevel = 0;
    uint8_t keySoundType = 0;
    int ccount = 0;
    int lastVersion = 0;
    bool stepKeyHide = false;
    bool musicLoop = false;
    bool hideBga = false;  // "show_bga" inverted
    bool useAsio = false;
    bool showFps = false;
    bool fpsUnlimit = false;
    bool useColumn3d = true;
    bool usePortrait = false;
    bool touchEnable = false;
    bool hideColLine = false;
    bool dynamicOffset = false;
    uint8_t columnDeg = 30;
    bool fullWidthKey = false;
    bool androidKey = false;
    bool showOffset = false;
    bool keySound = false;
    bool hasDefaultChart = false;
    bool useNke = false;
    bool useOrg = false;
    std::string soundHash;
    std::string userName;
    std::string userChartPath;
    std::string userAvatar;
    std::string cdnName0;
    int userId = 0;
    int8_t lang = kSystemLanguage;
    int int0 = 0;
    int int1 = 0;
    int window = 0;
    int modeSpeed[3] = {0, 0, 0};
    // The audio output: frames per mixed block and blocks queued at the device.
    // Read when the audio engine starts, which checks their range.
    int dspBufferLength = 1024;
    int dspBufferCount = 2;

    GlobalConfigBase(const GlobalConfigBase&) = delete;
    GlobalConfigBase& operator=(const GlobalConfigBase&) = delete;

private:
    friend class InstanceSlot<GlobalConfigBase>;

    GlobalConfigBase();
    ~GlobalConfigBase();

    void load();
    void applyFixUps();
    void writeFile();

    std::string _token;
    std::mutex _saveMutex;
};
