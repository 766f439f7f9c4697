#include "orderfolderclaims.h"

#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QHash>
#include <QStringList>

namespace {

QMutex s_mutex;
QHash<QString, quint64> s_claimed;   // folder key -> holder

} // namespace

QString OrderFolderClaim::keyOf(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return QString();
    // The deepest level that exists is taken as it really is (its case and
    // its links); the levels below it, not made yet, as they are written.
    QString path = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(PathUtil::normalize(folder)));
    QStringList missing;
    QString existing;
    while (!path.isEmpty()) {
        existing = SafePath::resolvedFolder(path);
        if (!existing.isEmpty())
            break;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        missing.prepend(path.mid(slash + 1));
        path = slash == 0 ? QString() : path.left(slash);
    }
    QStringList parts{existing.isEmpty() ? path : existing};
    parts << missing;
    return QDir::cleanPath(parts.join(QLatin1Char('/'))).toCaseFolded();
}

OrderFolderClaim OrderFolderClaim::take(const QString &folder, quint64 holder)
{
    OrderFolderClaim claim;
    const QString key = keyOf(folder);
    if (key.isEmpty())
        return claim;
    QMutexLocker lock(&s_mutex);
    const auto held = s_claimed.constFind(key);
    if (held != s_claimed.cend()) {
        claim.m_holder = *held;
        return claim;
    }
    s_claimed.insert(key, holder);
    claim.m_key = key;
    claim.m_holder = holder;
    return claim;
}

bool OrderFolderClaim::isClaimed(const QString &folder)
{
    const QString key = keyOf(folder);
    QMutexLocker lock(&s_mutex);
    return !key.isEmpty() && s_claimed.contains(key);
}

OrderFolderClaim::~OrderFolderClaim()
{
    release();
}

OrderFolderClaim::OrderFolderClaim(OrderFolderClaim &&other) noexcept
    : m_key(std::move(other.m_key)), m_holder(other.m_holder)
{
    other.m_key.clear();
    other.m_holder = 0;
}

OrderFolderClaim &OrderFolderClaim::operator=(OrderFolderClaim &&other) noexcept
{
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_holder = other.m_holder;
        other.m_key.clear();
        other.m_holder = 0;
    }
    return *this;
}

void OrderFolderClaim::release()
{
    if (m_key.isEmpty())
        return;
    QMutexLocker lock(&s_mutex);
    s_claimed.remove(m_key);
    m_key.clear();
    m_holder = 0;
}
