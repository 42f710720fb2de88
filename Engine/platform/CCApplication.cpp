/*
 * Keeps one registered application pointer that getInstance reads, and drives the program from
 * run: the launch hook, a timed loop over the view and the director, then the terminate hook.
 * Frame timing measures wall-clock milliseconds against the stored interval. Language lookup calls
 * the platform layer, and URL opening spawns a separate process.
 */
#include "platform/CCApplication.h"

#include <spawn.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "PlatformPaths.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"

namespace cocos2d {

namespace {

// Set by the newest constructor. A destructor clears it only if it still points at that object, so
// destroying an older instance keeps the newer one registered.
Application* g_application = nullptr;

// Wall clock in whole milliseconds.
int64_t wallMilliseconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Converts seconds and microseconds to ms: tv_sec=2 and tv_usec=500000 give 2500. It follows
    // the wall clock, so a clock change alters the measured frame time.
    return static_cast<int64_t>(static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_usec) * 0.001);
}

}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(double interval) {
    // Truncation toward zero: an interval under 0.001 s stores 0, and the loop then never sleeps.
    _animationInterval = static_cast<int64_t>(interval * 1000.0);
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    std::string program = "xdg-open";
    // Writable copies, since argv takes char* and the strings' data must stay alive through the
    // spawn.
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH and passes this process's environment; a nonzero
    // return means no child was started.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped aside, so a slow handler never holds up the frame loop.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

int Application::run() {
    if (!applicationDidFinishLaunching()) return 1;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view) {
        // Retained so the view outlives the loop even if something releases it during a frame;
        // paired with the release below.
        view->retain();
        while (!view->windowShouldClose()) {
            int64_t start = wallMilliseconds();
            // Input first, so this pass's frame sees it.
            view->pollEvents();
            Director::getInstance()->mainLoop();
            int64_t spent = wallMilliseconds() - start;
            // Sleeps what is left of the interval: a 16 ms interval with 5 ms spent sleeps 11 ms.
            // A frame that runs over starts the next one at once.
            if (spent < _animationInterval) usleep(static_cast<useconds_t>((_animationInterval - spent) * 1000));
        }
        // The final pass lets the director act on end(), and it runs only while the view reports
        // OpenGL as ready.
        if (view->isOpenGLReady()) {
            Director::getInstance()->end();
            Director::getInstance()->mainLoop();
        }
        view->release();
    }
    applicationWillTerminate();
    return 0;
}

LanguageType Application::languageForCode(const std::string& code) {
    static const std::pair<const char*, LanguageType> kTable[] = {
        {"zh", LanguageType::CHINESE},    {"tw", LanguageType::TRADITIONAL_CHINESE},
        {"en", LanguageType::ENGLISH},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},
        {"es", LanguageType::SPANISH},    {"nl", LanguageType::DUTCH},
        {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN},
        {"pt", LanguageType::PORTUGUESE}, {"ar", LanguageType::ARABIC},
        {"nb", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},
        {"th", LanguageType::THAI},
    };
    // Exact, case-sensitive match on the whole code, so "en-US" or "EN" falls through to English.
    for (const auto& [name, language] : kTable)
        if (code == name) return language;
    return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage() { return languageForCode(getCurrentLanguageCode()); }

std::string Application::getCurrentLanguageCode() { return platform::systemLanguage(); }

}  // namespace cocos2d
