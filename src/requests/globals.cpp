#include "globals.h"

// Static initialisation order inside this file follows declaration order:
// the version, the plain values, then the addresses and URLs.
const QString g_version = QStringLiteral("1.6.9");

QString g_lastSelectPhotoDir;

const QString g_token = QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3");

namespace {
// The program's table; the names below are its entries.
BackendActions s_actions;
} // namespace

QString &g_host = s_actions.host;
QString &g_indexUrl = s_actions.indexUrl;
QString &g_moduleGroup = s_actions.moduleGroup;
const QString &g_url_dologin = s_actions.dologin;
const QString &g_url_check_update = s_actions.check_update;

namespace {
QString startupHost()
{
    const QString fromEnv = qEnvironmentVariable("STUDIO_BACKEND_HOST");
    return fromEnv.isEmpty() ? QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST) : fromEnv;
}

// Composes the table during static initialisation.
const bool s_composed = [] {
    setBackendHost(startupHost());
    return true;
}();
} // namespace

const BackendActions &compiledInActions()
{
    return s_actions;
}

void setBackendHost(const QString &host)
{
    s_actions = BackendActions::forHost(host);
}

QString convertServerPath(const QString &path)
{
    return path;
}
