#ifndef N8MISSINGFILES_H
#define N8MISSINGFILES_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The files an order's N8 export should hold but does not, each with why,
// for the order's report line. Files a shop leaves out on purpose are never
// added: they are not part of its export.
class N8MissingFiles
{
public:
    enum Reason {
        Unreadable,        // the selection's file (or folder) cannot be read
        NotCopied,         // it was read, but its copy could not be made
        DiffersFromExport  // an earlier export left other bytes under its name
    };

    // `name`: the file's path below the copied folder, with "/" between levels.
    void add(Reason reason, const QString &name);
    // A file or folder never opened, as its name cannot be one on Windows
    // (SafePath::nameRefusal gives `refusal`: "名称是Windows的设备名"). Its
    // names follow those of the reasons above, one group per refusal.
    void addRefused(const QString &refusal, const QString &name);
    void clear();
    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }
    QStringList names(Reason reason) const;

    // "3个文件未导出（读取失败：a.jpg、b.jpg；与已导出文件不同：c.jpg）": the
    // count, then per reason the first three names and, when there are
    // more, "…等N个".
    QString text() const;

private:
    static constexpr int kReasons = 3;
    QStringList m_names[kReasons];
    QList<QPair<QString, QStringList>> m_refused;   // by refusal, in the order first met
    int m_count = 0;
};

#endif // N8MISSINGFILES_H
