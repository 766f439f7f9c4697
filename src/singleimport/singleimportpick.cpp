#include "singleimportpick.h"

#include "imageoperation.h"
#include "importfiles.h"
#include "pathutil.h"
#include "photostore.h"
#include "safepath.h"
#include "samecontentindex.h"
#include "singleimportlog.h"
#include "singleimportnames.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace SingleImportPick {

namespace {

bool goesOn(const Stopped &stopped)
{
    return !stopped || !stopped();
}

} // namespace

QList<Photo> read(const QStringList &picked, const QStringList &folders, const Stopped &stopped)
{
    const std::function<bool()> keepGoing = [&stopped] { return goesOn(stopped); };
    std::vector<std::unique_ptr<SameContentIndex>> order;
    for (const QString &folder : folders)
        order.push_back(std::make_unique<SameContentIndex>(folder, &PhotoStore::isTemporaryName));
    // The first picks of each content so far, by size.
    QMultiHash<qint64, int> firsts;
    QList<Photo> photos;
    for (int i = 0; i < picked.size(); ++i) {
        if (!keepGoing())
            return {};
        Photo photo;
        photo.source = picked.at(i);
        const qint64 size = QFileInfo(photo.source).size();
        for (auto it = firsts.constFind(size); photo.sameAs < 0 && it != firsts.cend() && it.key() == size; ++it) {
            if (ImportFiles::sameContent(photo.source, picked.at(it.value()), keepGoing))
                photo.sameAs = it.value();
        }
        for (size_t f = 0; photo.sameAs < 0 && photo.heldAs.isEmpty() && f < order.size(); ++f)
            photo.heldAs = QFileInfo(order.at(f)->find(photo.source, keepGoing)).fileName();
        if (photo.sameAs < 0)
            firsts.insert(size, i);
        photos << photo;
    }
    // A comparison stopped half way found nothing: no answer at all.
    return keepGoing() ? photos : QList<Photo>();
}

QStringList names(const QList<Photo> &photos, const std::function<QString(int)> &newName)
{
    QStringList out;
    int fresh = 0;
    for (const Photo &photo : photos) {
        if (photo.sameAs >= 0 && photo.sameAs < out.size())
            out << out.at(photo.sameAs);
        else if (!photo.heldAs.isEmpty())
            out << photo.heldAs;
        else
            out << newName(fresh++);
    }
    return out;
}

QString earlierFile(const QString &source, const QString &name, const QString &kindFolder, SameContentIndex &order)
{
    // A name Windows reads as a device is never looked up there: the run
    // refuses it and names it.
    if (!SafePath::isPlainName(name))
        return QString();
    const QString earlier = PathUtil::findExisting(PathUtil::withSeparator(kindFolder) + name);
    const QString picked = PathUtil::findExisting(source);
    // An empty file is no earlier file: a placement cut short left it, and
    // the photo stored under its name takes it.
    const QFileInfo there(earlier);
    if (earlier.isEmpty() || !there.isFile() || there.size() == 0 || picked.isEmpty())
        return QString();
    const auto inOrder = [&](const QString &file) {
        return ImportFiles::sameContent(file, earlier) || !order.find(file).isEmpty();
    };
    if (inOrder(picked))
        return QString();
    // A picture stored before lies there upright.
    const int direction = ImageOperation::getDirection(picked);
    if (direction != 1) {
        QTemporaryDir dir;
        const QString upright = dir.filePath(QStringLiteral("upright.jpg"));
        if (dir.isValid() && ImageOperation::saveRotatedOriginal(picked, {upright}, direction) && inOrder(upright))
            return QString();
    }
    return QFileInfo(earlier).fileName();
}

Reading readPick(const PickRequest &request, const Stopped &stopped)
{
    int highest = 0;
    if (!request.numberedFolder.isEmpty()) {
        int count = 0;
        highest = SingleImportNames::highestNumber(request.numberedFolder, &count);
        qCDebug(lcSingleImport) << "服务器订单文件夹下已有照片数量" << count;
    }
    const QList<Photo> photos = read(request.picked, request.holding, stopped);
    if (!goesOn(stopped))
        return {};
    Reading reading;
    for (const Photo &photo : photos)
        reading.sameAs << photo.sameAs;
    if (request.photoName) {
        reading.names = names(photos, [&](int fresh) { return request.photoName(highest + 1 + fresh); });
    } else {
        for (const QString &path : request.picked)
            reading.names << QFileInfo(path).fileName();
    }
    return reading;
}

Replacing replacing(const QStringList &sources, const QStringList &names, const QVector<int> &sameAs,
                    const QString &kindFolder, const Stopped &stopped)
{
    SameContentIndex order(kindFolder, &PhotoStore::isTemporaryName);
    // The folder is listed once: only a name it holds (in any letter case)
    // can take a different photo's place, and only such a name is looked at
    // on the share.
    QSet<QString> held;
    const QString found = PathUtil::findExisting(kindFolder);
    if (!found.isEmpty()) {
        for (const QString &name : QDir(found).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
            held.insert(name.toLower());
    }
    Replacing out;
    for (int i = 0; i < names.size() && i < sources.size(); ++i) {
        if (!goesOn(stopped))
            return {};
        if (sameAs.value(i, -1) >= 0 || !held.contains(names.at(i).toLower()))
            continue;
        const QString file = earlierFile(sources.at(i), names.at(i), kindFolder, order);
        if (file.isEmpty())
            continue;
        out.picks.insert(i);
        if (!out.earlier.contains(file, Qt::CaseInsensitive))
            out.earlier << file;
    }
    return out;
}

} // namespace SingleImportPick
