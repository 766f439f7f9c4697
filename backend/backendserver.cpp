#include "backendserver.h"

BackendServer::BackendServer(QObject *parent) : QObject(parent) {}
