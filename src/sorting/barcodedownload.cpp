#include "barcodedownload.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

BarcodeDownload::BarcodeDownload(QNetworkAccessManager *manager, const QString &url, const QString &fileName,
                                 QObject *parent)
    : QObject(parent), m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        qDebug() << "barcode file cannot be written" << fileName;
    QNetworkRequest request;
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    m_reply = manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &BarcodeDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &BarcodeDownload::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &BarcodeDownload::replyFinished);
}

BarcodeDownload::~BarcodeDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_file.close();
}

void BarcodeDownload::onReadyRead()
{
    if (m_file.isOpen())
        m_file.write(m_reply->readAll());
}

void BarcodeDownload::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    qDebug() << "barcode download" << bytesReceived << bytesTotal;
}

void BarcodeDownload::replyFinished()
{
    onReadyRead();
    const bool ok = m_reply->error() == QNetworkReply::NoError;
    qDebug() << (ok ? "success" : "failed") << "barPath" << m_file.fileName();
    m_file.flush();
    m_file.close();
    m_reply->deleteLater();
    m_reply = nullptr;
    emit finished(ok);
    deleteLater();
}
