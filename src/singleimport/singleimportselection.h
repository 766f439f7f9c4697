#ifndef SINGLEIMPORTSELECTION_H
#define SINGLEIMPORTSELECTION_H

#include "singleimportkind.h"
#include "singleimportpick.h"
#include "stoptoken.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class WindowWork;

// The photos picked in the single-order import window and the names they
// are to have in the order. Reading a pick (what each photo is to the order,
// and for photos their numbers, see SingleImportPick) and, before a run of
// finished photos or design images, the check of what it would replace
// compare photos byte for byte with the order's on the share, which for a
// pick of a hundred photos taken again means gigabytes: both are the
// window's work (WindowWork), ahead of its icons; one whose pick went (a new
// pick, another kind, the window closed) stops early, and its answer is
// dropped.
class SingleImportSelection : public QObject
{
    Q_OBJECT
public:
    SingleImportSelection(WindowWork *work, QObject *parent);
    ~SingleImportSelection() override;

    // The picked files, in pick order.
    const QStringList &files() const { return m_files; }
    // Their names in the order, once read.
    const QStringList &names() const { return m_names; }
    // Per picked file the earlier picked file with the same bytes, -1 for none.
    const QVector<int> &sameAs() const { return m_sameAs; }
    // The folder of the first picked file.
    const QString &folder() const { return m_folder; }
    // The pick is still being read.
    bool isReading() const { return m_read.has_value(); }
    // The check of what a run would replace is under way.
    bool isChecking() const { return m_check.has_value(); }

    // How the picked files are to be named in the order: photos are
    // numbered on from the highest number of the order's photos, named by
    // the order's prefix, its key and the append name; finished photos and
    // design images keep their own names.
    struct Naming
    {
        SingleImportKind kind;
        QString orderFolder;   // as the window reads it, or empty for an order without one
        QString backupFolder;  // likewise
        QString prefix;
        QString orderKey;
        QString appendName;
    };
    // What reading `picked` for `naming` asks (see SingleImportPick::readPick):
    // a photo the order holds already keeps the name it has there.
    static SingleImportPick::PickRequest request(const QStringList &picked, const Naming &naming);

    // Takes `picked` as the pick and reads it; read() follows.
    void pick(const QStringList &picked, const Naming &naming);
    // Nothing picked, and a pick still being read goes with it.
    void clear();
    // Drops the reading of the pick; true when one was under way.
    bool dropReading() { return drop(m_read); }

    // Which of the picks `sources` stored under `names` in `kindFolder`
    // would replace a different photo there; replacingRead() follows.
    void checkReplacing(const QStringList &sources, const QStringList &names, const QVector<int> &sameAs,
                        const QString &kindFolder);
    // Drops that check; true when one was under way.
    bool dropCheck() { return drop(m_check); }

signals:
    void read();
    void replacingRead(const SingleImportPick::Replacing &replacing);

private:
    // Runs `work` (given a SingleImportPick::Stopped) on `folder`, ahead of
    // the icons; its answer reaches `answer` unless the token returned is
    // stopped by then (the answer is no longer wanted: that also stops the
    // work).
    template <typename Work, typename Answer>
    StopToken readAside(const QString &doing, const QString &folder, Work work,
                        void (SingleImportSelection::*answer)(Answer));
    static bool drop(std::optional<StopToken> &read);
    void onPickRead(SingleImportPick::Reading reading);
    void onReplacingRead(SingleImportPick::Replacing replacing);

    WindowWork *const m_work;
    QStringList m_files;
    QStringList m_names;
    QVector<int> m_sameAs;
    QString m_folder;
    std::optional<StopToken> m_read;
    std::optional<StopToken> m_check;
};

#endif // SINGLEIMPORTSELECTION_H
