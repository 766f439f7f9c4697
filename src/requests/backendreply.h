#ifndef BACKENDREPLY_H
#define BACKENDREPLY_H

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QWidget;

// The request side of the back-end convention: a POST of a form body with
// exactly two headers (Content-Type and Content-Length). Every request of the
// program to the back end is made here, and each carries the one time limit:
// a request during which nothing moves for that long is given up and ends as
// a network error (OperationCanceledError), so no window waits and no job
// keeps the program for good on a back end that took the connection and went
// quiet.
namespace BackendRequest {
QNetworkRequest make(const QString &actionUrl, int bodySize);
QNetworkReply *post(QNetworkAccessManager *manager, const QString &actionUrl, const QByteArray &body);
// A GET of `url` (a picture the back end makes), with the time limit and no header.
QNetworkRequest makeGet(const QString &url);
QNetworkReply *get(QNetworkAccessManager *manager, const QString &url);

// The time limit, in milliseconds: half a minute.
int timeLimitMs();
// Tests shorten it to see a request given up; 0 or less sets it back.
void setTimeLimitMsForTests(int ms);
}

// One reply of the back end, read once: the network outcome, the JSON object
// and its "code" and "message" read as JSON strings (a numeric code reads as
// an empty string and so counts as failure).
struct BackendReply
{
    bool networkError = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;     // network layer's text when networkError
    QString httpStatus;      // HTTP status as text, empty when no HTTP answer came
    QByteArray body;
    bool isJson = false;     // the body parsed as JSON (an object or an array)
    bool isObject = false;   // the body parsed as a JSON object
    QJsonObject object;
    QString code;
    QString message;

    // The back end took the request: a JSON object whose "code" is "1". The
    // one place that knows what "code" says.
    bool ok() const { return !networkError && isObject && code == QLatin1String("1"); }
    // The back end answered and said no: a JSON object whose "code" is not
    // "1" (whether or not it names a "message").
    bool refused() const { return !networkError && isObject && !ok(); }

    // Reads the whole reply. Does not release it.
    static BackendReply read(QNetworkReply *reply);
    // An answer read already (the request object's, a web page's title):
    // `object` as the back end's JSON object.
    static BackendReply fromObject(const QJsonObject &object);
    // Reads the whole reply and releases it (deleteLater): the reading of a
    // reply that its handler owns.
    static BackendReply take(QNetworkReply *reply);
    // take(), and a network error shows the standard network-error box with
    // `parent`; for handlers that look at the rest themselves.
    static BackendReply takeShowingNetworkError(QNetworkReply *reply, QWidget *parent);

    // The words of every network error the program shows: prefix, the HTTP
    // status when one came, and the cause in the user's words ("网络请求错误\n"
    // "连接被拒绝" when the back end is not there at all).
    QString networkErrorText(const QString &prefix = QStringLiteral("网络请求错误\n")) const;
    // The cause of a failed request, in Chinese; empty for NoError.
    static QString networkErrorCause(QNetworkReply::NetworkError error);

    // No answer came at all: a network error without an HTTP status (no
    // connection, a connection closed unanswered, the time limit).
    bool unanswered() const { return networkError && httpStatus.isEmpty(); }
    // A failed request in words that say what it was for (`what`: "登录",
    // "检查更新"): "<what>失败：后台没有答复" where no answer came,
    // "<what>失败：后台出错" for an HTTP error, then the cause on a line of
    // its own ("网络请求错误：请求已取消或超时"). Empty without a network error.
    QString networkFailureText(const QString &what) const;
    // A network error's warning box over `parent`, title "警告", text
    // networkFailureText(what). True when there was one (and the box was shown).
    bool showNetworkFailure(QWidget *parent, const QString &what) const;

    // Why a reply is not accepted, in the user's words: the network error
    // (networkErrorText without its prefix), "后台回复无法识别" for a body
    // that is no JSON object, or "错误代码：" with the code and the message
    // when there is one; empty for an accepted reply (ok()).
    QString refusalText() const;

    // What of the reply goes into the log (logText(object)); for a body that
    // is no JSON object, its size only.
    QString logText() const;
    // What of a back-end object goes into the log: its "code" and "message"
    // and the names of its other members with the size of each list or
    // object ("order{42} servicetime[2]"), never their values: the records
    // carry the customers' names, phone numbers and addresses.
    static QString logText(const QJsonObject &object);

    // The standard network-error box over `parent` (the window that sent the
    // request): a warning titled "警告", text networkErrorText(prefix). Returns true when
    // there was a network error (and the box was shown).
    bool showNetworkError(QWidget *parent, const QString &prefix = QStringLiteral("网络请求错误\n")) const;
    // The usual answer to a reply a window cannot use: a network error shows
    // the standard box, a refusal (a "code" other than "1") its "message"
    // in a warning titled "警告"; a body that is no JSON object is dropped without a box.
    // All boxes go over `parent`. True when the reply is accepted.
    bool acceptOrTell(QWidget *parent) const;

private:
    void setObject(const QJsonObject &json);
};

// The JSON value's string conversion the back-end replies are read with:
// strings as they are; numbers, null, missing keys and containers as "".
QString jsonString(const QJsonObject &object, const QString &key);

#endif // BACKENDREPLY_H
