// Stand-in entry point until the application shell exists: it starts the
// runtime services, makes sure "config.json" exists in the writable folder,
// and shuts the services down in their fixed order.
#include "BindingManager.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Logger.h"
#include "MainThreadQueue.h"
#include "ThreadingUtil.h"
#include "TimeUtil.h"

#include <mutex>

namespace {

void start() {
    TimeUtil::init();
    Logger::getInstance()->log("General", "(^o^)/");
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        config->save(false);
    }
    BindingManager::getInstance();
    GlobalCache::getInstance();
    I18nManager::getInstance();
    Logger::getInstance()->log("Start", "Welcome to Vireta");
}

void finish() {
    Logger::getInstance()->log("General", "See you next time");
    // The rows go into the configuration document before its last write; the
    // queues run every task still queued (saves among them) before the
    // configuration is released, which writes the file once more; the log
    // closes last.
    BindingManager::destroyInstance();
    ThreadingUtil::destroyInstance();
    GlobalConfigBase::destroyInstance();
    GlobalCache::destroyInstance();
    MainThreadQueue::getInstance().clear();
    Logger::destroyInstance();
}

}  // namespace

int main() {
    start();
    MainThreadQueue::getInstance().pump(0);
    finish();
    return 0;
}
