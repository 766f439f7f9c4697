#ifndef HTTPREQUEST_H
#define HTTPREQUEST_H

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// One back-end request whose outcome is reported as a signal. The network
// error box (a warning) is shown here; a reply's "code" is left to the receiving slot.
// The object releases itself (and its reply) once the outcome is delivered,
// so callers connect right after the start call and never keep the pointer;
// every connection names its receiver as the context object, which drops the
// answer when the receiver is gone.
class HttpRequest : public QObject
{
    Q_OBJECT
public:
    explicit HttpRequest(QObject *parent = nullptr);
    ~HttpRequest() override;

    // Posts a form body to an action URL for `window`, over which its
    // network-error box is shown (null only before any window exists; a
    // window gone by the time the answer comes gets no box, the log has
    // it). With logEnabled the parsed reply is written to the debug log as well.
    static HttpRequest *startNetRequest(const QString &url, const QByteArray &body, bool logEnabled,
                                        QWidget *window);
    // Asked when a network error comes: false shows no box for it (another
    // request of the window speaks for the same back end); the log has it.
    void setErrorBoxWanted(std::function<bool()> wanted) { m_errorBoxWanted = std::move(wanted); }
    // What the request is for ("检查更新"): its network-error box says so
    // (BackendReply::networkFailureText) instead of the bare error.
    void setFailureWhat(const QString &what) { m_what = what; }
    // Fetches a picture and shows it on the label.
    static HttpRequest *startNetPixmapRequest(const QString &url, QLabel *label);

    // Requests of the program whose answer is still to come or to be
    // handled: none left, every outcome has been delivered (tests wait for
    // this before they say that nothing more arrives).
    static int inFlight();

signals:
    void netSuccessInfo(QJsonObject jsonInfo);
    void netLoadPixmapInfo(QPixmap image);
    void netErrorInfo(QString errStr);

private slots:
    void netReply(QNetworkReply *reply);
    void netPixmapReply(QNetworkReply *reply);

private:
    void post(const QString &url, const QByteArray &body, bool logEnabled);

    QNetworkAccessManager *m_manager;
    QPointer<QLabel> m_label;
    QPointer<QWidget> m_window;
    bool m_forWindow = false;
    std::function<bool()> m_errorBoxWanted;
    QString m_what;
};

#endif // HTTPREQUEST_H
