#ifndef SHAREFOLDERS_H
#define SHAREFOLDERS_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>

// Numbered folders in a temporary directory standing for the stores' N8
// shares: a reachable one exists, a missing one does not.
class ShareFolders
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    QString reachable()
    {
        const QString share = m_dir.filePath(QStringLiteral("share%1").arg(++m_count));
        QDir().mkpath(share);
        return share;
    }
    QString missing() { return m_dir.filePath(QStringLiteral("missing%1").arg(++m_count)); }

    // A store object as getn8set lists it.
    static QJsonObject store(const QString &name, const QJsonValue &path)
    {
        return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("n8path"), path}};
    }

    // How many of the stores' "产品" folders hold `fileName` with exactly
    // `bytes`; -1 when one holds anything else (a partial or temporary file).
    static int completeDataFiles(const QJsonArray &stores, const QString &fileName, const QByteArray &bytes)
    {
        int complete = 0;
        for (const QJsonValue &s : stores) {
            const QDir folder(s.toObject().value(QStringLiteral("n8path")).toString() + QStringLiteral("/产品"));
            if (!folder.exists())
                continue;
            QFile file(folder.filePath(fileName));
            if (folder.entryList(QDir::Files | QDir::Hidden) != QStringList{fileName} || !file.open(QIODevice::ReadOnly)
                || file.readAll() != bytes)
                return -1;
            ++complete;
        }
        return complete;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

#endif // SHAREFOLDERS_H
