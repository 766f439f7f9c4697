#include "checkdirthread.h"

#include "fileoperation.h"

#include <QDebug>

CheckDirThread::CheckDirThread(QString path) : dirPath(std::move(path)) {}

void CheckDirThread::run()
{
    const bool exists = FileOperation::isDirExist(dirPath);
    qDebug() << "目录是否存在" << (exists ? "true" : "false");
    emit onFinishCheck(exists);
}
