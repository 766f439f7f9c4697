#include "checkdirthread.h"

#include "fileoperation.h"
#include "singleimportlog.h"


CheckDirThread::CheckDirThread(QString path) : dirPath(std::move(path)) {}

void CheckDirThread::run()
{
    const bool exists = FileOperation::isDirExist(dirPath);
    qCDebug(lcSingleImport) << "目录是否存在" << (exists ? "true" : "false");
    emit onFinishCheck(exists);
}
