#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QByteArray>
#include <QString>

class QImage;

#include <functional>

// A file written whole or not at all: the bytes go to a temporary file beside
// it, which is flushed to the disk and then takes the file's place, so no
// half-written file ever stands under the name and an earlier file stays
// when the write fails. The flush waits until the disk (on a share, the
// server) holds the bytes, which behind a gigabyte of fresh photo copies
// takes a second or more: this is called on a worker, never on a window's
// thread.
namespace WholeFile {

// What a write does to a file that has the name already: it takes its
// place, or it stays and the write fails (a copy that must never replace
// what another writer put there).
enum class Existing { Replaced, Kept };

// Writes `bytes` as `path`: empty when written, else why not, in the words
// of the reports (FileOperation::writeFailure). Written means every step
// went through: all bytes, the flush to the disk, the close, then the
// rename over the earlier file (with Existing::Kept, onto the name only
// while no file has it). On any failure the temporary goes and the earlier
// file stays as it was.
QString write(const QString &path, const QByteArray &bytes, Existing existing = Existing::Replaced);

// `image` encoded as `format` ("JPG", "png", ...) at `quality` (-1: the
// format's default) in memory and written as write() writes it, in the same
// words. An image writer that opens the file itself writes onto the name as
// it goes, never flushes it to the disk and does not see a close the share
// refused.
QString writeImage(const QString &path, const QImage &image, const char *format,
                   Existing existing = Existing::Replaced, int quality = -1);

// As write(), with the system's own words for a failure (the N8 lists name
// them). An existing file that may not be changed, or a folder under the
// name, is refused before anything is written. With InPlace, where no
// temporary file can be made beside the file (a share that lets a file be
// changed but no file be made), the file is written in place instead; when
// that fails the earlier bytes are put back.
enum class Fallback { None, InPlace };
QString writeGivingReason(const QString &path, const QByteArray &bytes, Fallback fallback = Fallback::None);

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
