// The sample studio's records of what the tools report: the photo paths
// of imported orders, shooting dates, N8 paths, video lists and deletions.

#include "samplestudio.h"

#include "samplejson.h"

using namespace SampleJson;

// --- Reports the tools send -------------------------------------------------------

void SampleStudio::remember(const QString &action, const QMap<QString, QString> &form)
{
    // One flat JSON entry is built per report: the action, the time and the form fields side by
    // side. The same entry goes to m_reports and, as one line, to the log.
    QJsonObject entry;
    entry.insert(QStringLiteral("action"), action);
    entry.insert(QStringLiteral("time"), now());
    for (auto it = form.begin(); it != form.end(); ++it) {
        // The token is left out here, so neither the kept reports nor the log line holds it.
        if (it.key() != QLatin1String("token"))
            entry.insert(it.key(), it.value());
    }
    m_reports.append(entry);
    qInfo().noquote() << "report" << QString::fromUtf8(jsonBytes(entry));
}

QJsonObject SampleStudio::updatePicPath(int index, const QMap<QString, QString> &form)
{
    // A working copy: nothing changes in m_orders until the copy is assigned back below. The index
    // must already be valid, since at() does no recovery from a bad one.
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("orderpicpath"));
    const QString bakPath = form.value(QStringLiteral("orderbakpicpath"));
    // The single-order import reports without "importype", its kinds as
    // "typeid" 1 to 3; an empty folder from it resets the order for a new
    // import.
    const bool singleImport = !form.contains(QStringLiteral("importype"));
    if (singleImport && path.isEmpty()) {
        order.insert(QStringLiteral("orderpath"), QString());
        order.insert(QStringLiteral("orderbakpicpath"), QString());
    }
    // An empty path or backup path keeps the stored one. After the single-import reset above, that
    // means it stays empty.
    if (!path.isEmpty())
        order.insert(QStringLiteral("orderpath"), path);
    if (!bakPath.isEmpty())
        order.insert(QStringLiteral("orderbakpicpath"), bakPath);
    const QString type = form.value(QStringLiteral("typeid"));
    // Only the single import and "importype" 1 touch the counters and video lists; other import
    // types stop at the paths.
    if (singleImport || form.value(QStringLiteral("importype")) == QLatin1String("1")) {
        const int added = form.value(QStringLiteral("picnumber")).toInt();
        // Shifts the single import's 1 to 3 onto the 0 to 2 used with "importype". So "typeid" 2
        // from the single import and 1 from the other both give kind 1, "finenumber".
        const int kind = type.toInt() - (singleImport ? 1 : 0);
        // The empty type is tested first because toInt() turns it into 0, which would otherwise be
        // counted as "photonumber".
        const QString counter = type.isEmpty() ? QString()
            : kind == 0                        ? QStringLiteral("photonumber")
            : kind == 1                        ? QStringLiteral("finenumber")
            : kind == 2                        ? QStringLiteral("designnumber")
                                               : QString();
        // Counters are stored as text and grow by each report: "120" with a "picnumber" of 30
        // becomes "150". A "picnumber" that is missing or not a number adds 0.
        if (!counter.isEmpty())
            order.insert(counter, QString::number(str(order, counter).toInt() + added));
        // Types 3 and 4 name video lists only when "importype" is sent, because 3 from the single
        // import already means "designnumber". The list is replaced, not extended.
        if (!singleImport && (type == QLatin1String("3") || type == QLatin1String("4"))) {
            const QString list = type == QLatin1String("3") ? QStringLiteral("trialvideos") : QStringLiteral("finevideos");
            order.insert(list, form.value(QStringLiteral("videofiles")));
        }
    }
    m_orders[index] = order;
    remember(QStringLiteral("updatepicpath"), form);
    return ok(QStringLiteral("照片路径已更新"));
}

