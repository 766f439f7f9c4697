#ifndef N8FILEINFO_H
#define N8FILEINFO_H

#include <QList>
#include <QMetaType>
#include <QString>

// One planned file copy of an N8 directory: where the file is and where its
// copy goes. Travels by value in the QList<N8FileInfo> of an import thread's
// result, queued to the run.
class N8FileInfo
{
public:
    N8FileInfo() = default;
    N8FileInfo(const QString &source, const QString &target) : sourcePath(source), targetPath(target) {}

    QString getSourcePath() const { return sourcePath; }
    QString getTargetPath() const { return targetPath; }
    void setSourcePath(const QString &path) { sourcePath = path; }
    void setTargetPath(const QString &path) { targetPath = path; }

    bool operator==(const N8FileInfo &other) const
    {
        return sourcePath == other.sourcePath && targetPath == other.targetPath;
    }

private:
    QString sourcePath;
    QString targetPath;
};

Q_DECLARE_METATYPE(N8FileInfo)
Q_DECLARE_METATYPE(QList<N8FileInfo>)

#endif // N8FILEINFO_H
