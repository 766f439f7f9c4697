#ifndef IMPORTFILECHOICE_H
#define IMPORTFILECHOICE_H

#include "session.h"
#include "shopcontext.h"

#include <QHash>
#include <QObject>
#include <QString>

class ImportOrderModel;
class ImportOrderRows;
class ImportRun;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// The choice of an order's files for the import type its row shows: for
// finished photos the back end is asked first whether the customer's
// selection is finished (the user then confirms), then the file dialog
// picks the photos or videos, or the N8 folder. The pick goes into the
// order and its row. Its own class because it is the one flow of the window
// that talks to the back end and the file dialogs; the rows and the run
// only decide whether a pick may be taken.
class ImportFileChoice : public QObject
{
    Q_OBJECT

public:
    // Dialogs and boxes have `window` as parent (also this one's parent).
    ImportFileChoice(ImportOrderRows *rows, const ImportRun *run, const ShopContext &shop, const Session &session,
                     QWidget *window);

    // The pick button of `row` was pressed. A check still on its way when
    // the window closes is dropped unread (its WindowJobs cuts its relay).
    void choose(int row);

private:
    void askSelectionFinished(ImportOrderModel *order);
    void selectionAnswered(QNetworkReply *reply);
    void pick(int row, ImportOrderModel *order);

    ImportOrderRows *const m_rows;
    const ImportRun *const m_run;
    const ShopContext m_shop;
    const Session m_session;
    QWidget *const m_window;
    QNetworkAccessManager *m_network = nullptr;
    // Which order asked each selection-finished check.
    QHash<QNetworkReply *, ImportOrderModel *> m_asking;
    // Where the file dialog opens next.
    QString m_lastDir = QStringLiteral(".");
};

#endif // IMPORTFILECHOICE_H
