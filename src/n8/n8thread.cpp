/*
 * Runs one background task per start, picked by a text value, and hands the results to the owner
 * through a relay. The store check asks each share in turn and answers once at the end. The list
 * task builds a text, reports it, keeps it in a member and goes straight on to the write, which
 * can also run alone on the text kept earlier. The loops here look at the stop flag between steps,
 * so a stop takes effect only after the share access in progress returns.
 */
#include "n8thread.h"

#include "n8datafile.h"
#include "n8log.h"
#include "n8share.h"


N8thread::N8thread(RelayTo<N8WorkerReceiver> owner, QObject *parent)
    : QThread(parent)
    , relay(std::move(owner))
{
}

N8thread::~N8thread() = default;

void N8thread::stop()
{
    stopFlag.stop();
}

void N8thread::start(Priority priority)
{
    // Call this only with no task running: QThread::start ignores a thread already under way, but
    // the token would have been replaced by then.
    stopFlag = StopToken();
    QThread::start(priority);
}

void N8thread::run()
{
    // An unknown task type, or an "xml" run with another kind, ends the run without any report to
    // the owner.
    if (taskType == QLatin1String("xml")) {
        if (xmlKind == N8DataFile::Staff)
            buildStaffXml();
        else if (xmlKind == N8DataFile::Products)
            buildProductXml();
    } else if (taskType == QLatin1String("write")) {
        writeToFile();
    } else if (taskType == QLatin1String("stores")) {
        checkStores();
    } else if (taskType == QLatin1String("exportN8result")) {
        exportSelectedOrders();
    }
}

void N8thread::checkStores()
{
    QJsonArray reachableStores;
    QString others;
    for (const QJsonValue &value : qAsConst(stores)) {
        // The owner is going away: it waits for this run and wants no answer.
        if (stopFlag.isStopped())
            return;
        const QJsonObject store = value.toObject();
        const N8Share share(store);
        bool reachable = false;
        {
            // The inner block limits the watched call to the share access itself.
            ShareWatch::Call call(watch, share.path());
            reachable = share.isReachable();
        }
        if (reachable) {
            reachableStores.append(store);
            continue;
        }
        if (!others.isEmpty())
            others += QLatin1Char(',');
        others += share.unreachableText();
    }
    // Catches a stop that came during the last store's check, which the loop no longer tests.
    if (stopFlag.isStopped())
        return;
    relay.call(&N8WorkerReceiver::slt_n8stores, reachableStores, others);
}

void N8thread::buildStaffXml()
{
    buildXml(N8DataFile::Staff);
}

void N8thread::buildProductXml()
{
    buildXml(N8DataFile::Products);
}

void N8thread::buildXml(int kind)
{
    QString text = N8DataFile::opening();
    for (const QJsonValue &item : qAsConst(dataArray)) {
        if (stopFlag.isStopped())
            return;
        text += N8DataFile::record(kind, item.toObject());
    }
    text += N8DataFile::closing();
    if (stopFlag.isStopped())
        return;
    sendThreadEmit(QJsonObject{{QStringLiteral("type"), QStringLiteral("数据配置完成")}, {QStringLiteral("xmlstr"), text}});
    // Must be set before the write, which takes its text from this member and not from a
    // parameter.
    xmlText = text;
    if (stopFlag.isStopped())
        return;
    writeToFile();
}

void N8thread::writeToFile()
{
    const bool staff = xmlKind == N8DataFile::Staff;
    const QString fileName = N8DataFile::fileName(xmlKind);
    const QString prefix = staff ? QStringLiteral("员工数据: ") : QStringLiteral("产品数据: ");
    const QByteArray bytes = xmlText.toUtf8();
    QString errors;
    // With no stores the loop sends nothing, not even an end message. Example with A, B, C where
    // only B fails: A's message has an empty "errormsg", B's has B's line, and C's repeats B's
    // line because it is the last.
    for (int i = 0; i < stores.size(); ++i) {
        if (stopFlag.isStopped())
            return;
        const N8Share share(stores.at(i).toObject());
        const bool last = i == stores.size() - 1;
        QString progress;
        if (last) {
            progress = QStringLiteral("数据全部导入完成");
        } else {
            progress = prefix + share.name() + QStringLiteral("数据导入完成") + QStringLiteral("，开始给导入")
                + N8Share(stores.at(i + 1).toObject()).name() + QStringLiteral("数据...");
        }
        // The type follows the position in the list, not the outcome: the last store gets the end
        // type even when its write failed, so failures must be read from "errormsg".
        QJsonObject message{{QStringLiteral("type"), last ? QStringLiteral("全部导入成功") : QStringLiteral("门店数据导入成功")},
                            {QStringLiteral("errormsg"), QString()},
                            {QStringLiteral("msg"), progress}};

        N8Share::WriteResult result;
        {
            ShareWatch::Call call(watch, share.path());
            result = share.writeDataFile(fileName, bytes);
        }
        if (result.outcome == N8Share::Outcome::Written) {
            // The file is complete; a stop now only drops this store's message.
            if (stopFlag.isStopped())
                return;
        } else {
            if (result.outcome == N8Share::Outcome::OpenFailed)
                qCDebug(lcN8) << "文件打开失败，错误原因：" << result.errorString;
            errors += share.failureLine(result);
        }
        // A failed store's message carries every failure so far, and so does
        // the end message, which is the one the owner shows.
        if (result.outcome != N8Share::Outcome::Written || last)
            message.insert(QStringLiteral("errormsg"), errors);
        sendThreadEmit(message);
    }
}

void N8thread::sendThreadEmit(const QJsonObject &message)
{
    relay.call(&N8WorkerReceiver::slt_threademit, message);
}

void N8thread::sendExportResult(const QJsonObject &message)
{
    relay.call(&N8WorkerReceiver::slt_exportN8Result, message);
}

void N8thread::sendUpdateMsg(const QString &msg)
{
    sendExportResult(QJsonObject{{QStringLiteral("type"), QStringLiteral("update_msg")}, {QStringLiteral("alert"), msg}});
}
