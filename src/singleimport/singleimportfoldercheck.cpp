#include "singleimportfoldercheck.h"

#include "fileoperation.h"

SingleImportFolderCheck::SingleImportFolderCheck(QString folder, RelayTo<SingleImportFolderReceiver> window)
    : m_folder(std::move(folder)), m_window(std::move(window))
{
    setAutoDelete(true);
}

void SingleImportFolderCheck::run()
{
    m_window.call(&SingleImportFolderReceiver::folderChecked, m_folder, FileOperation::isDirExist(m_folder));
}
