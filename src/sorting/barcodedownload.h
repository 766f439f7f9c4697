#ifndef BARCODEDOWNLOAD_H
#define BARCODEDOWNLOAD_H

#include "jobwork.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

// One barcode GET saved into its own file. The file is written only when the
// answer is a picture: an HTTP success whose bytes read as an image. An error
// page, an HTTP error or a broken connection leaves the file as it was (an
// earlier barcode of the order stays), and nothing half-written ever stands
// under the file's name. The file is written on the `writer` pool (the global
// one when none is given), never on the thread the download lives on, and
// finished() follows the write's answer. It deletes itself when done, and goes
// with its parent or its manager otherwise (a write under way still ends).
//
// It is a piece of a job's work (asPieceOf, before its answer comes): in
// hand until it has gone and its write has ended, which answers through the
// job (Job::onPoolAs); a stop of the job aborts the request, and a write not
// begun is not made.
class BarcodeDownload : public QObject
{
    Q_OBJECT
public:
    BarcodeDownload(QNetworkAccessManager *manager, const QString &url, const QString &fileName,
                    QObject *parent = nullptr, QThreadPool *writer = nullptr);
    ~BarcodeDownload() override;

    // The download is `piece` of a job's work; its write holds `keep` (the
    // order folder's claim) until it is done, as a call of the job's watch on
    // the share. On the job's thread.
    void asPieceOf(const JobPiece &piece, std::shared_ptr<void> keep);

    // Bytes that read as an image by their content, whatever they are called.
    static bool isImage(const QByteArray &bytes);

    // A barcode is a few kilobytes; an answer larger than this is no barcode.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

signals:
    // `failure` says why the barcode was not saved (Chinese, for the run's
    // report); empty when it was.
    void finished(bool ok, const QString &failure);

private slots:
    void onReadyRead();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void replyFinished();

private:
    // Why the answer is not saved; empty when it is a picture.
    QString refusal() const;
    // Writes the picture on the writer pool; finish() follows.
    void save();
    void finish(const QString &why);

    QString m_fileName;
    QThreadPool *m_writer;
    JobPiece m_piece;
    std::shared_ptr<void> m_keep;
    QByteArray m_data;
    bool m_tooLarge = false;
    // The manager owns the reply and may go first.
    QPointer<QNetworkReply> m_reply;
};

#endif // BARCODEDOWNLOAD_H