QJsonObject SampleStudio::orderPath(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    QJsonObject data;
    data.insert(QStringLiteral("orderpath"), str(order, QStringLiteral("orderpath")));
    data.insert(QStringLiteral("orderbakpicpath"), str(order, QStringLiteral("orderbakpicpath")));
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::picRoots(const QMap<QString, QString> &form) const
{
    // An empty object from shop() is taken as an unknown shop.
    const QJsonObject s = shop(form.value(QStringLiteral("shopid")));
    if (s.isEmpty())
        return fail(QStringLiteral("分店不存在"));
    const QJsonObject config = s.value(QStringLiteral("config")).toObject();
    QJsonObject reply = ok();
    // These roots sit at the top level of the reply, whereas orderPath() wraps its paths in
    // "data".
    for (const char *key : {"picpath", "bakpicpath", "homepicpath"})
        reply.insert(QLatin1String(key), str(config, QLatin1String(key)));
    return reply;
}

QJsonObject SampleStudio::updatePicPath2(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("orderpicpath"));
    if (path.isEmpty())
        return fail(QStringLiteral("照片路径为空"));
    order.insert(QStringLiteral("orderpath"), path);
    // Unlike updatePicPath(), this overwrites the backup path even with an empty value, and it
    // leaves the counters alone.
    order.insert(QStringLiteral("orderbakpicpath"), form.value(QStringLiteral("orderbakpicpath")));
    m_orders[index] = order;
    remember(QStringLiteral("updatepicpath2"), form);
    return ok(QStringLiteral("照片路径已保存"));
}

QJsonObject SampleStudio::updatePhotoDate(int index, const QMap<QString, QString> &form)
{
    const QString date = form.value(QStringLiteral("photodate"));
    // Checked before the order is copied, so a refused date is neither stored nor remembered.
    if (!isDate(date))
        return fail(QStringLiteral("日期格式错误"));
    QJsonObject order = m_orders.at(index);
    order.insert(QStringLiteral("shotdate"), date);
    m_orders[index] = order;
    remember(QStringLiteral("updatephotodate"), form);
    return ok(QStringLiteral("拍摄日期已更新"));
}

QJsonObject SampleStudio::saveN8Path(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    // An empty value is accepted and clears the stored path.
    order.insert(QStringLiteral("n8path"), form.value(QStringLiteral("n8path")));
    m_orders[index] = order;
    remember(QStringLiteral("saven8path"), form);
    return ok(QStringLiteral("N8路径已保存"));
}

QJsonObject SampleStudio::updateVideo(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString type = form.value(QStringLiteral("typeid"));
    if (type != QLatin1String("3") && type != QLatin1String("4"))
        return fail(QStringLiteral("视频类型错误"));
    const QString files = form.value(QStringLiteral("videofiles"));
    // The sent text becomes the whole list, so an empty "videofiles" clears it.
    order.insert(type == QLatin1String("3") ? QStringLiteral("trialvideos") : QStringLiteral("finevideos"), files);
    m_orders[index] = order;
    remember(QStringLiteral("updatevideo"), form);
    // Splitting an empty string still gives one part, so the empty list needs its own case to
    // count as 0. "a.mp4|b.mp4" counts as 2.
    const int count = files.isEmpty() ? 0 : files.split(QLatin1Char('|')).size();
    return ok(count == 0 ? QStringLiteral("选片系统视频列表已清空")
                         : QStringLiteral("选片系统视频列表已更新，共%1个视频").arg(count));
}

QJsonObject SampleStudio::orderPhotoDel(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("path"));
    if (path.isEmpty())
        return fail(QStringLiteral("删除路径为空"));
    // The order's photos are gone: its folder no longer counts as the order's.
    if (str(order, QStringLiteral("orderpath")) == path)
        order.insert(QStringLiteral("orderpath"), QString());
    // The mark is set whichever path was deleted, while "orderpath" is cleared above only when its
    // text equals the deleted path exactly.
    order.insert(QStringLiteral("photodeleted"), QStringLiteral("1"));
    m_orders[index] = order;

    // The deletion log keeps just these four fields; the full form, without its token, goes to
    // m_reports through remember().
    QJsonObject entry;
    entry.insert(QStringLiteral("orderphotoid"), form.value(QStringLiteral("orderphotoid")));
    entry.insert(QStringLiteral("path"), path);
    entry.insert(QStringLiteral("MANAGER_ID"), form.value(QStringLiteral("MANAGER_ID")));
    entry.insert(QStringLiteral("time"), now());
    m_deletionLog.append(entry);
    remember(QStringLiteral("order_photo_del"), form);
    return ok(QStringLiteral("删除记录已保存"));
}
