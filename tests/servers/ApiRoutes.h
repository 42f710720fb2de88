/*
 * Declares one function that adds routes to an httplib server.
 */
#pragma once
#include <httplib.h>

void addRoutes(httplib::Server& server);
