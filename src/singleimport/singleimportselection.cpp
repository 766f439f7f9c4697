#include "singleimportselection.h"

#include "singleimportnames.h"
#include "windowwork.h"

#include <QFileInfo>

namespace {
// Ahead of the icons of a listing, which may be hundreds: the user waits for it.
constexpr int kReadPriority = 1;
} // namespace

SingleImportSelection::SingleImportSelection(WindowWork *work, QObject *parent) : QObject(parent), m_work(work) {}

SingleImportSelection::~SingleImportSelection()
{
    drop(m_read);
    drop(m_check);
}

template <typename Work, typename Answer>
StopToken SingleImportSelection::readAside(const QString &doing, const QString &folder, Work work,
                                      void (SingleImportSelection::*answer)(Answer))
{
    // The read's own stop: stopped when its answer is no longer wanted and
    // when the selection goes. The work holds copies of what it reads.
    const StopToken stop;
    m_work->run(
        doing, folder, [stop, work] { return work([stop] { return stop.isStopped(); }); },
        [this, stop, answer](auto reading) {
            if (!stop.isStopped())
                (this->*answer)(std::move(reading));
        },
        kReadPriority);
    return stop;
}

bool SingleImportSelection::drop(std::optional<StopToken> &read)
{
    if (!read)
        return false;
    read->stop();
    read.reset();
    return true;
}

SingleImportPick::PickRequest SingleImportSelection::request(const QStringList &picked, const Naming &naming)
{
    SingleImportPick::PickRequest request;
    request.picked = picked;
    if (naming.kind.kind != ImportKind::Photos)
        return request;
    if (!naming.orderFolder.isEmpty()) {
        request.numberedFolder = naming.orderFolder + naming.kind.folder;
        request.holding << request.numberedFolder;
        if (!naming.backupFolder.isEmpty())
            request.holding << naming.backupFolder + naming.kind.folder;
    }
    request.photoName = [prefix = naming.prefix, key = naming.orderKey,
                         infix = SingleImportNames::nameInfix(naming.appendName)](int n) {
        return SingleImportNames::photoName(prefix, key, infix, n);
    };
    return request;
}

void SingleImportSelection::pick(const QStringList &picked, const Naming &naming)
{
    const SingleImportPick::PickRequest request = SingleImportSelection::request(picked, naming);
    m_files = request.picked;
    m_folder = m_files.isEmpty() ? QString() : QFileInfo(m_files.first()).absolutePath();
    // The reading of an earlier pick is of no use any more: its answer
    // would name the wrong photos.
    drop(m_read);
    m_read = readAside(
        QStringLiteral("读取选中的照片"), request.numberedFolder.isEmpty() ? m_folder : request.numberedFolder,
        [request](const SingleImportPick::Stopped &stopped) { return SingleImportPick::readPick(request, stopped); },
        &SingleImportSelection::onPickRead);
}

void SingleImportSelection::onPickRead(SingleImportPick::Reading reading)
{
    m_read.reset();
    m_sameAs = reading.sameAs;
    m_names = reading.names;
    emit read();
}

void SingleImportSelection::clear()
{
    drop(m_read);
    m_files.clear();
    m_names.clear();
    m_sameAs.clear();
}

// Each pick is read with the photo of its name, and turned upright to
// compare where it was shot turned.
void SingleImportSelection::checkReplacing(const QStringList &sources, const QStringList &names,
                                           const QVector<int> &sameAs, const QString &kindFolder)
{
    drop(m_check);
    m_check = readAside(
        QStringLiteral("检查要替换的照片"), kindFolder,
        [sources, names, sameAs, kindFolder](const SingleImportPick::Stopped &stopped) {
            return SingleImportPick::replacing(sources, names, sameAs, kindFolder, stopped);
        },
        &SingleImportSelection::onReplacingRead);
}

void SingleImportSelection::onReplacingRead(SingleImportPick::Replacing replacing)
{
    m_check.reset();
    emit replacingRead(replacing);
}
