#include "separatethread.h"

#include "fileoperation.h"
#include "image.h"
#include "imagedata.h"
#include "orderfoldertree.h"
#include "separateoutputtree.h"
#include "sortinglog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

SeparateThread::SeparateThread(SortingStep step, const QString &src, const QString &dst,
                               JobAnswer<SortingStepResult> answer, const QString &productName)
    : answer(std::move(answer)), step(step), src(src), dst(dst), overwrite(step != SortingStep::ProductPhotos),
      productName(productName)
{
}

SeparateThread::SeparateThread(const QJsonArray &picInfo, JobAnswer<SortingStepResult> answer)
    : answer(std::move(answer)), step(SortingStep::PhotoMarks), picInfo(picInfo)
{
}

SeparateThread::~SeparateThread() = default;

SeparateThread *SeparateThread::in(const Context &c)
{
    context = c;
    return this;
}

void SeparateThread::run()
{
    if (!wanted())
        return;
    SortingStepResult result;
    result.step = step;
    {
        // Named, should it not return, by the folder it waits on: the one it
        // reads first, then the side of the copy in work (copy()).
        ShareWatch::Call call(answer.piece().watch(), firstFolder());
        m_call = &call;
        const bool done = work(result);
        m_call = nullptr;
        if (!done)
            return;
    }
    // The copy is over: the order folder goes free before the run hears of
    // it, so that a run that ends on this answer holds nothing any more.
    context.keep.reset();
    answer(std::move(result));
}

QString SeparateThread::firstFolder() const
{
    switch (step) {
    case SortingStep::PhotoMarks:
        return context.orderPath;
    case SortingStep::ProductPhotos:
        return QDir::cleanPath(SeparateOutputTree::shopFolder(context.separateDestDir, context.fineFolderName));
    default:
        return QFileInfo(src).path();
    }
}

bool SeparateThread::work(SortingStepResult &result)
{
    switch (step) {
    case SortingStep::FinishedPhotos:
        finalPhotoCopy(result);
        return true;
    case SortingStep::MarkedAlbum:
        qCDebug(lcSorting) << "拷贝标注相册：" << "from: " << src << "to: " << dst;
        Q_FALLTHROUGH();
    case SortingStep::RejectedPhotos:
    case SortingStep::DesignImages:
        copy(src, dst, result);
        return true;
    case SortingStep::ProductPhotos:
        productPhotoCopy(result);
        return true;
    case SortingStep::PhotoMarks:
        return readPicInfo(result);
    default:
        return false;
    }
}

QList<QPair<QString, QString>> SeparateThread::rawCopies(const QString &src, const QString &dst,
                                                         const QSet<QString> *listed)
{
    QList<QPair<QString, QString>> copies;
    // Only a JPEG has RAW twins; any other name would map onto itself.
    if (!src.endsWith(QLatin1String(".jpg")) && !src.endsWith(QLatin1String(".JPG")))
        return copies;
    QString candidate = src;
    candidate.replace(OrderFolderTree::finished, OrderFolderTree::raw);
    candidate.replace(QStringLiteral(".jpg"), QStringLiteral(".CR2"));
    candidate.replace(QStringLiteral(".JPG"), QStringLiteral(".CR2"));
    static const QStringList extensions{QStringLiteral(".CR2"), QStringLiteral(".CR3"), QStringLiteral(".ARW"),
                                        QStringLiteral(".NEF"), QStringLiteral(".RAF")};
    QString previous = extensions.first();
    for (const QString &ext : extensions) {
        candidate.replace(previous, ext);
        previous = ext;
        if (listed ? !listed->contains(candidate.mid(candidate.lastIndexOf(QLatin1Char('/')) + 1))
                   : !QFile::exists(candidate))
            continue;
        QString target = dst;
        target.replace(QStringLiteral(".JPG"), ext);
        target.replace(QStringLiteral(".jpg"), ext);
        if (target == dst || candidate == src)
            continue;
        copies.append({candidate, target});
    }
    return copies;
}

bool SeparateThread::copy(const QString &from, const QString &to, SortingStepResult &result, const QString &name)
{
    const Platform::CopySteps steps = m_call->copying(QFileInfo(from).path(), QFileInfo(to).path());
    steps(Platform::CopySide::Source);
    if (QFileInfo(from).isDir())
        return false;
    QString reason;
    if (FileOperation::copyFile(from, to, overwrite, &reason, steps)) {
        ++result.done;
        return true;
    }
    qCDebug(lcSorting) << "copy failed" << from << to << reason;
    result.failedCopies << SortingStepResult::FailedCopy{name.isEmpty() ? from : name, to, reason};
    return false;
}

void SeparateThread::finalPhotoCopy(SortingStepResult &result)
{
    copy(src, dst, result);
    if (context.sjfjxz == QLatin1String("1")) {
        for (const auto &raw : rawCopies(src, dst, context.rawNames.get()))
            copy(raw.first, raw.second, result);
    }
}

void SeparateThread::productPhotoCopy(SortingStepResult &result)
{
    QString lookupName = src;
    lookupName.replace(QStringLiteral(".jpg"), QStringLiteral(".JPG"));
    const QString lookupPath =
            SeparateOutputTree::shopFolder(context.separateDestDir, context.fineFolderName) + lookupName;
    if (FileOperation::isFileExist(lookupPath))
        copy(lookupPath, dst, result, src);
    else
        result.missing = productName + QLatin1Char(':') + lookupName;
}

bool SeparateThread::readPicInfo(SortingStepResult &result)
{
    QList<Image> marks;
    for (const QJsonValue &value : picInfo) {
        if (!wanted())
            return false;
        const QJsonObject o = value.toObject();
        const auto s = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
        Image image;
        image.setFileName(s("picname"));
        image.descr = s("descr");
        const bool ellipse = s("pictype") != QLatin1String("0");
        const int x = s("picx").toInt();
        const int y = s("picy").toInt();
        const int w = s("picwidth").toInt();
        const int h = s("picheight").toInt();
        image.setMarkRect(QRect(x, y, w, h), ellipse);
        marks.append(image);
    }
    if (!wanted())
        return false;
    ImageData photos(context.orderPath, marks);
    photos.importImage(FINE);
    result.fineImages = photos.getFineImages();
    return true;
}
