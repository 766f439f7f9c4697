#include "barcodedownload.h"

#include "backendreply.h"
#include "fileoperation.h"
#include "job.h"
#include "sortinglog.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

BarcodeDownload::BarcodeDownload(QNetworkAccessManager *manager, const QString &url, const QString &fileName,
                                 QObject *parent, QThreadPool *writer)
    : QObject(parent), m_fileName(fileName), m_writer(writer ? writer : QThreadPool::globalInstance())
{
    m_reply = BackendRequest::get(manager, url);
    connect(m_reply, &QNetworkReply::readyRead, this, &BarcodeDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &BarcodeDownload::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &BarcodeDownload::replyFinished);
    // The manager deletes its replies when it goes: this one would never end.
    connect(manager, &QObject::destroyed, this, &QObject::deleteLater);
}

BarcodeDownload::~BarcodeDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void BarcodeDownload::asPieceOf(const JobPiece &piece, std::shared_ptr<void> keep)
{
    m_piece = piece;
    m_keep = std::move(keep);
    piece.onStop([download = QPointer<BarcodeDownload>(this)] { delete download; });
}

bool BarcodeDownload::isImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

void BarcodeDownload::onReadyRead()
{
    if (!m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (m_tooLarge)
        return;
    if (m_data.size() + chunk.size() > kMaxBytes) {
        m_tooLarge = true;
        m_data.clear();
        m_reply->abort();
        return;
    }
    m_data += chunk;
}

void BarcodeDownload::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    qCDebug(lcSorting) << "barcode download" << bytesReceived << bytesTotal;
}

QString BarcodeDownload::refusal() const
{
    if (m_tooLarge)
        return QStringLiteral("后台返回的内容过大，不是条形码图片");
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("后台没有返回条形码图片（HTTP ") + status.toString() + QStringLiteral("）");
    if (m_reply->error() != QNetworkReply::NoError)
        return QStringLiteral("没有收到条形码图片（网络错误）");
    if (!isImage(m_data))
        return QStringLiteral("后台返回的不是图片");
    return QString();
}

void BarcodeDownload::save()
{
    const QString fileName = m_fileName;
    // A write a stop drops is not begun; one begun ends, also once the
    // download has gone.
    Job::onPoolAs(
            m_piece, m_writer, QFileInfo(fileName).path(),
            [fileName, data = m_data, keep = m_keep] {
                // Asked where the file is written: the folder may be on a share.
                const bool existed = QFileInfo::exists(fileName);
                const QString why = WholeFile::write(fileName, data);
                // A barcode of an earlier sorting of the order was hidden; its successor is too.
                if (why.isEmpty() && existed)
                    FileOperation::hideFile(fileName);
                return why;
            },
            [download = QPointer<BarcodeDownload>(this)](const QString &why) {
                if (download)
                    download->finish(why);
            });
}

void BarcodeDownload::finish(const QString &why)
{
    if (why.isEmpty())
        qCDebug(lcSorting) << "success" << "barPath" << m_fileName;
    else
        qCDebug(lcSorting) << "failed" << "barPath" << m_fileName << why;
    emit finished(why.isEmpty(), why);
    deleteLater();
}

void BarcodeDownload::replyFinished()
{
    onReadyRead();
    const QString why = refusal();
    m_reply->deleteLater();
    m_reply = nullptr;
    if (why.isEmpty())
        save();
    else
        finish(why);
}
