#ifndef PRINTTARGET_H
#define PRINTTARGET_H

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

// Where printed pages go. The program prints on the system's default printer,
// each page a job of its own; a machine without a printer gets the pages of a
// run in one PDF file beside the program's state files instead, written
// whole or not at all, and the caller tells the user where, or that it could
// not be written. Tests install a factory of their own and look
// at every page.
class PrintTarget
{
public:
    virtual ~PrintTarget();

    // The paper size the target reports before anything is set, in millimetres.
    virtual QSizeF reportedPageSizeMM() const = 0;
    // The layout of the pages that follow (full page: no printer margins).
    virtual void setPageLayout(const QPageLayout &layout) = 0;
    // Starts a page and returns the painter for it, whose viewport is the
    // whole page; nullptr when the page cannot start.
    virtual QPainter *beginPage() = 0;
    virtual void endPage() = 0;
    // Ends the run; returns the file the pages went into, or an empty text
    // when they went to a printer or no page was made. Called on a worker:
    // a file is flushed to the disk.
    virtual QString finish() = 0;
    // After finish(): why that file could not be written, in the words of
    // the reports; empty when it was (or the pages went to a printer). The
    // earlier file under its name then stays as it was.
    virtual QString failure() const;

    // The target of a new run: the installed factory's; without one the
    // default printer, or a new PDF file when the system has no printer.
    static std::unique_ptr<PrintTarget> create();
    // The system's default printer; nullptr when there is none.
    static std::unique_ptr<PrintTarget> defaultPrinter();
    // Every page into one PDF file.
    static std::unique_ptr<PrintTarget> pdfFile(const QString &path);
    // A PDF name in the working folder that is not taken yet:
    // "条码标签-yyyyMMdd-hhmmss.pdf", numbered when needed.
    static QString fallbackPdfPath();

    using Factory = std::function<std::unique_ptr<PrintTarget>()>;
    // Test hook; an empty factory restores the real choice.
    static void setFactory(Factory factory);
};

#endif // PRINTTARGET_H
