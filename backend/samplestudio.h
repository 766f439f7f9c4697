#ifndef SAMPLESTUDIO_H
#define SAMPLESTUDIO_H

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

class BackendServer;

// The sample studio behind the stand-in back end: one user with two shops,
// their stores, staff, products and orders, read from a JSON data file, and
// answers to every action the desktop tools send, in the shape the tools read
// (values as JSON strings). What the tools report (import paths and counts,
// N8 paths, video lists, deleted order folders) is remembered for the rest of
// the run, so a second search shows it.
//
// Thread-safe: the back end's handler runs on the server's own thread while a
// test reads the remembered state from its thread.
class SampleStudio
{
public:
    // One request as the studio needs it.
    struct Call
    {
        QByteArray method;              // "POST", "GET"
        QString group, module, action;  // "g", "m", "a" of the query
        QMap<QString, QString> query;   // decoded query fields
        QMap<QString, QString> form;    // decoded body fields
        QByteArray contentType;         // Content-Type header as sent
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    SampleStudio() = default;

    // Reads the data file; `sampleRoot` replaces "{root}", `today` the date
    // placeholders. False with a reason in `error` when the file is unusable.
    bool load(const QString &dataFile, const QString &sampleRoot, QString *error = nullptr,
              const QDate &today = QDate::currentDate());
    bool loadJson(const QByteArray &json, const QString &sampleRoot, QString *error = nullptr,
                  const QDate &today = QDate::currentDate());

    // The whole data with every placeholder replaced (the sample tree
    // generator reads the folders and files from it).
    QJsonObject data() const;

    Answer answer(const Call &call);

    // Lets `server` answer every action from this studio. The studio must
    // outlive the server's use of it.
    void install(BackendServer &server);

    // Remembered state, for tests and the program's log.
    QJsonArray reports() const;       // every accepted report, oldest first
    QJsonArray deletionLog() const;   // the data file's log plus reported deletions
    QJsonObject order(const QString &orderPhotoId) const; // as the back end holds it now

    // Replaces "{root}", "{today±N}" and "{unix±N}" in every string of `value`.
    static QJsonValue expand(const QJsonValue &value, const QString &sampleRoot, const QDate &today);

    // Default keys of a goods entry that the data file may leave out.
    static QJsonObject completeGoods(const QJsonObject &goods);

private:
    QJsonObject fail(const QString &message) const;
    QJsonObject publicOrder(const QJsonObject &order) const;
    int orderIndex(const QString &orderPhotoId) const;
    QJsonObject shop(const QString &shopId) const;
    QJsonObject user(const QString &uid) const;
    bool tokenOk(const QString &token, const char *kind = "app") const;

    QJsonObject doLogin(const QMap<QString, QString> &form) const;
    QJsonObject switchShop(const QMap<QString, QString> &form) const;
    // The shop of "shopid" when the user of "uid" may work in it; otherwise
    // an empty object and the refusal in `failure`.
    QJsonObject shopOfUser(const QMap<QString, QString> &form, QJsonObject *failure) const;
    QJsonObject getN8Set(const QMap<QString, QString> &form) const;
    QJsonObject shopList(const QMap<QString, QString> &form, const QString &key) const;
    QJsonObject sendCode(const QMap<QString, QString> &form, bool check) const;
    QJsonObject orderList(const QMap<QString, QString> &form) const;
    QJsonObject orderList2(const QMap<QString, QString> &form) const;
    // Answers about one order of the shop; `index` is the order in m_orders.
    QJsonObject isRole12Finish(int index, const QMap<QString, QString> &form);
    QJsonObject orderGoods(int index, const QMap<QString, QString> &form);
    QJsonObject orderPic(int index, const QMap<QString, QString> &form);
    QJsonObject orderDetail(int index, const QMap<QString, QString> &form);
    QJsonObject updatePicPath(int index, const QMap<QString, QString> &form);
    // The single-order import's folder lookup, photo roots, folder report
    // and photo date.
    QJsonObject orderPath(int index, const QMap<QString, QString> &form);
    QJsonObject picRoots(const QMap<QString, QString> &form) const;
    QJsonObject updatePicPath2(int index, const QMap<QString, QString> &form);
    QJsonObject updatePhotoDate(int index, const QMap<QString, QString> &form);
    QJsonObject saveN8Path(int index, const QMap<QString, QString> &form);
    QJsonObject updateVideo(int index, const QMap<QString, QString> &form);
    QJsonObject orderPhotoDel(int index, const QMap<QString, QString> &form);
    Answer barcode(const Call &call) const;

    // Putting orders up and sending their products out (samplestudiodispatch.cpp).
    QJsonObject putUpView(const QJsonObject &order) const;
    QJsonObject sendOutView(const QJsonObject &order, bool withDates) const;
    QJsonObject sendOutOrderList(const QMap<QString, QString> &form) const;
    QJsonObject withPrintShops(QJsonObject reply, const QString &shopId) const;
    QString personName(const QString &shopId, const QString &personId) const;
    QJsonObject orderById(int index, const QMap<QString, QString> &form);
    QJsonObject sendOutGoods(int index, const QMap<QString, QString> &form);
    QJsonObject sendToShop(int index, const QMap<QString, QString> &form);
    QJsonObject putUp(int index, const QMap<QString, QString> &form);

    struct OrderAction
    {
        QString idField; // the body field naming the order
        QJsonObject (SampleStudio::*answer)(int index, const QMap<QString, QString> &form);
    };
    static const QMap<QString, OrderAction> &orderActions();

    void remember(const QString &action, const QMap<QString, QString> &form);
    QJsonObject orderOfShop(const QMap<QString, QString> &form, const QString &idField, int *index,
                            QJsonObject *failure) const;

    mutable QMutex m_mutex;
    QJsonObject m_data;
    QList<QJsonObject> m_orders;
    QJsonArray m_reports;
    QJsonArray m_deletionLog;
};

#endif // SAMPLESTUDIO_H
