// A working day against the sample studio: studio-backend runs as a program
// of its own on a freshly generated sample tree, and the client signs in,
// switches shop, imports an order's finished photos, sorts that order, sorts
// two after-sample orders, exports an order's N8 selection, deletes a closed
// order, puts an order up, sends an order's products out with their labels
// and pushes a shop's staff and products into the N8 shares, each through
// its windows. After every step the files on disk and what the back end
// recorded are checked.

#include "appmessagebox.h"
#include "backendreply.h"
#include "batchdeleteorder.h"
#include "cr2downloadwindow.h"
#include "exportn8result.h"
#include "fajiandialog.h"
#include "filedialogs.h"
#include "formbody.h"
#include "globals.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importphototoserver.h"
#include "login.h"
#include "messageboxdialog.h"
#include "n8syncbaseinfodialog.h"
#include "printtarget.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "rowmenu.h"
#include "selecttool.h"
#include "separateoutputtree.h"
#include "shangjiandialog.h"
#include "singleimportselection.h"
#include "sortingends.h"
#include "sortingrun.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

const int kStepTimeout = 30000;

// studio-backend as a separate program: started on an OS-picked port, its
// request lines (stdout, "POST action") and remembered reports (stderr,
// "report {json}") collected as they arrive.
class BackendProcess : public QObject
{
public:
    QString error;

    static QString program()
    {
        const QString build = qEnvironmentVariable("STUDIO_BUILD_DIR");
        return build.isEmpty() ? QString() : build + QStringLiteral("/backend/studio-backend");
    }

    // Creates the sample tree in `root` and waits for the generator.
    bool makeSample(const QString &root)
    {
        QProcess maker;
        maker.setProcessEnvironment(environment());
        maker.start(program(), {QStringLiteral("--make-sample"), root});
        if (!maker.waitForFinished(60000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
            error = QStringLiteral("--make-sample failed: ") + QString::fromUtf8(maker.readAllStandardError())
                + maker.errorString();
            return false;
        }
        return true;
    }

    // Starts serving `root`; true once the program has printed its address.
    bool start(const QString &root)
    {
        m_process.setProcessEnvironment(environment());
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { readLines(QProcess::StandardOutput); });
        connect(&m_process, &QProcess::readyReadStandardError, this, [this] { readLines(QProcess::StandardError); });
        m_process.start(program(), {QStringLiteral("--sample-root"), root, QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process.waitForStarted(10000)) {
            error = m_process.errorString();
            return false;
        }
        QDeadlineTimer deadline(20000);
        while (m_baseUrl.isEmpty() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_baseUrl.isEmpty())
            error = QStringLiteral("no address printed: ") + m_stderrText;
        return !m_baseUrl.isEmpty();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    ~BackendProcess() override { stop(); }

    QString baseUrl() const { return m_baseUrl; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Actions in the order the back end received them.
    QStringList actions() const { return m_actions; }
    QList<QJsonObject> reports() const { return m_reports; }
    QList<QJsonObject> reports(const QString &action) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &r : m_reports) {
            if (r.value(QStringLiteral("action")).toString() == action)
                out.append(r);
        }
        return out;
    }

private:
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The report lines are info messages in the default format.
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.info=true"));
        return env;
    }

    void readLines(QProcess::ProcessChannel channel)
    {
        m_process.setReadChannel(channel);
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (channel == QProcess::StandardError) {
                m_stderrText += line + QLatin1Char('\n');
                if (line.startsWith(QLatin1String("report {")))
                    m_reports.append(QJsonDocument::fromJson(line.mid(7).toUtf8()).object());
                continue;
            }
            static const QRegularExpression serving(QStringLiteral(" on (http://127\\.0\\.0\\.1:\\d+) "));
            const QRegularExpressionMatch m = serving.match(line);
            if (line.startsWith(QLatin1String("studio-backend serving")) && m.hasMatch())
                m_baseUrl = m.captured(1);
            else if (line.startsWith(QLatin1String("POST ")) || line.startsWith(QLatin1String("GET ")))
                m_actions.append(line.section(QLatin1Char(' '), 1));
        }
    }

    QProcess m_process;
    QString m_baseUrl;
    QString m_stderrText;
    QStringList m_actions;
    QList<QJsonObject> m_reports;
};

QString today(const char *format = "yyyy-MM-dd")
{
    return QDate::currentDate().toString(QLatin1String(format));
}

QByteArray sha1Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QStringList fileNames(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The size a photo is stored with, before any EXIF turn.
QSize storedSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.size();
}

// True when the photo asks for no EXIF turn.
bool upright(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    reader.size();
    return reader.transformation() == QImageIOHandler::TransformationNone;
}

// A widget of a window by object name, as the user finds it on screen.
template <class T>
T *child(QWidget *window, const char *name)
{
    T *w = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!w)
        qWarning("no %s in %s", name, window ? qPrintable(window->objectName()) : "(none)");
    return w;
}

} // namespace

