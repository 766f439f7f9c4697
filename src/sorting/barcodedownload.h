#ifndef BARCODEDOWNLOAD_H
#define BARCODEDOWNLOAD_H

#include <QFile>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One barcode GET written byte for byte into its own file (truncated at the
// start, flushed and closed when the reply ends). Nobody waits for it; it
// deletes itself when done, and goes with its parent otherwise.
class BarcodeDownload : public QObject
{
    Q_OBJECT
public:
    BarcodeDownload(QNetworkAccessManager *manager, const QString &url, const QString &fileName,
                    QObject *parent = nullptr);
    ~BarcodeDownload() override;

signals:
    void finished(bool ok);

private slots:
    void onReadyRead();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void replyFinished();

private:
    QFile m_file;
    QNetworkReply *m_reply = nullptr;
};

#endif // BARCODEDOWNLOAD_H
