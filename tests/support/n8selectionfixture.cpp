/*
 * Builds N8 selection folders and order photo folders on disk, and the order row whose paths lead
 * to them. writeSelection() walks allFiles() and fills each file with bytes derived from its name
 * by n8Bytes(), so a test can work out what a copied file must hold. The writers stop at the first
 * failed step and return false.
 */
#include "n8selectionfixture.h"

#include "filefixture.h"

#include <QDir>
#include <QFile>

namespace N8SelectionFixture {

QStringList allFiles()
{
    return {"001.jpg", "002.JPG", "cover.psd", "noext", "sub/未入册版面/y.jpg", "版面/003.jpg", "说明.txt",
            "选版.ok", "未入册照片/x.jpg"};
}

QStringList pictureFiles()
{
    return {"001.jpg", "002.JPG", "cover.psd", "版面/003.jpg"};
}

QByteArray n8Bytes(const QString &name)
{
    return "N8 " + name.toUtf8();
}

QByteArray finishedBytes(const QString &name)
{
    return "finished " + name.toUtf8();
}

bool writeSelection(const QString &root, const QString &relative, bool finished, bool designSync)
{
    // `relative` follows the prefix without a separator: "A1" gives the folder "[已选]A1".
    const QString selection = root + QStringLiteral("/N8/选版服务器/[已选]") + relative;
    const QString result = selection + QStringLiteral("/选版结果/");
    bool ok = true;
    for (const QString &name : allFiles()) {
        if (finished || !name.endsWith(QLatin1String(".ok")))
            ok = ok && FileFixture::write(result + name, n8Bytes(name));
    }
    // This name is not in allFiles(), so comparing an export with that list also shows whether the
    // hidden file stayed behind. The link made next is not overwritten when it exists: a second
    // call for the same folder returns false.
    ok = ok && FileFixture::write(result + QStringLiteral(".hidden.jpg"), "hidden");
    // A link back up the tree: the copy must not follow it for ever.
    ok = ok && QFile::link(QStringLiteral(".."), result + QStringLiteral("版面/loop"));
    if (designSync)
        ok = ok && FileFixture::write(selection + QLatin1Char('/') + relative + QStringLiteral("_待N8设计同步用数据/a.txt"), "sync");
    return ok;
}

qint64 largeLayoutSize()
{
    return 4 << 20;
}

bool writeLargeSelection(const QString &root, const QString &relative)
{
    const QString result = root + QStringLiteral("/N8/选版服务器/[已选]") + relative + QStringLiteral("/选版结果/");
    QByteArray layout(int(largeLayoutSize()), Qt::Uninitialized);
    // The pattern repeats every 253 bytes, which divides no power of two, so a block copied to an
    // offset wrong by 4096, say, does not match.
    for (int i = 0; i < layout.size(); ++i)
        layout[i] = char(i % 253);
    bool ok = FileFixture::write(result + QStringLiteral("选版.ok"), "ok")
        && FileFixture::write(result + QStringLiteral("000.psd"), layout);
    // Numbers are padded to three digits, so 7 becomes "007.psd"; 99 links and the real "000.psd"
    // make the hundred.
    for (int i = 1; ok && i < 100; ++i)
        ok = QFile::link(result + QStringLiteral("000.psd"), result + QStringLiteral("%1.psd").arg(i, 3, 10, QLatin1Char('0')));
    return ok;
}

bool writeOrderFolder(const QString &root, const QString &key)
{
    const QString finished = root + QStringLiteral("/orders/") + key + QStringLiteral("/成品/");
    // 001.jpg under its own name, 002.JPG in other letters, 003.jpg below
    // "版面" on N8's side.
    return FileFixture::write(finished + "001.jpg", finishedBytes("001.jpg"))
        && FileFixture::write(finished + "002.jpg", finishedBytes("002.JPG"))
        && FileFixture::write(finished + "003.jpg", finishedBytes("版面/003.jpg"));
}

OrderInfo order(const QString &root, const QString &key, const QString &relative)
{
    OrderInfo o;
    o.checked = true;
    o.orderPhotoId = QStringLiteral("P") + key;
    o.orderPayForKey = key;
    o.serviceTimes = QStringLiteral("2");
    o.customerName = QStringLiteral("李-王");
    o.orderPath = root + QStringLiteral("/orders/") + key + QLatin1Char('/');
    o.n8BasePath = root + QStringLiteral("/N8\\选版服务器\\");
    if (!relative.isEmpty()) {
        // With backslashes read as slashes, the selected path below is the folder that
        // writeSelection() fills for the same `root` and `relative`.
        o.n8Path = o.n8BasePath + relative;
        o.n8RelativePath = relative;
        o.n8SelectedPath = o.n8BasePath + QStringLiteral("[已选]") + relative;
    }
    return o;
}

} // namespace N8SelectionFixture
