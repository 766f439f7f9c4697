// The send-out window's labels and workbook: the barcode labels it prints
// (their pictures written off the window's thread, hostile product ids, no
// printer) and the products it exports.

#include "appmessagebox.h"
#include "childwidget.h"
#include "fajiandialog.h"
#include "filedialogs.h"
#include "job.h"
#include "jobtracker.h"
#include "printtarget.h"
#include "recordingprinttarget.h"
#include "sendouttest.h"
#include "simulatedshare.h"
#include "spreadsheetexport.h"
#include "wholefile.h"
#include "windowjobs.h"
#include "windowwork.h"
#include "xlsxreader.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

using namespace SendOutTesting;

class TstSendOutLabels : public SendOutTest
{
    Q_OBJECT
private slots:
    // A product id from the back end names its barcode picture in the
    // temporary folder: one that cleans to a name stays inside it, one that
    // cleans to nothing gets no picture (it would share one with other such
    // ids) and is named with the reason; its label is printed without one.
    void labelsForHostileIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("picture");   // the file name in the temporary folder; empty: none
        QTest::newRow("climbs, slash") << "../x/G9" << "..xG9.png";
        QTest::newRow("climbs, backslash") << "..\\..\\G9" << "....G9.png";
        QTest::newRow("drive path") << "C:\\G9" << "CG9.png";
        QTest::newRow("absolute") << "/etc/G9" << "etcG9.png";
        QTest::newRow("dotdot") << ".." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("separators only") << "/\\" << "";
        QTest::newRow("empty") << "" << "";
    }

    void labelsForHostileIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, picture);
        SendOutBackend backend;
        QJsonObject product{{"orderid", "O1"}, {"id", id}, {"goodname", "油画"}, {"goodtypeid", "15"}, {"pnumber", "1"}};
        backend.setGoods(QStringLiteral("O1"),
                         QJsonDocument(QJsonObject{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", QJsonArray{product}}}}})
                             .toJson(QJsonDocument::Compact));
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget::install(QSizeF(60, 40), &pages);
        const QString path = FaJianDialog::getCodeImagePath(id);
        if (!path.isEmpty())
            QFile::remove(path);
        pressPrint(dlg);

        QCOMPARE(pages.size(), 1);
        if (picture.isEmpty()) {
            QVERIFY(path.isEmpty());
            QCOMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().text,
                     QStringLiteral("以下产品的编号不能用作条码图片名，标签上没有条码：\n油画（%1）：%2")
                         .arg(id, id.isEmpty() ? QStringLiteral("名称为空") : QStringLiteral("名称去掉特殊字符后为空")));
            return;
        }
        QCOMPARE(path, QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/') + picture));
        QVERIFY(QFileInfo::exists(path));
        QFile::remove(path);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // Labels for the ticked products, one page each, with their barcode
    // pictures drawn into the temporary folder.
    void printLabels()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget::install(QSizeF(60, 40), &pages);
        for (const char *id : {"G1", "G2", "G3"})
            QFile::remove(FaJianDialog::getCodeImagePath(QLatin1String(id)));

        table->item(2, 12)->setCheckState(Qt::Unchecked);
        // The pictures are written off the window's thread.
        QStringList written;
        QStringList onWindowThread;
        WholeFile::setWatcher([&](const QString &file) {
            written << QFileInfo(file).fileName();
            if (QThread::currentThread() == qApp->thread())
                onWindowThread << file;
        });
        pressPrint(dlg);
        WholeFile::setWatcher({});
        QCOMPARE(written, QStringList({"G1.png", "G3.png"}));
        QVERIFY2(onWindowThread.isEmpty(), qPrintable(onWindowThread.join('\n')));
        QCOMPARE(pages.size(), 2);
        QVERIFY(QFileInfo::exists(FaJianDialog::getCodeImagePath("G1")));
        QVERIFY(!QFileInfo::exists(FaJianDialog::getCodeImagePath("G2")));
        QVERIFY(QFileInfo::exists(FaJianDialog::getCodeImagePath("G3")));
        const QList<CodeImageInfo> labels = dlg.assignment().labels(shop().shopName);
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0).line1, QStringLiteral("10寸相册"));
        QCOMPARE(labels.at(0).line2, QStringLiteral("10寸"));
        QCOMPARE(labels.at(0).line3, QStringLiteral("G1  K1"));
        QCOMPARE(labels.at(0).line4, QStringLiteral("样例影楼一店"));
        QCOMPARE(labels.at(1).line3, QStringLiteral("G3  K1"));
        QVERIFY(AppMessageBox::calls().isEmpty());

        table->item(2, 12)->setCheckState(Qt::Checked);
        pages.clear();
        pressPrint(dlg);
        QCOMPARE(pages.size(), 3);

        // A job that cannot start says so, once.
        pages.clear();
        RecordingPrintTarget::install(QSizeF(60, 40), &pages, 0);
        pressPrint(dlg);
        QCOMPARE(pages.size(), 0);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));

        // Nothing ticked: nothing printed, nothing said.
        for (int row = 1; row <= 3; ++row)
            table->item(row, 12)->setCheckState(Qt::Unchecked);
        AppMessageBox::clearCalls();
        pressPrint(dlg);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // Without a printer the labels go into a PDF beside the state files, and
    // a box says where, or that the disk refused it (the file is not there).
    void labelsWithoutPrinter_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("written") << false;
        QTest::newRow("close refused") << true;
    }

    void labelsWithoutPrinter()
    {
        QFETCH(bool, refused);
        if (refused && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("labels.pdf");
        PrintTarget::setFactory([&] { return PrintTarget::pdfFile(pdf); });
        SimulatedShare::Scope scope{QString()};
        if (refused)
            SimulatedShare::failClose(dir.path());
        pressPrint(dlg);
        const AppMessageBox::Call said = AppMessageBox::lastCall();
        QCOMPARE(said.title, refused ? QStringLiteral("警告") : QStringLiteral("提示"));
        const QString where = QDir::toNativeSeparators(pdf);
        QVERIFY2(refused ? said.text.startsWith(QStringLiteral("没有找到打印机，条码标签没有保存：\n") + where + "\n")
                         : said.text == QStringLiteral("没有找到打印机，条码标签已保存到：\n") + where,
                 qPrintable(said.text));
        QFile file(pdf);
        QCOMPARE(file.open(QIODevice::ReadOnly), !refused);
        if (!refused)
            QCOMPARE(file.read(5), QByteArray("%PDF-"));
    }

    // The export writes the order's products under a title row.
    void exportProducts()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        comboAt(table, 2, 8)->setCurrentIndex(1);
        table->item(3, 12)->setCheckState(Qt::Unchecked);
        const QString file = m_dir.filePath("发件.xlsx");
        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            return QStringList{file};
        });
        child<QPushButton>(&dlg, "pushButton_excel")->click();
        QTRY_VERIFY(QFileInfo::exists(file));   // written whole, off the window's thread
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().caption, QStringLiteral("保存"));
        QCOMPARE(asked.first().dir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(asked.first().filter, QStringLiteral("Excel 文件(*.xls *.xlsx)"));
        QString error;
        const QList<QStringList> rows = XlsxReader::rows(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0), QStringList{"订单号码：K1"});
        QCOMPARE(rows.at(1), ProductAssignment::headers());
        QCOMPARE(rows.at(2), (QStringList{"10寸相册", "10寸", "相册", "1", "20", "2024-01-15", "是", "封面", "金像冲印",
                                          "2024-01-03 10:00", "精工工厂", "2024-01-04 11:00", "是"}));
        QCOMPARE(rows.at(3).value(8), QStringLiteral("彩虹冲印"));
        QCOMPARE(rows.at(4).value(12), QStringLiteral("否"));
    }

    // An export asked for is written also when its window closes while the
    // share holds the write: the program's work until then (the ending
    // window names it), and nothing is said to the window that has gone.
    void exportOutlivesItsWindow()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        SendOutBackend backend;
        auto *dlg = new FaJianDialog(nullptr, shop(), session());
        showK1(*dlg);
        const QString file = m_dir.filePath("发件.xlsx");
        FileDialogs::setResponder([&](const FileDialogs::Call &) { return QStringList{file}; });
        SimulatedShare::Scope scope{m_dir.path()};
        SimulatedShare::hold();
        child<QPushButton>(dlg, "pushButton_excel")->click();
        QTRY_VERIFY(SimulatedShare::heldCalls() > 0);
        dlg->close();
        delete dlg;

        const auto exporting = [] {
            QStringList doing;
            for (const Job *job : JobTracker::instance().active())
                doing << job->title() + QLatin1Char(' ') + job->doing();
            return doing;
        };
        QCOMPARE(exporting(), QStringList{QStringLiteral("发件管理 导出 ") + QDir::toNativeSeparators(file)});
        SimulatedShare::release();
        QTRY_VERIFY(JobTracker::instance().isIdle());
        QString error;
        QCOMPARE(XlsxReader::rows(file, &error).value(2).value(0), QStringLiteral("10寸相册"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // The save dialog starts in the folder, made when missing; a new
    // workbook is created like any new file (readable by others where the
    // umask allows), a replaced one keeps its permissions; a file that cannot
    // be written is reported.
    void exportFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("新文件夹/导出");
        SpreadsheetExport::Table table;
        table.headers = QStringList{"单号"};
        table.rows = {QStringList{"K1"}};
        QString answer = dir.filePath("a.xlsx");
        // Owner, group and others; the "user" flags say what this process may do.
        auto mode = [](const QString &path) { return QFileInfo(path).permissions() & QFile::Permissions(0x7077); };
        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            return QStringList{answer};
        });
        // The file written, once the write has answered; the window's own
        // work writes it.
        QWidget window;
        WindowWork &work = *WindowJobs::of(&window)->work(QStringLiteral("发件管理"));
        const auto exported = [&](const QString &name) {
            QString written = QStringLiteral("-");
            SpreadsheetExport::askAndWrite(&work, nullptr, folder, name, table,
                                           [&written](const QString &file) { written = file; });
            [&] { QTRY_VERIFY(written != QStringLiteral("-")); }();
            return written;
        };
        QCOMPARE(exported(QString()), answer);
        QCOMPARE(asked.last().dir, folder);
        QVERIFY(QFileInfo(folder).isDir());
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(mode(answer), mode(plain.fileName()));

        QVERIFY(QFile::setPermissions(answer, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(exported("b.xlsx"), answer);
        QCOMPARE(asked.last().dir, folder + "/b.xlsx");
        QCOMPARE(mode(answer), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(XlsxReader::rows(answer).value(1), QStringList{"K1"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".export").size(), 0);

        answer = dir.filePath("没有的文件夹/c.xls");
        AppMessageBox::clearCalls();
        QCOMPARE(exported(QString()), QString());
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QVERIFY(AppMessageBox::lastCall().text.startsWith(QStringLiteral("导出失败：")));
        QVERIFY(AppMessageBox::lastCall().text.contains("c.xlsx"));
    }
};

QTEST_MAIN(TstSendOutLabels)
#include "tst_sendoutlabels.moc"
