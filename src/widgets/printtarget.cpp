#include "printtarget.h"

#include "fileoperation.h"
#include "wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {

PrintTarget::Factory &installedFactory()
{
    static PrintTarget::Factory factory;
    return factory;
}

QSizeF paperSizeMM(const QPrinter &printer)
{
    return printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
}

// A printer at screen resolution, so pictures keep their pixel proportions.
// On the system printer every page is a print job of its own.
class PrinterTarget : public PrintTarget
{
public:
    explicit PrinterTarget(const QPrinterInfo &info) : m_printer(info, QPrinter::ScreenResolution) {}

    QSizeF reportedPageSizeMM() const override { return paperSizeMM(m_printer); }
    void setPageLayout(const QPageLayout &layout) override
    {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setFullPage(true);
        m_printer.setPageLayout(layout);
    }
    QPainter *beginPage() override { return m_painter.begin(&m_printer) ? &m_painter : nullptr; }
    void endPage() override { m_painter.end(); }
    QString finish() override { return QString(); }

private:
    QPrinter m_printer;
    QPainter m_painter;
};

// All pages of a run in one PDF file. The printer writes its file without
// a flush to the disk and ignores a failed close, so it writes into a local
// folder of its own, and the finished file's bytes are then placed whole at
// the target, every step checked: a refused write leaves an earlier file
// as it was and is named.
class PdfTarget : public PrintTarget
{
public:
    explicit PdfTarget(const QString &path) : m_path(path), m_printer(QPrinter::ScreenResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(scratchFile());
    }

    QSizeF reportedPageSizeMM() const override { return paperSizeMM(m_printer); }
    void setPageLayout(const QPageLayout &layout) override
    {
        m_printer.setFullPage(true);
        m_printer.setPageLayout(layout);
    }
    QPainter *beginPage() override
    {
        if (!m_scratch.isValid())
            return nullptr;
        if (!m_painter.isActive())
            return m_painter.begin(&m_printer) ? (++m_pages, &m_painter) : nullptr;
        if (!m_printer.newPage())
            return nullptr;
        ++m_pages;
        return &m_painter;
    }
    void endPage() override {}
    QString finish() override
    {
        const bool ended = !m_painter.isActive() || m_painter.end();
        if (m_pages == 0)
            return QString();
        QFile made(scratchFile());
        QByteArray bytes;
        if (ended && made.open(QIODevice::ReadOnly))
            bytes = made.readAll();
        if (!ended || made.error() != QFileDevice::NoError || bytes.isEmpty())
            m_failure = FileOperation::writeFailure(m_path);
        else
            m_failure = WholeFile::write(m_path, bytes);
        return m_path;
    }
    QString failure() const override { return m_failure; }

private:
    QString scratchFile() const { return m_scratch.filePath(QStringLiteral("pages.pdf")); }

    const QString m_path;
    const QTemporaryDir m_scratch;
    QPrinter m_printer;
    QPainter m_painter;
    int m_pages = 0;
    QString m_failure;
};

} // namespace

PrintTarget::~PrintTarget() = default;

QString PrintTarget::failure() const
{
    return QString();
}

std::unique_ptr<PrintTarget> PrintTarget::create()
{
    if (installedFactory())
        return installedFactory()();
    if (std::unique_ptr<PrintTarget> printer = defaultPrinter())
        return printer;
    return pdfFile(fallbackPdfPath());
}

std::unique_ptr<PrintTarget> PrintTarget::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<PrinterTarget>(info);
}

std::unique_ptr<PrintTarget> PrintTarget::pdfFile(const QString &path)
{
    return std::make_unique<PdfTarget>(path);
}

QString PrintTarget::fallbackPdfPath()
{
    const QString base = QDir::currentPath() + QStringLiteral("/条码标签-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = base + QStringLiteral(".pdf");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("(%1).pdf").arg(n);
    return path;
}

void PrintTarget::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
