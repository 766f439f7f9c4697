#include "remembereduser.h"

#include "launcherlog.h"
#include "wholefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>
#include <QWaitCondition>

QString RememberedUser::filePath()
{
    return QDir::currentPath() + QStringLiteral("/user_zvk.dat");
}

QString RememberedUser::encodePassword(const QString &password)
{
    return QString::fromLatin1(password.toUtf8().toBase64());
}

QString RememberedUser::decodePassword(const QString &stored)
{
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Earlier versions stored Latin-1 bytes; those that are not valid UTF-8
    // are read back as Latin-1 so such a password still comes back.
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        return QString::fromLatin1(bytes);
    return text;
}

namespace {
// The writes started off the window's thread and not yet ended, and the
// latest user handed to them: two writes under way both write it, so the
// file always ends with the latest.
QMutex writesMutex;
QWaitCondition writesEnded;
int writesUnderWay = 0;
RememberedUser &latestUser()
{
    static RememberedUser user;
    return user;
}
QMutex writingMutex;  // one write at a time
} // namespace

bool RememberedUser::read(RememberedUser *user)
{
    waitForWrites();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_4);
    QString name;
    QString stored;
    in >> name >> stored;
    user->userName = name;
    user->rememberPassword = !name.isEmpty() && !stored.isEmpty();
    user->password = decodePassword(stored);
    return true;
}

bool RememberedUser::write(const RememberedUser &user)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_4);
    out << user.userName;
    if (user.rememberPassword)
        out << encodePassword(user.password);
    return out.status() == QDataStream::Ok && WholeFile::write(filePath(), bytes).isEmpty();
}

std::function<void()> RememberedUser::writing(const RememberedUser &user)
{
    {
        QMutexLocker lock(&writesMutex);
        latestUser() = user;
        ++writesUnderWay;
    }
    return [] {
        QMutexLocker writing(&writingMutex);
        RememberedUser latest;
        {
            QMutexLocker lock(&writesMutex);
            latest = latestUser();
        }
        if (!write(latest))
            qCWarning(lcLauncher) << "the remembered user is not written:" << filePath();
        QMutexLocker lock(&writesMutex);
        if (--writesUnderWay > 0)
            return;
        latestUser() = RememberedUser();  // the password is kept no longer than needed
        writesEnded.wakeAll();
    };
}

void RememberedUser::waitForWrites()
{
    QMutexLocker lock(&writesMutex);
    while (writesUnderWay > 0)
        writesEnded.wait(&writesMutex);
}
