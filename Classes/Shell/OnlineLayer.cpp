#include "OnlineLayer.h"

#include <mutex>

#include "AccountInfo.h"
#include "ChatManager.h"
#include "ClientDownload.h"
#include "ClientTcp.h"
#include "ClientUpload.h"
#include "GlobalConfigBase.h"
#include "HttpClient.h"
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
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        servers->selectServer(config->cdnName0);
        client->setBaseUrl(servers->getServerUrl(kRoleApi));
        token = config->getToken();
        userId = config->userId;
    }
    if (!token.empty()) client->setSession(token, userId);
    client->request(kApiCheck, "", nullptr);
    client->request(kApiConfig, "", nullptr);
    servers->probe();
}

void goOffline() {
    ViretaClientHttp::getInstance()->setOffline(true);
    ClientTcp::getInstance()->close();
}

}  // namespace

void OnlineLayer::join() {
    StartServices& services = StartServices::get();
    if (!services.beginSession) services.beginSession = beginSession;
    if (!services.sessionConfirmed)
        services.sessionConfirmed = [] {
            return ViretaClientHttp::getInstance()->getState() == ViretaClientHttp::kOnline;
        };
    if (!services.goOffline) services.goOffline = goOffline;
}

void OnlineLayer::release() {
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