class TstWorkday : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;      // the sample tree
    QString m_desk;      // the client's working folder
    QString m_out;       // the sorting save folder
    BackendProcess *m_backend = nullptr;
    QPointer<Login> m_login;
    QPointer<SelectTool> m_launcher;
    QString m_importedFolder;  // A1001's server folder after the import
    QPointer<SearchOrder> m_sortWindow;  // the design window of the sorting step
    int m_actionsBefore = 0;

    // Every box answered with its default button (Yes / OK where it has none),
    // recorded for the checks.
    static void answerBoxes()
    {
        AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
            AppMessageBox::Answer answer;
            answer.button = call.defaultButton != QMessageBox::NoButton ? call.defaultButton
                : call.buttons.testFlag(QMessageBox::Yes)               ? QMessageBox::Yes
                                                                        : QMessageBox::Ok;
            answer.customIndex = call.customButtons.isEmpty() ? -1 : 0;
            return answer;
        });
    }

    static bool boxShown(const QString &text)
    {
        for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
            if (c.text == text)
                return true;
        }
        return false;
    }

    static QString boxTexts()
    {
        QStringList texts;
        for (const AppMessageBox::Call &c : AppMessageBox::calls())
            texts << c.title + QLatin1Char('/') + c.text;
        return texts.join(QStringLiteral(" | "));
    }

    // The launcher: pick the shop and the tool and press OK.
    void pressOk(int shopIndex, const char *radio)
    {
        QVERIFY(m_launcher);
        child<QComboBox>(m_launcher, "comboBox")->setCurrentIndex(shopIndex);
        child<QRadioButton>(m_launcher, radio)->setChecked(true);
        const int switches = m_backend->actions().count(QStringLiteral("switch_shop"));
        child<QPushButton>(m_launcher, "pushButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->actions().count(QStringLiteral("switch_shop")), switches + 1, kStepTimeout);
    }

    // The back end's current view of an order, through a fresh search by
    // order number ("order_list") or closing date ("order_list2").
    QJsonObject searchOrder(const QString &orderPayForKey, bool closed = false)
    {
        QNetworkAccessManager manager;
        FormBody body;
        body.add(QStringLiteral("token"), g_token).add(QStringLiteral("shopid"), m_launcher->shop().shopId);
        if (closed) {
            body.add(QStringLiteral("starttime"), QDate::currentDate().addDays(-365).toString(Qt::ISODate))
                .add(QStringLiteral("endtime"), today());
        } else {
            body.add(QStringLiteral("searchtype"), QStringLiteral("1")).add(QStringLiteral("keyword"), orderPayForKey);
        }
        const BackendActions actions = TestContext::actions();
        QNetworkReply *reply =
            BackendRequest::post(&manager, closed ? actions.order_list2 : actions.order_list, body.toByteArray());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(kStepTimeout))
            return QJsonObject();
        const BackendReply read = BackendReply::read(reply);
        reply->deleteLater();
        for (const QJsonValue &v : read.object.value(QStringLiteral("data")).toArray()) {
            if (v.toObject().value(QStringLiteral("orderpayforkey")).toString() == orderPayForKey)
                return v.toObject();
        }
        return QJsonObject();
    }

    QStringList actionsSinceMark() const { return m_backend->actions().mid(m_actionsBefore); }
    // The back end received `actions` in this order since the mark.
    bool askedInOrder(const QStringList &actions) const
    {
        const QStringList asked = actionsSinceMark();
        int at = -1;
        for (const QString &action : actions) {
            at = asked.indexOf(action, at + 1);
            if (at < 0)
                return false;
        }
        return true;
    }
    void markActions() { m_actionsBefore = m_backend->actions().size(); }

    // Presses "开始分件" and waits for the run's end: nothing to report, and
    // the report window says all went well.
    void sortWithSuccess(SortingWindow *window)
    {
        SortingEnds ends(window->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(window, "pushButton_separate")->click();
        QVERIFY2(finished.wait(kStepTimeout) || finished.count() == 1, qPrintable(boxTexts()));
        QVERIFY2(finished.first().at(0).toString().isEmpty(), qPrintable(finished.first().at(0).toString()));
        MessageBoxDialog *report = nullptr;
        QTRY_VERIFY((report = visibleTopLevel<MessageBoxDialog>()));
        QCOMPARE(report->windowTitle(), QStringLiteral("提示:   分件成功!"));
        QCOMPARE(report->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("分件成功!"));
        report->close();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        answerBoxes();
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo::exists(BackendProcess::program()),
                 qPrintable(QStringLiteral("studio-backend not found; STUDIO_BUILD_DIR=")
                            + qEnvironmentVariable("STUDIO_BUILD_DIR")));
        m_root = m_dir.filePath(QStringLiteral("sample"));
        m_desk = m_dir.filePath(QStringLiteral("desk"));
        m_out = m_dir.filePath(QStringLiteral("分件输出"));
        QVERIFY(QDir().mkpath(m_desk));
        QVERIFY(QDir().mkpath(m_out));
        // The client keeps its state files (remembered user, last folders)
        // in its working folder.
        QVERIFY(QDir::setCurrent(m_desk));
        // Label barcode pictures go to the temporary folder: this run's own.
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));

        m_backend = new BackendProcess;
        QVERIFY2(m_backend->makeSample(m_root), qPrintable(m_backend->error));
        QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/相机导出/A1001-原片/IMG_2002.JPG")));
        QVERIFY2(m_backend->start(m_root), qPrintable(m_backend->error));
        setBackendHost(m_backend->baseUrl());
    }

    void cleanupTestCase()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_login;
        // Nothing the client sent brought it down; it goes in any case.
        const bool backendRunning = !m_backend || m_backend->isRunning();
        delete m_backend;
        AppMessageBox::setResponder(nullptr);
        FileDialogs::setResponder(nullptr);
        QVERIFY(backendRunning);
    }

    // Sign-in through the login dialog: a wrong password is refused by the
    // back end, the right one opens the launcher with the user's two shops.
    void signIn()
    {
        m_login = new Login;
        m_login->show();
        auto *user = child<QLineEdit>(m_login, "username");
        auto *password = child<QLineEdit>(m_login, "password");
        auto *ok = child<QPushButton>(m_login, "okButton");
        QVERIFY(user && password && ok);

        user->setText(QStringLiteral("demo"));
        password->setText(QStringLiteral("demo12345"));
        ok->click();
        QTRY_VERIFY_WITH_TIMEOUT(boxShown(QStringLiteral("用户名或密码错误")), kStepTimeout);
        QTRY_VERIFY(ok->isEnabled());
        QVERIFY(password->text().isEmpty());
        QVERIFY(!visibleTopLevel<SelectTool>());

        password->setText(QStringLiteral("demo1234"));
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT((m_launcher = visibleTopLevel<SelectTool>()), kStepTimeout);
        QVERIFY(!m_login->isVisible());
        QCOMPARE(m_launcher->session().uid, QStringLiteral("5001"));
        QCOMPARE(m_launcher->session().userName, QStringLiteral("演示店长"));
        QVERIFY(m_launcher->shop().shopId.isEmpty());  // no shop until the first switch
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->actions().count(QStringLiteral("dologin")), 2, kStepTimeout);

        auto *shops = child<QComboBox>(m_launcher, "comboBox");
        QCOMPARE(shops->count(), 2);
        QCOMPARE(shops->itemText(0), QStringLiteral("样例影楼一店"));
        QCOMPARE(shops->itemText(1), QStringLiteral("样例影楼二店"));

        // The remembered user: the name alone, since "记住密码" was not ticked.
        // (Written whole off the sign-in window's thread: there once written.)
        QFile remembered(m_desk + QStringLiteral("/user_zvk.dat"));
        QTRY_VERIFY(remembered.exists());
        QVERIFY(remembered.open(QIODevice::ReadOnly));
        QDataStream in(&remembered);
        in.setVersion(QDataStream::Qt_4_4);
        QString name, stored;
        in >> name >> stored;
        QCOMPARE(name, QStringLiteral("demo"));
        QVERIFY(stored.isEmpty());
    }

    // The launcher switches shop: the second shop may not delete photos and
    // keeps the configuration untouched; opened with a sorting window it
    // brings its own stores; the first shop then opens the import tool.
    void switchShop()
    {
        QVERIFY(m_launcher);
        AppMessageBox::clearCalls();
        pressOk(1, "rb_plsc");
        QTRY_VERIFY(boxShown(QStringLiteral("暂无权限，请联系管理员开通")));
        QVERIFY(m_launcher->shop().shopId.isEmpty());  // the refused shop is not kept
        QVERIFY(m_launcher->shop().picPath.isEmpty());
        QVERIFY(!visibleTopLevel<BatchDeleteOrder>());

        pressOk(1, "radioButton_separatePhotos");
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<SearchOrder>(), kStepTimeout);
        QPointer<SearchOrder> second = visibleTopLevel<SearchOrder>();
        for (const ShopContext &shop : {m_launcher->shop(), second->shop()}) {
            QCOMPARE(shop.shopId, QStringLiteral("102"));
            QCOMPARE(shop.shopName, QStringLiteral("样例影楼二店"));
            QCOMPARE(shop.storeNames,
                     (QStringList{QStringLiteral("二店门市"), QStringLiteral("二店南区门市"), QStringLiteral("二店北区门市")}));
            QCOMPARE(shop.picPath, m_root + QStringLiteral("/二店/服务器照片/"));
        }
        second->close();
        QTRY_VERIFY(!second);

        pressOk(0, "importPicRadio");
        QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel<importOrdersPhotoDlg>(), kStepTimeout);
        const ShopContext &shop = m_launcher->shop();
        QCOMPARE(shop.shopId, QStringLiteral("101"));
        QCOMPARE(shop.storeIds, (QStringList{QStringLiteral("1011"), QStringLiteral("1012")}));
        QCOMPARE(shop.picPath, m_root + QStringLiteral("/一店/服务器照片/"));
        QCOMPARE(shop.bakPicPath, m_root + QStringLiteral("/一店/备份照片/"));
        QCOMPARE(shop.fineFolderName, QStringLiteral("成品"));
        QVERIFY(visibleTopLevel<importOrdersPhotoDlg>()->isMaximized());
        QVERIFY(m_launcher->isVisible());
    }

    // "导片工具": order A1001 is found through the order search window, its
    // five camera photos are picked as finished photos and imported into the
    // order's folder tree below the shop's roots, upright, with thumbnails;
    // the back end hears of the start and the end and knows the folder and
    // the count after.
    void importOrderPhotos()
    {
        QPointer<importOrdersPhotoDlg> dlg = visibleTopLevel<importOrdersPhotoDlg>();
        QVERIFY(dlg);
        QVERIFY(child<QRadioButton>(dlg, "typeRadio1")->isChecked());  // finished photos
        AppMessageBox::clearCalls();

        // Add the order through a search window.
        child<QPushButton>(dlg, "addNewOrderBtn")->click();
        QPointer<SearchOrderWindow> search;
        QTRY_VERIFY((search = visibleTopLevel<SearchOrderWindow>()));
        auto *types = child<QComboBox>(search, "comboBox");
        types->setCurrentIndex(types->findText(QStringLiteral("预约单号")));
        child<QLineEdit>(search, "orderNumber")->setText(QStringLiteral("A1001"));
        child<QPushButton>(search, "searchButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(search->orders().size(), 1, kStepTimeout);
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(search, "tableView")->model());
        QVERIFY(model && model->item(1, 0));
        model->item(1, 0)->setCheckState(Qt::Checked);
        child<QPushButton>(search, "addOrdersBtn")->click();
        QTRY_COMPARE(dlg->orders().size(), 1);
        search->close();
        QTRY_VERIFY(!search);
        ImportOrderModel *order = dlg->orders().first();

        // Pick the camera export; the back end is asked first whether the
        // selection is finished (it is not, so no question comes).
        const QString cameraDir = m_root + QStringLiteral("/相机导出/A1001-原片/");
        QStringList photos;
        for (const QString &name : fileNames(cameraDir))
            photos << cameraDir + name;
        QCOMPARE(photos.size(), 5);
        FileDialogs::clearCalls();
        FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
        auto *table = child<QTableWidget>(dlg, "ordersTableWgt");
        table->cellWidget(0, 4)->findChild<QPushButton *>()->click();
        QTRY_COMPARE_WITH_TIMEOUT(order->fileListOfType(ImportKind::Finished).size(), 5, kStepTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_backend->actions().contains(QStringLiteral("order_isrole12finish")), kStepTimeout);
        QCOMPARE(FileDialogs::calls().size(), 1);
        QCOMPARE(FileDialogs::calls().first().kind, FileDialogs::OpenFiles);
        FileDialogs::setResponder(nullptr);

        // Import.
        child<QPushButton>(dlg, "importAllOrdersBtn")->click();
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(QStringLiteral("1个订单已经全部导完")), qPrintable(boxTexts()), kStepTimeout);
        QTRY_COMPARE(AppMessageBox::lastCall().title, QStringLiteral("导入完成"));
        QVERIFY2(AppMessageBox::calls().size() == 1, qPrintable(boxTexts()));
        QVERIFY(!dlg->isRunning());

        // On disk: the order folder by shooting day, the five photos in the
        // server's and the backup's "成品", the sideways ones stored upright.
        m_importedFolder = order->getCurOrderPath();
        const QString dayFolder = m_root + QStringLiteral("/一店/服务器照片/") + today("yyyy-MM/dd/");
        QVERIFY2(m_importedFolder.startsWith(dayFolder + QStringLiteral("A1001-1")), qPrintable(m_importedFolder));
        QVERIFY(m_importedFolder.endsWith(QLatin1Char('/')));
        const QString bakFolder = order->getCurOrderBakPath();
        QVERIFY2(bakFolder.startsWith(m_root + QStringLiteral("/一店/备份照片/") + today("yyyy-MM/dd/A1001-1")),
                 qPrintable(bakFolder));
        const QStringList names = fileNames(cameraDir);
        QCOMPARE(fileNames(m_importedFolder + QStringLiteral("成品")), names);
        for (const QString &name : names) {
            const QString fine = m_importedFolder + QStringLiteral("成品/") + name;
            const QSize camera = storedSize(cameraDir + name);
            const QSize uprightSize = upright(cameraDir + name) ? camera : camera.transposed();
            QVERIFY2(upright(fine), qPrintable(fine));
            QCOMPARE(storedSize(fine), uprightSize);
            // The three thumbnails, each upright as well.
            for (const auto &thumb : {qMakePair(QStringLiteral("成品缩略图2250/"), 2250),
                                      qMakePair(QStringLiteral("成品缩略图/"), 1000),
                                      qMakePair(QStringLiteral("成品缩略图100/"), 200)}) {
                const QSize size = storedSize(m_importedFolder + thumb.first + name);
                QVERIFY2(size.isValid(), qPrintable(thumb.first + name));
                QCOMPARE(qMax(size.width(), size.height()), thumb.second);
                QCOMPARE(size.width() > size.height(), uprightSize.width() > uprightSize.height());
            }
        }
        QCOMPARE(names.size(), 5);
        QVERIFY(!upright(cameraDir + QStringLiteral("IMG_2002.JPG")));  // the sample really had sideways photos
        // Finished photos have no backup copy; nothing went to the other folders.
        QVERIFY(QFileInfo(bakFolder + QStringLiteral("照片")).isDir());
        QVERIFY(fileNames(bakFolder + QStringLiteral("照片")).isEmpty());
        QVERIFY(fileNames(m_importedFolder + QStringLiteral("照片")).isEmpty());
        // The write test of the run leaves nothing behind in the root.
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/一店/服务器照片/Vantor")));
        // The camera export is left as it was.
        QCOMPARE(fileNames(cameraDir), names);

        // The row shows the order imported.
        QTRY_COMPARE(table->item(0, 3)->text(), QStringLiteral("已导入(5)"));

        // The back end: a start report and an end report with the counts.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("updatepicpath")).size(), 2, kStepTimeout);
        const QJsonObject start = m_backend->reports(QStringLiteral("updatepicpath")).at(0);
        const QJsonObject end = m_backend->reports(QStringLiteral("updatepicpath")).at(1);
        QCOMPARE(start.value("importype").toString(), QStringLiteral("0"));
        QCOMPARE(start.value("order_photo_id").toString(), QStringLiteral("880001"));
        QCOMPARE(start.value("typeid").toString(), QStringLiteral("1"));
        QCOMPARE(start.value("orderpicpath").toString(), m_importedFolder);
        QCOMPARE(end.value("importype").toString(), QStringLiteral("1"));
        QCOMPARE(end.value("picnumber").toString(), QStringLiteral("5"));
        QCOMPARE(end.value("picbacknumber").toString(), QStringLiteral("0"));
        QCOMPARE(end.value("typeid").toString(), QStringLiteral("1"));
        QCOMPARE(end.value("orderpicpath").toString(), m_importedFolder);
        QCOMPARE(end.value("orderbakpicpath").toString(), bakFolder);
        QCOMPARE(end.value("shopid").toString(), QStringLiteral("101"));

        // A second search shows the folder and the count.
        const QJsonObject after = searchOrder(QStringLiteral("A1001"));
        QCOMPARE(after.value("orderpath").toString(), m_importedFolder);
        QCOMPARE(after.value("orderbakpicpath").toString(), bakFolder);
        QCOMPARE(after.value("finenumber").toString(), QStringLiteral("5"));

        dlg->close();
        QTRY_VERIFY(!dlg);
    }

    // "设计分件": A1001 is found with the folder the import reported, and
    // sorted into the chosen save folder: finished photos, product folders
    // with their photos, barcode, work sheet, shipping sheet, thumbnails.
    void sortOrder()
    {
        QVERIFY(!m_importedFolder.isEmpty());
        AppMessageBox::clearCalls();
        pressOk(0, "radioButton_separatePhotos");
        QPointer<SearchOrder> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = visibleTopLevel<SearchOrder>()), kStepTimeout);
        QCOMPARE(child<QComboBox>(window, "cb_shops")->count(), 2);

        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            return call.kind == FileDialogs::ExistingDirectory ? QStringList{m_out} : QStringList();
        });
        child<QPushButton>(window, "selectPathButton")->click();
        QTRY_COMPARE(child<QLineEdit>(window, "pathLineEdit")->text(), m_out);
        FileDialogs::setResponder(nullptr);

        auto *types = child<QComboBox>(window, "comboBox");
        types->setCurrentIndex(types->findText(QStringLiteral("预约单号")));
        child<QLineEdit>(window, "orderNumber")->setText(QStringLiteral("A1001"));
        child<QPushButton>(window, "searchButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->orderList().size(), 1, kStepTimeout);
        QCOMPARE(window->orderList().first().orderPath, m_importedFolder);

        auto *tableView = child<QTableView>(window, "tableView");
        const QModelIndex cell = tableView->model()->index(0, 1);
        QTest::mouseClick(tableView->viewport(), Qt::LeftButton, {}, tableView->visualRect(cell).center());
        QVERIFY(window->orderList().first().checked);

        markActions();
        // The report window says all went well.
        sortWithSuccess(window);
        if (QTest::currentTestFailed())
            return;

        // The back end was asked for the goods, the barcode, the marks and
        // the details of that order, in this order.
        // (The request lines come through a pipe and may trail the replies.)
        QTRY_VERIFY2_WITH_TIMEOUT(askedInOrder({QStringLiteral("ordergoods20230521"), QStringLiteral("getbarcodegen"),
                                                QStringLiteral("getorderpic"), QStringLiteral("orderdetail")}),
                                  qPrintable(actionsSinceMark().join(QLatin1Char(','))), kStepTimeout);

        // On disk: one dated order folder below the save folder.
        const SeparateOutputTree tree(m_out, QDate::currentDate());
        const QString dated = tree.datedFolder();
        const QStringList orderFolders = QDir(dated).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(orderFolders.size(), 1);
        QVERIFY2(orderFolders.first().startsWith(QStringLiteral("A1001-服务1 ")), qPrintable(orderFolders.first()));
        const QString orderFolder = tree.orderFolder(orderFolders.first());
        const QString other = SeparateOutputTree::destination(orderFolder, true);

        // The finished photos, byte for byte as imported.
        const QStringList names = fileNames(m_importedFolder + QStringLiteral("成品"));
        QCOMPARE(fileNames(other + QStringLiteral("成品")), names);
        for (const QString &name : names)
            QCOMPARE(sha1Of(other + QStringLiteral("成品/") + name), sha1Of(m_importedFolder + QStringLiteral("成品/") + name));

        // The sheets.
        QFile barcode(other + QStringLiteral("条形码.jpg"));
        QVERIFY(barcode.open(QIODevice::ReadOnly));
        QVERIFY(barcode.read(3).startsWith("\xFF\xD8"));
        QVERIFY(!QImage(barcode.fileName()).isNull());
        QFile sheet(other + QStringLiteral("明细制作单.html"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QString sheetText = QString::fromUtf8(sheet.readAll());
        QVERIFY2(sheetText.contains(QStringLiteral("A1001")), qPrintable(sheetText.left(400)));
        QVERIFY(sheetText.contains(QStringLiteral("10寸成长相册")));
        QFile pdf(other + QStringLiteral("快递产品信息.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(!fileNames(other + QStringLiteral("制作单缩略图")).isEmpty());

        // The product folders with the photos each product names.
        QMap<QString, QStringList> products;
        QDirIterator it(orderFolder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString dir = it.next();
            for (const QString &product : {QStringLiteral("10寸成长相册"), QStringLiteral("5寸摆台")}) {
                if (it.fileName().startsWith(product))
                    products.insert(product, fileNames(dir));
            }
        }
        QCOMPARE(products.value(QStringLiteral("10寸成长相册")),
                 (QStringList{QStringLiteral("IMG_2001.JPG"), QStringLiteral("IMG_2002.JPG"), QStringLiteral("IMG_2003.JPG")}));
        QCOMPARE(products.value(QStringLiteral("5寸摆台")), QStringList{QStringLiteral("IMG_2004.JPG")});

        // Sorting copies; the server folder keeps every photo.
        QCOMPARE(fileNames(m_importedFolder + QStringLiteral("成品")).size(), 5);
        // Sorting reports nothing back.
        QCOMPARE(m_backend->reports().size(), 2);

        // The order the README suggests, found by today's selection date: its
        // report names the photo it lacks and the products without photos of
        // their own.
        types->setCurrentIndex(types->findText(QStringLiteral("选片日期")));
        child<QPushButton>(window, "searchButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->orderList().size() == 1
                                     && window->orderList().first().orderPayForKey == QLatin1String("A1002"),
                                 kStepTimeout);
        QTest::mouseClick(tableView->viewport(), Qt::LeftButton, {}, tableView->visualRect(cell).center());
        SortingEnds ends(window->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(window, "pushButton_separate")->click();
        QVERIFY2(finished.wait(kStepTimeout) || finished.count() == 1, qPrintable(boxTexts()));
        QCOMPARE(finished.last().at(0).toString(),
                 QStringLiteral("订单A1002:\n不存在的照片:6寸摆台:IMG_1009.JPG\n空产品:摆台套装、精修入册\n\n"));
        const QString otherA1002 = SeparateOutputTree::destination(tree.orderFolder(QStringLiteral("A1002-服务2 王雪-赵磊 部分")), true);
        QVERIFY(!fileNames(SeparateOutputTree::shopFolder(otherA1002, QStringLiteral("成品"))).isEmpty());
        // The report proposes a name with the order once; no folder of the
        // order starts with a blank (a product without a factory included).
        QCOMPARE(finished.last().at(1).toString(), tree.datedFolder() + QStringLiteral("A1002分件结果.txt"));
        QDirIterator folders(tree.orderFolder(QStringLiteral("A1002-服务2 王雪-赵磊 部分")),
                             QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        int folderCount = 0;
        while (folders.hasNext()) {
            folders.next();
            ++folderCount;
            QVERIFY2(!folders.fileName().startsWith(QLatin1Char(' ')), qPrintable(folders.filePath()));
        }
        QVERIFY(folderCount > 3);
        m_sortWindow = window;  // the next step goes on from its row of A1002
    }

    // "单个订单导入" from the context menu of A1002's row, which the design
    // run has just sorted: the window opens for the order's folder with its
    // finished photos; as "导入照片" it imports the two photos of
    // "相机导出/A1002-补拍" as the next numbers of "照片/", reports them, and
    // its "下载原片" names the order's RAW files after the photos shot at
    // the same second.
    void singleOrderImport()
    {
        QPointer<SearchOrder> window = m_sortWindow;
        QVERIFY(window);
        AppMessageBox::clearCalls();
        const int reportsBefore = m_backend->reports().size();
        QVERIFY(triggerRowAction(child<QTableView>(window, "tableView"), 0, QStringLiteral("单个订单导入")));
        QPointer<ImportPhotoToServer> single;
        QTRY_VERIFY((single = visibleTopLevel<ImportPhotoToServer>()));
        QCOMPARE(child<QLineEdit>(single, "label_id")->text(), QStringLiteral("A1002"));
        QCOMPARE(child<QLineEdit>(single, "label_name")->text(), QStringLiteral("王雪-赵磊"));
        const auto lookupDone = [&single] { return !single->loadingLabel->isVisible(); };
        QTRY_VERIFY_WITH_TIMEOUT(lookupDone(), kStepTimeout);
        const QString orderPath = window->orderList().first().orderPath;
        QCOMPARE(single->orderPath, orderPath);
        QCOMPARE(child<QLabel>(single, "label_4")->text(), QStringLiteral("订单已导入成品（4张）"));
        QTRY_COMPARE(single->photoList->count(), 4);

        // Photos: numbered on from the six already there.
        child<QPushButton>(single, "importPic1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(lookupDone(), kStepTimeout);
        QTRY_COMPARE(child<QLabel>(single, "label_4")->text(), QStringLiteral("订单已导入照片（6张）"));
        const QString camera = m_root + QStringLiteral("/相机导出/A1002-补拍/");
        FileDialogs::setResponder([&](const FileDialogs::Call &) {
            return QStringList{camera + "IMG_3001.JPG", camera + "IMG_3002.JPG"};
        });
        child<QPushButton>(single, "selectButton")->click();
        FileDialogs::setResponder(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!single->isReadingPick(), kStepTimeout);
        const QString prefix = child<QLineEdit>(single, "lineEdit_orderPRName")->text();
        const QDate shot = QDate::currentDate().addDays(-7);
        QCOMPARE(prefix, QString::number(shot.month()) + shot.toString("dd"));
        QCOMPARE(single->selection()->names(), (QStringList{prefix + "A1002-007.jpg", prefix + "A1002-008.jpg"}));
        child<QPushButton>(single, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("updatepicpath")).size(), 3, kStepTimeout);
        const QJsonObject report = m_backend->reports(QStringLiteral("updatepicpath")).last();
        QCOMPARE(report.value("picnumber").toString(), QStringLiteral("2"));
        QCOMPARE(report.value("picbaknumber").toString(), QStringLiteral("2"));
        QCOMPARE(report.value("typeid").toString(), QStringLiteral("1"));
        QCOMPARE(report.value("orderpicpath").toString(), orderPath);
        QCOMPARE(m_backend->reports(QStringLiteral("updatepicpath2")).size(), 1);
        QCOMPARE(m_backend->reports().size(), reportsBefore + 2);
        // The box comes with the back end's answer to the report.
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(QStringLiteral("导入前正式库照片：6张\n\n导入后正式库照片：8张\n\n"
                                                          "导入前备份库照片：6张\n\n导入后备份库照片：8张    \n")),
                                  qPrintable(boxTexts()), kStepTimeout);
        QVERIFY(upright(orderPath + QStringLiteral("照片/") + prefix + "A1002-008.jpg"));
        QCOMPARE(searchOrder(QStringLiteral("A1002")).value("photonumber").toString(), QStringLiteral("2"));

        // RAW files, named after their photos, into a local folder; the RAW
        // folder is emptied and goes.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(single, "label_4")->text(), QStringLiteral("订单已导入照片（8张）"),
                                  kStepTimeout);
        const QString local = m_dir.filePath(QStringLiteral("原片下载"));
        QVERIFY(QDir().mkpath(local));
        FileDialogs::setResponder([&](const FileDialogs::Call &) { return QStringList{local}; });
        single->rawDownloadAction->trigger();
        FileDialogs::setResponder(nullptr);
        // Its progress window stays above the window that started it.
        QVERIFY(single->findChild<CR2DownLoadWindow *>(QString(), Qt::FindDirectChildrenOnly));
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(QStringLiteral("下载完毕！\n\n")), qPrintable(boxTexts()), kStepTimeout);
        QCOMPARE(fileNames(local), (QStringList{prefix + "A1002-007.CR2", prefix + "A1002-008.CR2", "IMG_1005.CR2"}));
        QVERIFY(!QFileInfo::exists(orderPath + QStringLiteral("照片/新建文件夹")));

        // "导入" again with the same two photos: they are there already, so
        // neither folder gains a copy, the box names them, the report counts
        // none, and the shooting times name each photo once.
        const QString backupPhotos = report.value("orderbakpicpath").toString() + QStringLiteral("照片/");
        const QStringList backupBefore = fileNames(backupPhotos);
        QCOMPARE(backupBefore.size(), 8);
        const QByteArray timesBefore = sha1Of(orderPath + "ImageTime.txt");
        QVERIFY(child<QPushButton>(single, "importButton")->isEnabled());
        child<QPushButton>(single, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("updatepicpath")).size(), 4, kStepTimeout);
        const QJsonObject again = m_backend->reports(QStringLiteral("updatepicpath")).last();
        QCOMPARE(again.value("picnumber").toString(), QStringLiteral("0"));
        QCOMPARE(again.value("picbaknumber").toString(), QStringLiteral("0"));
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(QStringLiteral("导入前正式库照片：8张\n\n导入后正式库照片：8张\n\n"
                                                          "导入前备份库照片：8张\n\n导入后备份库照片：8张    \n\n"
                                                          "2张照片已在订单中，没有再次导入：\n")
                                           + "IMG_3001.JPG：与" + prefix + "A1002-007.jpg相同\n"
                                           + "IMG_3002.JPG：与" + prefix + "A1002-008.jpg相同"),
                                  qPrintable(boxTexts()), kStepTimeout);
        QCOMPARE(fileNames(orderPath + QStringLiteral("照片")).size(), 8);
        QCOMPARE(fileNames(backupPhotos), backupBefore);
        QCOMPARE(sha1Of(orderPath + "ImageTime.txt"), timesBefore);
        QFile times(orderPath + "ImageTime.txt");
        QVERIFY(times.open(QIODevice::ReadOnly));
        const QString records = QString::fromLocal8Bit(times.readAll());
        for (const char *number : {"007", "008"})
            QCOMPARE(records.count(prefix + "A1002-" + number + ">"), 1);
        QCOMPARE(searchOrder(QStringLiteral("A1002")).value("photonumber").toString(), QStringLiteral("2"));

        single->close();
        QTRY_VERIFY(!single);
        window->close();
        QTRY_VERIFY(!window);
    }

    // "样后分件": the two after-sample orders, found by their numbers, are
    // sorted into the remembered save folder: their finished photos with the
    // RAW files beside them, the barcode, the back end's after-sample work
    // sheet and the shipping sheet, no product folders; nothing to report.
    void sortAfterSample()
    {
        AppMessageBox::clearCalls();
        // The design step's report window may still be open.
        while (MessageBoxDialog *earlier = visibleTopLevel<MessageBoxDialog>())
            earlier->close();
        const int reportsBefore = m_backend->reports().size();
        pressOk(0, "radioButton_yhfj");
        QPointer<SplitAfterSample> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = visibleTopLevel<SplitAfterSample>()), kStepTimeout);
        QVERIFY(window->isMaximized());
        QCOMPARE(window->shop().sjfjxz, QStringLiteral("1"));  // RAW files whatever the shop says
        QCOMPARE(child<QLineEdit>(window, "pathLineEdit")->text(), m_out);

        auto *types = child<QComboBox>(window, "comboBox");
        QCOMPARE(types->currentText(), QStringLiteral("转数码日期"));
        types->setCurrentIndex(types->findText(QStringLiteral("预约单号")));
        child<QLineEdit>(window, "orderNumber")->setText(QStringLiteral("A12"));
        child<QPushButton>(window, "searchButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->orderList().size(), 2, kStepTimeout);
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(window, "tableView")->model());
        QCOMPARE(model->item(1, 1)->text(), QStringLiteral("A1202"));
        QCOMPARE(model->item(1, 4)->text(), QStringLiteral("何安安-"));
        child<QPushButton>(window, "pushButton_selectAll")->click();

        markActions();
        sortWithSuccess(window);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(askedInOrder({QStringLiteral("ordergoods20230521"), QStringLiteral("getorderpic"),
                                                QStringLiteral("orderdetail"), QStringLiteral("ordergoods20230521"),
                                                QStringLiteral("getorderpic"), QStringLiteral("orderdetail")}),
                                  qPrintable(actionsSinceMark().join(QLatin1Char(','))), kStepTimeout);

        const SeparateOutputTree tree(m_out, QDate::currentDate());
        const QString first = tree.orderFolder(QStringLiteral("A1201-服务2 林晓-黄伟 快递"));
        const QString second = tree.orderFolder(QStringLiteral("A1202-服务1 何安安- 自取"));
        const QString source = window->orderList().first().orderPath;
        QCOMPARE(fileNames(first + QStringLiteral("成品")),
                 (QStringList{"IMG_1201.CR2", "IMG_1201.JPG", "IMG_1202.CR2", "IMG_1202.JPG", "IMG_1203.JPG",
                              "IMG_1203.NEF"}));
        for (const QString &name : fileNames(source + QStringLiteral("成品")))
            QCOMPARE(sha1Of(first + QStringLiteral("成品/") + name), sha1Of(source + QStringLiteral("成品/") + name));
        QCOMPARE(fileNames(second + QStringLiteral("成品")),
                 (QStringList{"IMG_1211.ARW", "IMG_1211.JPG", "IMG_1212.JPG"}));
        // The order folder holds the finished photos, the sheets and the
        // hidden thumbnails, nothing else.
        QCOMPARE(QDir(first).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"制作单缩略图", "成品"}));
        QCOMPARE(fileNames(first), (QStringList{"快递产品信息.pdf", "明细制作单.html", "条形码.jpg"}));
        QVERIFY(!QImage(first + QStringLiteral("条形码.jpg")).isNull());
        QFile sheet(first + QStringLiteral("明细制作单.html"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(sheet.readAll()).contains(QStringLiteral("明细制作单（样后） A1201-2")));
        QVERIFY(QFileInfo(first + QStringLiteral("制作单缩略图/marks/IMG_1202.JPG")).isFile());
        // Sorting reports nothing back.
        QCOMPARE(m_backend->reports().size(), reportsBefore);

        window->close();
        QTRY_VERIFY(!window);
    }

    // "N8分件": orders A1001 to A1003, found by their numbers, are exported
    // into the remembered save folder. A1002's finished N8 selection lands in
    // today's folder with its layouts and their sub-folder (the shop exports
    // pictures only: no marker, no text, no unused photos); the other two
    // have no N8 path, which the report says in red. Exporting again gives
    // the same report and replaces nothing. The back end is only asked for
    // the list.
    void exportN8Results()
    {
        AppMessageBox::clearCalls();
        pressOk(0, "rb_n8fj");
        QPointer<ExportN8Result> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = visibleTopLevel<ExportN8Result>()), kStepTimeout);
        QVERIFY(window->isMaximized());
        QCOMPARE(child<QLineEdit>(window, "pathLineEdit")->text(), m_out);

        auto *types = child<QComboBox>(window, "comboBox");
        types->setCurrentIndex(types->findText(QStringLiteral("预约单号")));
        child<QLineEdit>(window, "orderNumber")->setText(QStringLiteral("A10"));
        child<QPushButton>(window, "searchButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->orderList().size(), 3, kStepTimeout);
        child<QPushButton>(window, "pushButton_selectAll")->click();
        markActions();
        child<QPushButton>(window, "pushButton_separate")->click();
        QTRY_VERIFY2_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), "no report", kStepTimeout);
        const AppMessageBox::Call report = AppMessageBox::lastCall();
        QCOMPARE(report.title, QStringLiteral("温馨提示"));
        const QString red = QStringLiteral("<br><font color=\"#ff0000\">");
        QCOMPARE(report.text, QStringLiteral("所选订单N8选版导出结果") + red + QStringLiteral("A1001 服务次1</font> 没有N8选版完成路径")
                                  + QStringLiteral("<br><font color=\"#669900\">A1002 服务次2</font>  N8导出完成") + red
                                  + QStringLiteral("A1003 服务次1</font> 没有N8选版完成路径"));
        QTRY_VERIFY(child<QWidget>(window, "groupBox")->isHidden());

        const QString exported = SeparateOutputTree::n8ResultFolder(
                SeparateOutputTree(m_out, QDate::currentDate()).orderFolder(QStringLiteral("A1002-服务次2 王雪-赵磊")));
        QCOMPARE(QDir(exported).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"P01.jpg", "P02.jpg", "内页", "封面.jpg"}));
        QCOMPARE(fileNames(exported + QStringLiteral("内页")), (QStringList{"P03.jpg", "P04.jpg"}));
        const QString selection = m_root + QStringLiteral("/N8/一店西区/选版服务器/[已选]A1002-2/选版结果/");
        for (const char *name : {"封面.jpg", "内页/P04.jpg"})
            QCOMPARE(sha1Of(exported + QString::fromUtf8(name)), sha1Of(selection + QString::fromUtf8(name)));

        // Exporting again the same day replaces nothing, and the unchanged
        // selection is still reported complete.
        const QDateTime written = QFileInfo(exported + QStringLiteral("封面.jpg")).lastModified();
        AppMessageBox::clearCalls();
        child<QPushButton>(window, "pushButton_separate")->click();
        QTRY_VERIFY2_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), "no second report", kStepTimeout);
        QCOMPARE(AppMessageBox::lastCall().text, report.text);
        QCOMPARE(QFileInfo(exported + QStringLiteral("封面.jpg")).lastModified(), written);
        QCOMPARE(fileNames(exported + QStringLiteral("内页")), (QStringList{"P03.jpg", "P04.jpg"}));
        QCOMPARE(actionsSinceMark(), QStringList());

        window->close();
        QTRY_VERIFY(!window);
    }

    // "批量删除": the orders closed in the last fifty days are listed, only
    // A0901 is ticked and its folder goes; the back end logs the deletion
    // and no longer gives the folder as the order's.
    void deleteClosedOrder()
    {
        AppMessageBox::clearCalls();
        const int reportsBefore = m_backend->reports().size();
        pressOk(0, "rb_plsc");
        QPointer<BatchDeleteOrder> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = visibleTopLevel<BatchDeleteOrder>()), kStepTimeout);
        QCOMPARE(child<QCalendarWidget>(window, "calendar_2")->selectedDate(), QDate::currentDate());
        child<QCalendarWidget>(window, "calendar")->setSelectedDate(QDate::currentDate().addDays(-50));
        child<QPushButton>(window, "searchButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->orderList().size(), 2, kStepTimeout);

        int row = -1;
        QString keep;
        for (int i = 0; i < window->orderList().size(); ++i) {
            const OrderInfo &o = window->orderList().at(i);
            if (o.orderPayForKey == QLatin1String("A0901"))
                row = i;
            else
                keep = o.orderPath;
        }
        QVERIFY(row >= 0);
        const QString doomed = window->orderList().at(row).orderPath;
        QVERIFY2(QFileInfo(doomed).isDir(), qPrintable(doomed));
        QVERIFY2(QFileInfo(keep).isDir(), qPrintable(keep));
        QVERIFY(!fileNames(doomed + QStringLiteral("成品")).isEmpty());

        auto *tableView = child<QTableView>(window, "tableView");
        const QModelIndex cell = tableView->model()->index(row, 1);
        QTest::mouseClick(tableView->viewport(), Qt::LeftButton, {}, tableView->visualRect(cell).center());
        QVERIFY(window->orderList().at(row).checked);
        QVERIFY(window->hasCheckedOrder());

        // The user is asked first (No is the default) and says Yes.
        QString question;
        AppMessageBox::setResponder([&question](const AppMessageBox::Call &call) {
            AppMessageBox::Answer answer;
            answer.button = call.defaultButton;
            if (call.icon == QMessageBox::Question) {
                question = call.text;
                answer.button = call.defaultButton == QMessageBox::No ? QMessageBox::Yes : QMessageBox::NoButton;
            }
            return answer;
        });
        child<QPushButton>(window, "pushButton_separate")->click();
        // Asked once the folders are checked, off the window's thread.
        QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), kStepTimeout);
        answerBoxes();
        QVERIFY2(question.startsWith(QStringLiteral("将删除 1 个订单的 1 个文件夹")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("备份路径下的订单照片保留，不删除")), qPrintable(question));
        // One box names the folder removed and that the back end has it.
        const QString removed = QStringLiteral("订单照片删除成功\n\n已删除的照片文件夹（后台已记录）：\nA0901（%1）\n\n"
                                               "备份路径下的订单照片保留，没有删除。")
                                        .arg(doomed);
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(removed), qPrintable(boxTexts()), kStepTimeout);

        // On disk: the ticked order's folder is gone, the other one stays,
        // and so do the imported order and the sorted output.
        QVERIFY(!QFileInfo::exists(doomed));
        QVERIFY(QFileInfo(keep).isDir());
        QCOMPARE(fileNames(m_importedFolder + QStringLiteral("成品")).size(), 5);

        // The back end logged it and no longer gives the folder.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("order_photo_del")).size(), 1, kStepTimeout);
        const QJsonObject logged = m_backend->reports(QStringLiteral("order_photo_del")).first();
        QCOMPARE(logged.value("orderphotoid").toString(), QStringLiteral("880003"));
        QCOMPARE(logged.value("path").toString(), doomed);
        QCOMPARE(logged.value("MANAGER_ID").toString(), QStringLiteral("301"));
        const QJsonObject after = searchOrder(QStringLiteral("A0901"), true);
        QCOMPARE(after.value("orderpath").toString(), QString());
        QCOMPARE(after.value("photodeleted").toString(), QStringLiteral("1"));
        QCOMPARE(m_backend->reports().size(), reportsBefore + 1);

        window->close();
        QTRY_VERIFY(!window);
    }

    // "上件管理" (tool 2, which no launcher button offers: opened through the
    // launcher's tool mapping): A1001 is scanned in and put up without a box;
    // scanned again, the back end answers that it is up already.
    void putUpByScan()
    {
        AppMessageBox::clearCalls();
        QPointer<ShangJianDialog> window = qobject_cast<ShangJianDialog *>(m_launcher->openTool(2));
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        auto *scan = child<QLineEdit>(window, "lineEdit");
        scan->setText(QStringLiteral("880001"));
        scan->setFocus();
        QTest::keyClick(scan, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window->rightData().size(), 1, kStepTimeout);
        const RightOrderData record = window->rightData().first();
        QCOMPARE(record.orderNo, QStringLiteral("A1001-1"));
        QCOMPARE(record.gotoDigitalName, QStringLiteral("演示店长"));
        QCOMPARE(record.gotoDigitalTime, today());
        QCOMPARE(record.customerNames, QStringLiteral("李小宝-王芳-李强"));
        QVERIFY2(AppMessageBox::calls().isEmpty(), qPrintable(boxTexts()));

        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("gotodigitalid_post")).size(), 1, kStepTimeout);
        const QJsonObject report = m_backend->reports(QStringLiteral("gotodigitalid_post")).first();
        QCOMPARE(report.value("order_photo_id").toString(), QStringLiteral("880001"));
        QCOMPARE(report.value("uid").toString(), QStringLiteral("301"));  // the employee id
        QVERIFY(searchOrder(QStringLiteral("A1001")).value("gotodigitaltime").toString().startsWith(today()));

        QTest::keyClick(scan, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(boxShown(QStringLiteral("该订单已上件")), kStepTimeout);
        QCOMPARE(window->rightData().size(), 1);
        QCOMPARE(m_backend->reports(QStringLiteral("gotodigitalid_post")).size(), 1);
        window->close();
        QTRY_VERIFY(!window);
    }

    // "发件管理" (tool 3, likewise): A1002's four products all go to one print
    // shop and one factory through the set-all row, the back end keeps the
    // choice, and the labels of the three still ticked go into a PDF (as on a
    // machine without a printer) whose first label scans as its goods id.
    void sendOutWithLabels()
    {
        AppMessageBox::clearCalls();
        QPointer<FaJianDialog> window = qobject_cast<FaJianDialog *>(m_launcher->openTool(3));
        QVERIFY(window);
        child<QLineEdit>(window, "lineEdit_orderid")->setText(QStringLiteral("A1002"));
        child<QPushButton>(window, "pushButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->orders().size() == 1 && window->orders().goodsReady(0), kStepTimeout);
        auto *orders = child<QTableView>(window, "tableView_left");
        QTest::mouseClick(orders->viewport(), Qt::LeftButton, {}, orders->visualRect(orders->model()->index(0, 0)).center());
        auto *table = child<QTableWidget>(window, "tableWidget");
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("12寸水晶相册*2"));
        QCOMPARE(table->item(4, 0)->text(), QStringLiteral("24寸油画框"));

        auto *allShops = qobject_cast<QComboBox *>(table->cellWidget(0, 8));
        auto *allFactories = qobject_cast<QComboBox *>(table->cellWidget(0, 10));
        QVERIFY(allShops && allFactories);
        allShops->setCurrentIndex(allShops->findText(QStringLiteral("彩虹冲印中心")));
        allFactories->setCurrentIndex(allFactories->findText(QStringLiteral("精工相册厂")));
        child<QPushButton>(window, "pushButton_submit")->click();
        QTRY_VERIFY2_WITH_TIMEOUT(boxShown(QStringLiteral("发件成功!")), qPrintable(boxTexts()), kStepTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->reports(QStringLiteral("sendtoshop")).size(), 1, kStepTimeout);
        const QJsonObject sent = m_backend->reports(QStringLiteral("sendtoshop")).first();
        QCOMPARE(sent.value("orderid").toString(), QStringLiteral("880002"));
        QCOMPARE(sent.value("uid").toString(), QStringLiteral("301"));
        const QJsonArray info = QJsonDocument::fromJson(sent.value("sendgoodsinfo").toString().toUtf8()).array();
        QCOMPARE(info.size(), 4);
        for (const QJsonValue &v : info) {
            QCOMPARE(v.toObject().value("printshopid").toString(), QStringLiteral("51"));
            QCOMPARE(v.toObject().value("factoryid").toString(), QStringLiteral("62"));
        }
        // The products again, as the back end now has them.
        QTRY_VERIFY_WITH_TIMEOUT(table->item(1, 9) && table->item(1, 9)->text().startsWith(today()), kStepTimeout);
        QCOMPARE(qobject_cast<QComboBox *>(table->cellWidget(3, 10))->currentText(), QStringLiteral("精工相册厂"));

        // Labels, with no printer: a PDF beside the state files, a page per ticked product.
        PrintTarget::setFactory([] { return PrintTarget::pdfFile(PrintTarget::fallbackPdfPath()); });
        table->item(4, 12)->setCheckState(Qt::Unchecked);
        AppMessageBox::clearCalls();
        child<QPushButton>(window, "pushButton_print")->click();
        // The labels are printed off the window's thread; the button waits.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(window, "pushButton_print")->isEnabled(), kStepTimeout);
        PrintTarget::setFactory(nullptr);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const QStringList pdfs = QDir(m_desk).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        const QString pdf = m_desk + QLatin1Char('/') + pdfs.first();
        QVERIFY2(AppMessageBox::lastCall().text.endsWith(QDir::toNativeSeparators(pdf)), qPrintable(boxTexts()));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (pdfinfo.isEmpty() || pdftoppm.isEmpty() || zbarimg.isEmpty())
            QSKIP("poppler-utils or zbar-tools missing: the PDF's pages are not checked");
        QProcess tool;
        tool.start(pdfinfo, {pdf});
        QVERIFY(tool.waitForFinished(kStepTimeout));
        QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
        const QString page = m_dir.filePath(QStringLiteral("label-page"));
        tool.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                              pdf, page});
        QVERIFY(tool.waitForFinished(kStepTimeout));
        tool.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), page + QStringLiteral(".png")});
        QVERIFY(tool.waitForFinished(kStepTimeout));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), QStringLiteral("5001"));

        window->close();
        QTRY_VERIFY(!window);
    }

    // "同步全部员工/产品到N8" for the second shop: of its three stores only
    // "二店门市" has a share this computer reaches; the user is told about the
    // other two, confirms, and pushes the staff list, then the product list,
    // into that share's "产品" folder.
    void syncStaffAndProductsToN8()
    {
        QVERIFY(m_launcher);
        AppMessageBox::clearCalls();
        markActions();
        child<QComboBox>(m_launcher, "comboBox")->setCurrentIndex(1);
        child<QPushButton>(m_launcher, "pb_syncton8")->click();
        QPointer<N8SyncBaseInfoDialog> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = visibleTopLevel<N8SyncBaseInfoDialog>()), kStepTimeout);
        QVERIFY2(boxShown(QStringLiteral("二店南区门市,二店北区门市 的N8路径和本机不在同一局域网不能同步到N8")),
                 qPrintable(boxTexts()));
        QCOMPARE(dialog->stores.size(), 1);
        QCOMPARE(dialog->shopId, QStringLiteral("102"));
        QCOMPARE(child<QPushButton>(m_launcher, "pb_syncton8")->text(), QStringLiteral("同步全部员工/产品到N8"));

        const QString products = m_root + QStringLiteral("/N8/二店门市/产品/");
        auto *status = child<QLabel>(dialog, "lb_message");
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("二店门市 门店的员工数据导入N8成功！"), kStepTimeout);
        QFile staff(products + QStringLiteral("VgStaff.xml"));
        QVERIFY(staff.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(staff.readAll()),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nemovg><Staff><id>301</id><name>演示店长</name></Staff>"
                                "<Staff><id>311</id><name>孙浩</name></Staff></nemovg>"));

        child<QPushButton>(dialog, "pb_syncpro")->click();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("二店门市 门店的产品数据导入N8成功！"), kStepTimeout);
        QFile goods(products + QStringLiteral("productList.xml"));
        QVERIFY(goods.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(goods.readAll()),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nemovg>"
                                "<product><ID>401</ID><name>证件照套餐</name><width>0</width><height>0</height></product>"
                                "<product><ID>402</ID><name>8寸相框</name><width>0</width><height>0</height></product></nemovg>"));
        QCOMPARE(child<QProgressBar>(dialog, "progressBar")->value(), 3);
        // Only the questions were asked: every store got its file.
        QCOMPARE(AppMessageBox::calls().size(), 1);
        // The unreachable store's share was not made.
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/N8/二店南区")));
        QTRY_VERIFY_WITH_TIMEOUT(askedInOrder({QStringLiteral("getn8set"), QStringLiteral("getpersons"), QStringLiteral("getgoods")}),
                                 kStepTimeout);

        dialog->close();
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(TstWorkday)
#include "tst_workday.moc"
