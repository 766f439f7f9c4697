// The staff and product sync dialog as the user drives it: getpersons /
// getgoods, progress per store, what the stores' shares hold afterwards and
// what the dialog says about the stores it could not write, retry and
// cancel, a share that stops answering, and the sync going on without the
// dialog, against the stand-in back end and shares in a temporary folder.

#include "appmessagebox.h"
#include "busycursor.h"
#include "childwidget.h"
#include "filefixture.h"
#include "globals.h"
#include "heldshare.h"
#include "n8datafile.h"
#include "n8share.h"
#include "jobtracker.h"
#include "n8syncbaseinfodialog.h"
#include "n8syncjob.h"
#include "n8synctest.h"
#include "n8syncwords.h"
#include "shareform.h"
#include "sharefolders.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
const auto store = &ShareFolders::store;
const auto persons = &N8SyncTest::persons;
const QString kNoStore = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");
const QString kChooseType = QStringLiteral("请点击需要同步的数据类型");

bool shown(QWidget *w)
{
    return !w->isHidden();
}
} // namespace

class TstN8Sync : public N8SyncTest
{
    Q_OBJECT

    // A dialog as the launcher opens it.
    N8SyncBaseInfoDialog *openDialog(const QJsonArray &stores)
    {
        auto *dialog = new N8SyncBaseInfoDialog(nullptr, m_session);
        dialog->stores = stores;
        dialog->shopId = QStringLiteral("S9");
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }

    static QString label(QWidget *dialog) { return child<QLabel>(dialog, "lb_message")->text(); }
    // The status line at the end of a run over the named stores.
    static QString runEnd(const QString &names, int kind, bool written = true)
    {
        return names + QStringLiteral(" 门店的") + (kind == 0 ? QStringLiteral("员工") : QStringLiteral("产品"))
            + (written ? QStringLiteral("数据导入N8成功！") : QStringLiteral("数据导入N8失败！"));
    }
    static QProgressBar *progress(QWidget *dialog) { return child<QProgressBar>(dialog, "progressBar"); }

    // Which of the dialog's four buttons show, as "peo,pro,retry,cancel" flags.
    static QString buttons(QWidget *dialog)
    {
        QStringList out;
        for (const char *name : {"pb_syncpeo", "pb_syncpro", "pb_retry", "pb_cancel"}) {
            if (shown(child<QPushButton>(dialog, name)))
                out << QString::fromLatin1(name).mid(3);
        }
        return out.join(QLatin1Char(','));
    }

    // The dialog's sync gave no store a turn: nothing was written.
    static bool noWorkerStarted(N8SyncBaseInfoDialog *dialog)
    {
        return !dialog->job() || dialog->job()->result().stores.isEmpty();
    }

    // The back end's reply to getpersons: `count` staff members.
    void replyPersons(int count)
    {
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendServer::Reply::json({{"code", "1"}, {"persons", persons(count)}}));
    }

