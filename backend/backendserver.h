#ifndef BACKENDSERVER_H
#define BACKENDSERVER_H

#include <QObject>

// Stand-in for the studio's web back end (filled in by the server work).
class BackendServer : public QObject
{
    Q_OBJECT
public:
    explicit BackendServer(QObject *parent = nullptr);
};

#endif
