/*
 * Connects the shell's start-up and interface image loading to the online clients, and tears those
 * clients down. join routes interface image downloads to the download queue and creates the online
 * chart catalogue once before any screen exists. It also sends bridge download requests to a
 * catalogue and fills only the empty session slots of StartServices with the local functions.
 * release clears those routes before it destroys the singletons they call.
 */
#include "OnlineLayer.h"

#include <mutex>

#include "AccountInfo.h"
#include "Bridge.h"
#include "ChatManager.h"
#include "ClientDownload.h"
#include "ClientTcp.h"
#include "ClientUpload.h"
#include "GlobalConfigBase.h"
#include "HttpClient.h"
#include "Images/AsyncImage.h"
#include "OnlineChartLoader.h"
#include "ServerConfig.h"
#include "ServerNotice.h"
#include "StageStart.h"
#include "ViretaClientHttp.h"

namespace {

void beginSession() {
    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    ServerConfig* servers = ServerConfig::getInstance();
    std::string token;
    int userId = 0;
    {
        // Only the reads of the shared configuration are under configMutex; the requests below run
        // after it is released.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        servers->selectServer(config->cdnName0);
        client->setBaseUrl(servers->getServerUrl(kRoleApi));
        token = config->getToken();
        userId = config->userId;
    }
    // With an empty stored token the requests start without a session.
    if (!token.empty()) client->setSession(token, userId);
    client->request(kApiCheck, "", nullptr);
    client->request(kApiConfig, "", nullptr);
    servers->probe();
}

void goOffline() {
    ViretaClientHttp::getInstance()->setOffline(true);
    ClientTcp::getInstance()->close();
}

// Pictures of the interface come from the image server through the download queue.
ImageTransfers imageTransfers() {
    ImageTransfers transfers;
    // Looked up at each call, so whichever server is selected at that time applies.
    transfers.baseUrl = [] { return ServerConfig::getInstance()->getServerUrl(kRoleImage); };
    transfers.addTask = [](const std::string& url, const std::string& target, void* owner,
                           const ImageTransfers::Done& done) {
        auto* task = new ClientDownload::FileInfo();
        task->url = url;
        task->path = target;
        // Adapts the queue's callback to (code, url, path); without a done function the task
        // carries no callback.
        if (done)
            task->callback = [done](int code, ClientDownload::FileInfo* info) { done(code, info->url, info->path); };
        // The owner lets cancelByOwner drop every task of one image holder.
        ClientDownload::getInstance()->addTask(url, owner, task);
    };
    transfers.cancelByOwner = [](void* owner) { ClientDownload::getInstance()->cancelByOwner(owner); };
    return transfers;
}

}  // namespace

void OnlineLayer::join() {
    AsyncImage::setTransfers(imageTransfers());
    {
        // Made before any screen, so that the catalogue hears the replies of
        // its own requests first and no screen reports their failures again.
        OnlineChartManager catalogue;
    }
    // "vireta://download/<chart>" addresses: the catalogue fetches the chart.
    Bridge::setDownloadHandler([](int chartId) {
        OnlineChartManager catalogue;
        catalogue->download(0, chartId);
    });
    StartServices& services = StartServices::get();
    // A slot that is already filled is kept; only empty ones get these defaults.
    if (!services.beginSession) services.beginSession = beginSession;
    if (!services.sessionConfirmed)
        services.sessionConfirmed = [] {
            return ViretaClientHttp::getInstance()->getState() == ViretaClientHttp::kOnline;
        };
    if (!services.goOffline) services.goOffline = goOffline;
}

void OnlineLayer::release() {
    // Image transfers and the bridge handler are cleared first, since their functions call
    // singletons destroyed below.
    AsyncImage::setTransfers(ImageTransfers{});
    Bridge::setDownloadHandler(nullptr);
    cocos2d::network::HttpClient::destroyInstance();
    ChatManager::destroyInstance();
    ClientTcp::destroyInstance();
    ClientDownload::destroyInstance();
    ClientUpload::destroyInstance();
    OnlineChartLoaderCore::destroyInstance();
    ServerNotice::destroyInstance();
    AccountInfo::destroyInstance();
    ViretaClientHttp::destroyInstance();
    ServerConfig::destroyInstance();
}
