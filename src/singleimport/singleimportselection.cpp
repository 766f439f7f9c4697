#include "singleimportselection.h"

#include "singleimportnames.h"
#include "windowrelay.h"

#include <QFileInfo>
#include <QThreadPool>

namespace {
// Ahead of the icons of a listing, which may be hundreds: the user waits for it.
constexpr int kReadPriority = 1;
} // namespace

SingleImportSelection::SingleImportSelection(QThreadPool *pool, QObject *parent) : QObject(parent), m_pool(pool) {}

SingleImportSelection::~SingleImportSelection()
{
    drop(m_read);
    drop(m_check);
}

template <typename Work, typename Answer>
std::shared_ptr<WindowRelay> SingleImportSelection::readOnPool(Work work, void (SingleImportSelection::*answer)(Answer))
{
    // A relay of the read's own, cut when the answer is no longer wanted and
    // when the selection goes. The work holds copies of what it reads.
    const std::shared_ptr<WindowRelay> relay = WindowRelay::to(this);
    const RelayTo<SingleImportSelection> selection(relay, this);
    m_pool->start(
        [selection, work, answer] {
            const auto reading = work([selection] { return selection.isCut(); });
            selection.call(answer, reading);
        },
        kReadPriority);
    return relay;
}

bool SingleImportSelection::drop(std::shared_ptr<WindowRelay> &read)
{
    if (!read)
        return false;
    read->cut();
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
    m_read = readOnPool(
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
    m_check = readOnPool(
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
