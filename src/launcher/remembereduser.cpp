#include "remembereduser.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTextCodec>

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

bool RememberedUser::read(RememberedUser *user)
{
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
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_4);
    out << user.userName;
    if (user.rememberPassword)
        out << encodePassword(user.password);
    return out.status() == QDataStream::Ok;
}
