#ifndef SINGLEIMPORTOUTCOMES_H
#define SINGLEIMPORTOUTCOMES_H

#include "photostore.h"

#include <QList>
#include <QString>
#include <QStringList>

// What became of each photo of one single-order import run: stored, or not
// stored and why. The run's end box takes its title and the list of the
// photos that were not stored from here, and the report to the back end
// counts only what was stored.
class SingleImportOutcomes
{
public:
    struct Photo
    {
        QString source;   // the picked file
        QString name;     // the name it was to be stored under
        QString failure;  // why it was not stored; empty when it was
        bool stored() const { return failure.isEmpty(); }
    };

    // The photos named in the end box; the others are counted.
    static constexpr int kShownFailures = 5;

    void clear() { m_photos.clear(); }
    void add(const Photo &photo) { m_photos << photo; }
    // Puts the photos, which come as their workers finish, in the order of
    // the picked files (photos of other sources last, as they came).
    void orderBy(const QStringList &sources);
    int size() const { return m_photos.size(); }
    int storedCount() const;
    QList<Photo> failed() const;

    // "导片成功!" when every photo was stored, "部分照片导入失败" when some
    // were, "导片失败" when none was.
    QString title() const;
    // The photos that were not stored, each with its reason, the first
    // kShownFailures of them by name and then "等N张"; empty when all were
    // stored. Starts with a line break, to follow the counts.
    QString failureText() const;

    // Why a photo was not stored, in the words of the end box: the picked
    // file is gone, a folder it goes to cannot be written, the disk is full.
    static QString reasonFor(const PhotoStore::Result &result, const OrderFolderTree &tree, int kind,
                             const QString &source);

private:
    QList<Photo> m_photos;
};

#endif // SINGLEIMPORTOUTCOMES_H