private slots:
    void dialogForm()
    {
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", newShare())});
        QCOMPARE(dialog->size(), QSize(400, 149));
        auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
        QCOMPARE(grid->itemAtPosition(1, 1)->layout()->objectName(), QStringLiteral("verticalLayout"));
        QCOMPARE(child<QLabel>(dialog, "lb_message")->alignment(), Qt::AlignCenter);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("同步员工/产品信息到N8系统"));
        QCOMPARE(label(dialog), kChooseType);
        QCOMPARE(progress(dialog)->maximum(), 10);
        QCOMPARE(progress(dialog)->value(), 0);
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QCOMPARE(child<QPushButton>(dialog, "pb_syncpeo")->text(), QStringLiteral("同步全部员工"));
        QCOMPARE(child<QPushButton>(dialog, "pb_syncpro")->text(), QStringLiteral("同步全部产品"));
        QVERIFY(!dialog->job());
    }

    // Store names show in the status line as the back end spells them.
    void dialogStatusShowsNamesAsText()
    {
        const QString name = QStringLiteral("<b>南区&amp;</b>");
        replyPersons(1);
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store(name, newShare())});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QLabel *status = child<QLabel>(dialog, "lb_message");
        QTRY_COMPARE(status->text(), runEnd(name, 0));
        QCOMPARE(status->textFormat(), Qt::PlainText);
        dialog->close();
    }

    // A long list of stores wraps in the status line: the dialog keeps its
    // width and grows only as far as every line needs, instead of running
    // off the screen.
    void dialogStatusLineWraps()
    {
        QJsonArray stores;
        QStringList names;
        for (int i = 0; i < 25; ++i) {
            names << QStringLiteral("样例影楼南区门市%1").arg(i);
            stores.append(store(names.last(), newShare()));
        }
        replyPersons(1);
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog(stores);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), names.join(QLatin1Char(',')) + QStringLiteral(" 门店的员工数据导入N8成功！"));
        QCOMPARE(dialog->width(), 400);
        QLabel *status = child<QLabel>(dialog, "lb_message");
        QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(status->height()).arg(status->heightForWidth(status->width()))));
        QVERIFY(dialog->height() > 149);

        // A short line leaves the form's size alone.
        QPointer<N8SyncBaseInfoDialog> small = openDialog({store("A", newShare())});
        QVERIFY(QTest::qWaitForWindowExposed(small));
        child<QPushButton>(small, "pb_syncpeo")->click();
        QTRY_COMPARE(label(small), runEnd("A", 0));
        QCOMPARE(small->size(), QSize(400, 149));
    }

    // Three stores, the middle one unreachable: the bar takes one step for the
    // reply, one for the XML text, one per store but the last, then its
    // maximum; the status line names the stores written, a box every store
    // that was not.
    void dialogRunOverThreeStores_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lastFails");
        QTest::newRow("staff") << 0 << false;
        QTest::newRow("products, last store failing") << 1 << true;
    }
    void dialogRunOverThreeStores()
    {
        QFETCH(int, kind);
        QFETCH(bool, lastFails);
        const QString a = newShare();
        const QString b = missingShare();
        const QString c = lastFails ? missingShare() : newShare();
        const QString action = kind == 0 ? QStringLiteral("getpersons") : QStringLiteral("getgoods");
        const QJsonArray list{QJsonObject{{"id", "1"}, {"name", "A&B"}}};
        m_backend->server().setReply(action, BackendServer::Reply::json(
                                                 {{"code", "1"}, {"message", "ok"}, {kind == 0 ? "persons" : "goods", list}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", a), store("B", b), store("C", c)});
        QSignalSpy steps(progress(dialog), &QProgressBar::valueChanged);
        child<QPushButton>(dialog, kind == 0 ? "pb_syncpeo" : "pb_syncpro")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("cancel"));
        QCOMPARE(label(dialog), kind == 0 ? QStringLiteral("正在获取员工信息...") : QStringLiteral("正在获取产品信息..."));
        QCOMPARE(progress(dialog)->maximum(), 5);

        QTRY_COMPARE(label(dialog), runEnd(lastFails ? QStringLiteral("A") : QStringLiteral("A,C"), kind));
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QList<int> values;
        for (const QList<QVariant> &step : qAsConst(steps))
            values << step.first().toInt();
        QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5}));

        // The request: the app token, the dialog's shop and the signed-in user.
        QCOMPARE(m_backend->server().requests(action).size(), 1);
        QCOMPARE(m_backend->lastRequest(action).body, "token=" + g_token.toUtf8() + "&shopid=S9&uid=u-3");

        const QByteArray bytes = N8DataFile::text(kind, list).toUtf8();
        QVERIFY(bytes.contains("A&amp;B"));
        const QString file = QStringLiteral("/产品/") + N8DataFile::fileName(kind);
        QCOMPARE(FileFixture::read(a + file), bytes);
        QCOMPARE(QFileInfo::exists(c + file), !lastFails);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("温馨提示"));
        QCOMPARE(AppMessageBox::lastCall().text,
                 QStringLiteral("\nBn8路径错误，写入失败：") + b + QStringLiteral("\\产品")
                     + (lastFails ? QStringLiteral("\nCn8路径错误，写入失败：") + c + QStringLiteral("\\产品") : QString()));
        // No work of the sync is left in hand.
        QCOMPARE(dialog->job()->piecesInHand(), 0);
    }

    // A store that is not written (its share missing, so that its "产品"
    // folder cannot be made; the folder or the data file read-only) keeps its
    // old file. The box names it with its reason; the status line names the
    // stores written only, and says so when none was.
    void dialogStoresNotWritten_data()
    {
        QTest::addColumn<QStringList>("setups");  // stores A, B: ok, missing, readonly, readonlyfile
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");         // {A}: A's "产品" folder; {A.err}: why A's file did not open
        QTest::newRow("A's share missing") << QStringList{"missing", "ok"} << runEnd("B", 0)
                                           << QStringLiteral("\nAn8路径错误，写入失败：{A}");
        QTest::newRow("A's folder read-only") << QStringList{"readonly", "ok"} << runEnd("B", 0)
                                              << QStringLiteral("\nAn8路径没有写入权限：{A}");
        QTest::newRow("A's file read-only") << QStringList{"readonlyfile", "ok"} << runEnd("B", 0)
                                            << QStringLiteral("\nA 文件打开失败，错误原因：{A.err}");
        QTest::newRow("B's share missing") << QStringList{"ok", "missing"} << runEnd("A", 0)
                                           << QStringLiteral("\nBn8路径错误，写入失败：{B}");
        QTest::newRow("neither written") << QStringList{"missing", "readonlyfile"} << runEnd("A,B", 0, false)
                                         << QStringLiteral("\nAn8路径错误，写入失败：{A}\nB 文件打开失败，错误原因：{B.err}");
    }
    void dialogStoresNotWritten()
    {
        QFETCH(QStringList, setups);
        QFETCH(QString, status);
        QFETCH(QString, box);
        const QByteArray old = N8DataFile::text(0, persons(3)).toUtf8();
        QJsonArray stores;
        QStringList files;
        QStringList locked;
        for (int i = 0; i < setups.size(); ++i) {
            const QString &setup = setups.at(i);
            const QString name(QChar('A' + i));
            const QString share = setup == QLatin1String("missing") ? missingShare() : newShare();
            const QString file = share + QStringLiteral("/产品/VgStaff.xml");
            if (setup != QLatin1String("missing"))
                QVERIFY(FileFixture::write(file, old));
            if (setup.startsWith(QLatin1String("readonly"))) {
                locked << (setup == QLatin1String("readonly") ? share + QStringLiteral("/产品") : file);
                if (!FileFixture::setFolderReadOnly(locked.last(), true))
                    QSKIP("nothing can be made read-only here");
            }
            box.replace(QLatin1Char('{') + name + QLatin1Char('}'), share + QStringLiteral("\\产品"));
            box.replace(QLatin1Char('{') + name + QStringLiteral(".err}"), QStringLiteral("Existing file %1 is not writable").arg(file));
            stores.append(store(name, share));
            files << file;
        }
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(1)}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog(stores);
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_VERIFY(buttons(dialog) == QStringLiteral("syncpeo,syncpro"));
        for (const QString &path : qAsConst(locked))
            FileFixture::setFolderReadOnly(path, false);

        QCOMPARE(label(dialog), status);
        QCOMPARE(progress(dialog)->value(), progress(dialog)->maximum());
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("温馨提示"));
        QCOMPARE(AppMessageBox::lastCall().text, box);
        for (int i = 0; i < setups.size(); ++i) {
            const QByteArray now = FileFixture::read(files.at(i));
            if (setups.at(i) == QLatin1String("ok"))
                QCOMPARE(now, N8DataFile::text(0, persons(1)).toUtf8());
            else if (setups.at(i) == QLatin1String("missing"))
                QVERIFY(!QFileInfo::exists(files.at(i)));
            else
                QCOMPARE(now, old);
        }
    }

    // The status line names the stores written, in store order, also where
    // two stores share a name, names begin alike or a reason runs over two
    // lines; when none was, the stores refused. The box names each store
    // not written with its reason.
    void endLineNamesWrittenStores_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("turns");   // per store: ok, missing, readonly, or "open:" and the reason
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");          // a store's path is its name
        QTest::newRow("every store written") << QStringList{"A", "B"} << QStringList{"ok", "ok"} << runEnd("A,B", 1)
                                             << QString();
        QTest::newRow("same name twice") << QStringList{"A", "B", "A"} << QStringList{"ok", "missing", "open:y"}
                                         << runEnd("A", 1)
                                         << QStringLiteral("\nBn8路径错误，写入失败：B\\产品\nA 文件打开失败，错误原因：y");
        QTest::newRow("names that begin alike") << QStringList{"A", "AB"} << QStringList{"ok", "readonly"}
                                                << runEnd("A", 1) << QStringLiteral("\nABn8路径没有写入权限：AB\\产品");
        QTest::newRow("reason over two lines")
            << QStringList{"A", "B", "C"} << QStringList{"open:x\ny", "ok", "missing"} << runEnd("B", 1)
            << QStringLiteral("\nA 文件打开失败，错误原因：x\ny\nCn8路径错误，写入失败：C\\产品");
        QTest::newRow("none written") << QStringList{"A", "B"} << QStringList{"missing", "readonly"}
                                      << runEnd("A,B", 1, false)
                                      << QStringLiteral("\nAn8路径错误，写入失败：A\\产品\nBn8路径没有写入权限：B\\产品");
    }
    void endLineNamesWrittenStores()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, turns);
        QFETCH(QString, status);
        QFETCH(QString, box);
        N8SyncOutcome outcome;
        outcome.kind = N8DataFile::Products;
        for (int i = 0; i < names.size(); ++i) {
            N8StoreWork::StoreWrite turn{N8Share(store(names.at(i), names.at(i))), {}};
            const QString &how = turns.at(i);
            if (how == QLatin1String("missing")) {
                turn.result.outcome = N8Share::Outcome::FolderMissing;
            } else if (how == QLatin1String("readonly")) {
                turn.result.outcome = N8Share::Outcome::FolderNotWritable;
            } else if (how.startsWith(QLatin1String("open:"))) {
                turn.result.outcome = N8Share::Outcome::OpenFailed;
                turn.result.errorString = how.mid(5);
            }
            outcome.stores << turn;
        }
        QCOMPARE(N8SyncWords::endLine(outcome), status);
        const N8SyncWords::Box told = N8SyncWords::box(outcome);
        QCOMPARE(told.title, QStringLiteral("温馨提示"));
        QCOMPARE(told.text, box);
    }

    // A reply whose list is missing or is no list is malformed: no worker
    // starts, every store's file stays as it was, and 重试 asks again. A
    // well-formed empty list still writes the empty file.
    void dialogReplyWithoutList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("writes");
        const QJsonObject ok{{"code", "1"}, {"message", "ok"}};
        const auto with = [ok](const char *key, const QJsonValue &value) {
            QJsonObject reply = ok;
            reply.insert(QLatin1String(key), value);
            return reply;
        };
        QTest::newRow("staff, no list") << 0 << ok << false;
        QTest::newRow("staff, list an object") << 0 << with("persons", QJsonObject{{"id", "1"}, {"name", "Li"}}) << false;
        QTest::newRow("staff, list under the products key") << 0 << with("goods", persons(1)) << false;
        QTest::newRow("products, list a text") << 1 << with("goods", "[]") << false;
        QTest::newRow("products, list null") << 1 << with("goods", QJsonValue::Null) << false;
        QTest::newRow("staff, empty list") << 0 << with("persons", QJsonArray()) << true;
        QTest::newRow("products, empty list") << 1 << with("goods", QJsonArray()) << true;
    }
    void dialogReplyWithoutList()
    {
        QFETCH(int, kind);
        QFETCH(QJsonObject, reply);
        QFETCH(bool, writes);
        const QString action = kind == 0 ? QStringLiteral("getpersons") : QStringLiteral("getgoods");
        const QByteArray old = N8DataFile::text(kind, persons(2)).toUtf8();
        const QStringList shares{newShare(), newShare()};
        QStringList files;
        for (const QString &share : shares) {
            files << share + QStringLiteral("/产品/") + N8DataFile::fileName(kind);
            QVERIFY(FileFixture::write(files.last(), old));
        }
        m_backend->server().setReply(action, BackendServer::Reply::json(reply));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", shares.at(0)), store("B", shares.at(1))});
        child<QPushButton>(dialog, kind == 0 ? "pb_syncpeo" : "pb_syncpro")->click();
        if (writes) {
            QTRY_COMPARE(label(dialog), runEnd("A,B", kind));
            for (const QString &file : qAsConst(files))
                QCOMPARE(FileFixture::read(file), N8DataFile::text(kind, {}).toUtf8());
            QVERIFY(AppMessageBox::calls().isEmpty());
            return;
        }
        QTRY_COMPARE(label(dialog), QStringLiteral("数据格式错误102！"));
        QCOMPARE(buttons(dialog), QStringLiteral("retry,cancel"));
        QCOMPARE(progress(dialog)->value(), 0);
        QVERIFY(noWorkerStarted(dialog));
        QVERIFY(TestEnv::requestsSettled(dialog));
        for (const QString &file : qAsConst(files))
            QCOMPARE(FileFixture::read(file), old);
        QVERIFY(AppMessageBox::calls().isEmpty());

        m_backend->server().setReply(action, BackendServer::Reply::json({{"code", "1"}, {kind == 0 ? "persons" : "goods", persons(1)}}));
        child<QPushButton>(dialog, "pb_retry")->click();
        QTRY_COMPARE(label(dialog), runEnd("A,B", kind));
        QCOMPARE(FileFixture::read(files.first()), N8DataFile::text(kind, persons(1)).toUtf8());
    }

    // Every failure of the request ends in the failed state: 重试 and 取消,
    // the reason in the status line; 重试 then asks again. A list the back
    // end never sends is given up at the time limit.
    void dialogRequestFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");  // null: no box
        const QString noAnswer = QStringLiteral("获取员工信息失败：后台没有答复");
        const QString error = QStringLiteral("获取员工信息失败：后台出错");
        QTest::newRow("no HTTP answer") << "closed" << noAnswer
                                        << noAnswer + QStringLiteral("\n网络请求错误：服务器没有应答就关闭了连接");
        QTest::newRow("HTTP 500") << "500" << error << error + QStringLiteral("\n网络请求错误：500 服务器内部错误");
        QTest::newRow("never answered") << "unanswered" << noAnswer
                                        << noAnswer + QStringLiteral("\n网络请求错误：请求已取消或超时");
        QTest::newRow("not JSON") << "html" << "数据格式错误100！" << QString();
        QTest::newRow("not an object") << "array" << "数据格式错误101！" << QString();
        QTest::newRow("failing code") << "code 0" << "无权访问该分店" << QStringLiteral("无权访问该分店");
        QTest::newRow("numeric code 1") << "numeric 1" << "无权访问该分店" << QStringLiteral("无权访问该分店");
    }
    void dialogRequestFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, box);
        const ShortTimeLimit limit;
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendFixture::refusal(kind, QStringLiteral("无权访问该分店"), {{"persons", persons(1)}}));
        const QString share = newShare();
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", share)});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), status);
        QCOMPARE(buttons(dialog), QStringLiteral("retry,cancel"));
        TestEnv::expectOneBoxOrNone(QStringLiteral("警告"), box, dialog);
        if (QTest::currentTestFailed())
            return;
        if (!box.isNull())
            QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品")));
        QVERIFY(noWorkerStarted(dialog));

        // 重试 asks again, and hides itself while the request is on its way.
        // (Qt sends a request again once when the connection closes unanswered.)
        const int asked = m_backend->server().requests(QStringLiteral("getpersons")).size();
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(2)}}).withDelay(100));
        child<QPushButton>(dialog, "pb_retry")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("cancel"));
        QTRY_COMPARE(label(dialog), QStringLiteral("A 门店的员工数据导入N8成功！"));
        QCOMPARE(m_backend->server().requests(QStringLiteral("getpersons")).size(), asked + 1);
        QCOMPARE(FileFixture::read(share + QStringLiteral("/产品/VgStaff.xml")), N8DataFile::text(0, persons(2)).toUtf8());
    }

    // A refusal is one whatever else the reply holds: one without a message
    // but with the list writes nothing and is told by its code, with 重试.
    void dialogRefusalWithoutMessage()
    {
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendServer::Reply::json({{"code", "0"}, {"persons", persons(2)}}));
        const QString share = newShare();
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", share)});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), QStringLiteral("错误代码：0"));
        QCOMPARE(buttons(dialog), QStringLiteral("retry,cancel"));
        TestEnv::expectOneBoxOrNone(QStringLiteral("警告"), QStringLiteral("错误代码：0"), dialog);
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品")));
        QVERIFY(noWorkerStarted(dialog));
    }

    // The sync's result is facts: each store's turn, written or refused with
    // its reason, in store order; or why the list did not come, with the
    // reply that said so.
    void jobOutcomeFacts_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("failure");
        QTest::newRow("stores written and refused")
            << QJsonObject{{"code", "1"}, {"goods", persons(1)}} << int(JobEnd::Done)
            << int(N8SyncOutcome::ListFailure::None);
        QTest::newRow("refused") << QJsonObject{{"code", "0"}, {"message", "无权访问该分店"}} << int(JobEnd::Failed)
                                 << int(N8SyncOutcome::ListFailure::Refused);
        QTest::newRow("no list") << QJsonObject{{"code", "1"}, {"persons", persons(1)}} << int(JobEnd::Failed)
                                 << int(N8SyncOutcome::ListFailure::NoList);
    }
    void jobOutcomeFacts()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, end);
        QFETCH(int, failure);
        m_backend->server().setReply(QStringLiteral("getgoods"), BackendServer::Reply::json(reply));
        const QString a = newShare();
        const QString b = missingShare();
        N8SyncJob job(m_session);
        QSignalSpy ended(&job, &Job::ended);
        QSignalSpy turns(&job, &N8SyncJob::storeDone);
        QCOMPARE(job.start(N8DataFile::Products, QStringLiteral("S9"), {store("A", a), store("B", b)}).start,
                 N8SyncJob::Start::Started);
        QVERIFY(ended.wait(30000));
        const N8SyncOutcome &outcome = job.result();
        QCOMPARE(int(outcome.end), end);
        QCOMPARE(outcome.kind, N8DataFile::Products);
        QCOMPARE(int(outcome.failure), failure);
        QCOMPARE(job.piecesInHand(), 0);
        if (end == int(JobEnd::Failed)) {
            QVERIFY(outcome.stores.isEmpty());
            QCOMPARE(outcome.reply.object, reply);
            QCOMPARE(turns.size(), 0);
            return;
        }
        QCOMPARE(turns.size(), 2);
        QCOMPARE(turns.at(1).first().toInt(), 1);
        QCOMPARE(outcome.stores.size(), 2);
        QCOMPARE(outcome.stores.at(0).store.name(), QStringLiteral("A"));
        QVERIFY(outcome.stores.at(0).written());
        QCOMPARE(outcome.stores.at(1).store.name(), QStringLiteral("B"));
        QCOMPARE(outcome.stores.at(1).result.outcome, N8Share::Outcome::FolderMissing);
        QVERIFY(QFileInfo::exists(a + QStringLiteral("/产品/productList.xml")));
    }

    // 取消 while the request is on its way: its reply starts nothing; the
    // next sync works as usual.
    void dialogCancelDuringRequest()
    {
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendServer::Reply::json({{"code", "1"}, {"persons", persons(3)}}).withDelay(300));
        const QString share = newShare();
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", share)});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("getpersons")));
        child<QPushButton>(dialog, "pb_cancel")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QCOMPARE(label(dialog), kChooseType);
        QVERIFY(TestEnv::requestsSettled(dialog));  // the reply has come and gone
        QCOMPARE(label(dialog), kChooseType);
        QCOMPARE(progress(dialog)->value(), 0);
        QVERIFY(noWorkerStarted(dialog));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品")));

        m_backend->server().setReply(QStringLiteral("getgoods"),
                                     BackendServer::Reply::json({{"code", "1"}, {"goods", persons(1)}}));
        child<QPushButton>(dialog, "pb_syncpro")->click();
        QTRY_COMPARE(label(dialog), QStringLiteral("A 门店的产品数据导入N8成功！"));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("/产品/productList.xml")));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品/VgStaff.xml")));
    }

    // 取消 while the worker writes: the sync stops between two stores,
    // nothing it still sends reaches the dialog, and no file is left
    // half-written. Closing the dialog instead, while the list is on its way
    // or while the stores are written, lets the sync go on without it:
    // every store is written, and the sync ends by itself.
    void dialogStopsOrGoesOn_data()
    {
        QTest::addColumn<bool>("duringRequest");
        QTest::addColumn<bool>("closeDialog");
        QTest::newRow("取消 during the write") << false << false;
        QTest::newRow("dialog closed during the write") << false << true;
        QTest::newRow("dialog closed during the request") << true << true;
    }
    void dialogStopsOrGoesOn()
    {
        QFETCH(bool, duringRequest);
        QFETCH(bool, closeDialog);
        const QJsonArray list = persons(5000);
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendServer::Reply::json({{"code", "1"}, {"persons", list}}).withDelay(duringRequest ? 3000 : 0));
        QJsonArray stores;
        for (int i = 0; i < 200; ++i)
            stores.append(store(QStringLiteral("S%1").arg(i), newShare()));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog(stores);
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        if (duringRequest)
            QVERIFY(m_backend->waitForRequests(QStringLiteral("getpersons")));
        else
            QTRY_VERIFY(progress(dialog)->value() >= 3);  // the first store is written
        QPointer<N8SyncJob> job = dialog->job();
        if (closeDialog) {
            dialog->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!dialog);
        } else {
            child<QPushButton>(dialog, "pb_cancel")->click();
            // The stopped sync's messages, queued already or still to come,
            // reach the dialog no more.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(label(dialog), kChooseType);
            QCOMPARE(progress(dialog)->value(), 0);
            QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
            QVERIFY(!dialog->job());
        }
        // Let go, the sync ends alone and goes; its files are whole.
        QTRY_VERIFY_WITH_TIMEOUT(!job, 60000);
        const int written =
            ShareFolders::completeDataFiles(stores, QStringLiteral("VgStaff.xml"), N8DataFile::text(0, list).toUtf8());
        QVERIFY(AppMessageBox::calls().isEmpty());
        if (closeDialog) {
            QCOMPARE(written, stores.size());
            return;
        }
        QVERIFY(written >= 1);
        if (written == stores.size())
            QSKIP("the write ended before the stop reached it");
    }

    // A store whose N8 share is a share root, as Windows studios give it
    // ("\\\\n8-nas\\N8"), is reached and written exactly as the same folder
    // spelt plainly, beside a store with a plain share.
    void dialogShareRoots_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("end");   // after the share's path
        QTest::newRow("plain") << "plain" << "";
        QTest::newRow("share root") << "share" << "";
        QTest::newRow("share root, backslashes") << "share, backslashes" << "\\";
        QTest::newRow("share root, trailing separator") << "share" << "/";
    }
    void dialogShareRoots()
    {
        QFETCH(QString, form);
        QFETCH(QString, end);
        QTemporaryDir share;
        const QString a = ShareForm::spelt(form, share.path()) + end;
        const QString c = newShare();
        const QJsonArray list{QJsonObject{{"id", "7"}, {"name", "相册"}}};
        m_backend->server().setReply(QStringLiteral("getgoods"),
                                     BackendServer::Reply::json({{"code", "1"}, {"goods", list}}));
        QVERIFY(N8Share(store("A", a)).isReachable());
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", a), store("C", c)});
        child<QPushButton>(dialog, "pb_syncpro")->click();
        QTRY_COMPARE(label(dialog), runEnd(QStringLiteral("A,C"), 1));
        const QByteArray bytes = N8DataFile::text(1, list).toUtf8();
        QCOMPARE(FileFixture::read(share.path() + QStringLiteral("/产品/productList.xml")), bytes);
        QCOMPARE(FileFixture::read(c + QStringLiteral("/产品/productList.xml")), bytes);
        QCOMPARE(FileFixture::tree(share.path()), (QStringList{"产品", "产品/productList.xml"}));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // The stores' shares are network shares: the dialog's thread makes no
    // call on them during a run.
    void dialogMakesNoShareCallFromTheWindow()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString a = newShare();
        const QString b = newShare();
        const QString gone = missingShare();
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(3)}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", a), store("B", gone), store("C", b)});
        SimulatedShare::Scope share(QFileInfo(a).path(), 200);
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), runEnd(QStringLiteral("A,C"), 0));
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QVERIFY(SimulatedShare::otherThreadCalls() > 0);
    }

    // A share that stops answering while the sync writes to it: after a
    // while the dialog's status line names it, and the dialog goes on
    // answering and closes at once. The sync goes on without it: once the
    // share answers, every store is written and the sync ends by itself.
    void dialogNamesAHeldShareAndClosesAtOnce()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString a = newShare();
        const QString b = newShare();
        const QJsonArray list = persons(2);
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", list}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", a), store("B", b)});
        QPointer<N8SyncJob> job;
        {
            HeldShare share(QFileInfo(a).path());
            child<QPushButton>(dialog, "pb_syncpeo")->click();
            QTRY_VERIFY(share.stillHeld());
            QCOMPARE(label(dialog), QStringLiteral("正在获取员工信息..."));
            QCOMPARE(buttons(dialog), QStringLiteral("cancel"));
            const QString waiting = QStringLiteral("正在获取员工信息...\n服务器没有响应（已等待");
            QTRY_VERIFY_WITH_TIMEOUT(label(dialog).startsWith(waiting), Job::kStallMs + 5000);
            QVERIFY2(label(dialog).endsWith(QStringLiteral("秒）：") + a), qPrintable(label(dialog)));
            job = dialog->job();
            dialog->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!dialog);
            QVERIFY2(share.stillHeld(), "the dialog closed only once the share answered");
            QVERIFY(job && job->isActive());
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        }
        const QByteArray bytes = N8DataFile::text(0, list).toUtf8();
        QTRY_VERIFY(!job);
        QCOMPARE(ShareFolders::completeDataFiles({store("A", a), store("B", b)}, QStringLiteral("VgStaff.xml"), bytes), 2);
        QVERIFY(JobTracker::instance().isIdle());
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // A list the back end does not send: at once the status line says what
    // the sync gets (and the dialog shows the busy cursor); once it lasts,
    // the line names the request in words; at the time limit the line and
    // a warning say that it had no answer.
    void dialogNamesAnUnansweredRequest()
    {
        const ShortStallTime stall;
        const ShortTimeLimit limit(2500);
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::unanswered());
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", newShare())});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QCOMPARE(label(dialog), QStringLiteral("正在获取员工信息..."));
        QVERIFY(BusyCursor::isShown(dialog));
        QTRY_VERIFY(label(dialog).startsWith(QStringLiteral("正在获取员工信息...\n后台没有响应（已等待")));
        QVERIFY2(label(dialog).endsWith(QStringLiteral("秒）：获取员工信息")), qPrintable(label(dialog)));

        QTRY_COMPARE_WITH_TIMEOUT(label(dialog), QStringLiteral("获取员工信息失败：后台没有答复"), 10000);
        QCOMPARE(buttons(dialog), QStringLiteral("retry,cancel"));
        QVERIFY(!BusyCursor::isShown(dialog));
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("警告"));
        QCOMPARE(box.text, QStringLiteral("获取员工信息失败：后台没有答复\n网络请求错误：请求已取消或超时"));
        QCOMPARE(box.parent.data(), dialog.data());
    }

    // With no store to write to, the run ends with the reply.
    void dialogWithoutStores()
    {
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(1)}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), kNoStore);
        QCOMPARE(progress(dialog)->maximum(), 2);
        QCOMPARE(progress(dialog)->value(), 2);
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QVERIFY(noWorkerStarted(dialog));
    }
};

QTEST_MAIN(TstN8Sync)
#include "tst_n8sync.moc"
