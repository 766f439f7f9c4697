#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

// A file written whole or not at all: the bytes go to a temporary file beside
// it, which is flushed to the disk and then takes the file's place, so no
// half-written file ever stands under the name and an earlier file stays
// when the write fails. The flush waits until the disk (on a share, the
// server) holds the bytes, which behind a gigabyte of fresh photo copies
// takes a second or more: this is called on a worker, never on a window's
// thread.
namespace WholeFile {

// Writes `bytes` as `path`: empty when written, else why not, in the words
// of the reports (FileOperation::writeFailure).
QString write(const QString &path, const QByteArray &bytes);

// Test hook: sees every write as it starts, on the thread that writes: the
// files written here, and the files that other writers change in place (an
// append, a removal) and show it through showWrite. An empty watcher removes
// it.
using Watcher = std::function<void(const QString &path)>;
void setWatcher(Watcher watcher);
// A writer that changes `path` in place shows it to the watcher as it starts.
void showWrite(const QString &path);

} // namespace WholeFile

#endif // WHOLEFILE_H
