#ifndef STORETEMPORARIES_H
#define STORETEMPORARIES_H

#include <QString>

// The temporary files a photo store writes a file into before the file takes
// its name in an order folder, and what tells a leftover of a killed import
// from a temporary in the making.
//
// A file's own times tell nothing here: on Windows a copy keeps its source's
// modified time, so the temporary of a photo shot yesterday looks a day old
// the moment it is written, and a share may report times in its own clock. So
// a temporary's name carries the time this program made it, and the
// computer and the process that made it, and the temporaries the stores of
// this process are writing are held here until they are placed or removed:
// a sweep for leftovers never takes one of those. A temporary whose process
// has ended (killed, a power cut, ended at once on a share that hung) is
// nobody's the moment the next import of its order looks; one of another
// computer, or of an earlier version, only once it is old. Thread-safe.
namespace StoreTemporaries {

// Whether a file name is a store's temporary: it starts with ".storing-", as
// the names newName() gives, those earlier versions left (".storing-", 16
// hex digits, ".part") and the copy's own temporary of one of them (a random
// ending after ".part") do.
bool isTemporaryName(const QString &fileName);

// A new temporary's name, held until release(): ".storing-", the time made
// (seconds since 1970 UTC), "-", this computer (8 hex digits), "p", this
// process's id, "-", 16 random hex digits, ".part". Hidden off Windows, and
// never "*.jpg", so counts and listings skip it.
QString newName();
// The temporary is placed or removed.
void release(const QString &fileName);
// Whether a store of this process holds the temporary (or the one whose
// copy's temporary `fileName` is).
bool isHeld(const QString &fileName);

// When the temporary was made (seconds since 1970 UTC) as its name records
// it; -1 for a name of the earliest form, which records no time.
qint64 madeAt(const QString &fileName);
// Whether the process that made the temporary is known to have ended: its
// name records this computer and a process that does not run any more (or
// this process: the caller has found it held by no store of it). False for
// another computer's temporary and one of an earlier form.
bool ownerGone(const QString &fileName);

} // namespace StoreTemporaries

#endif // STORETEMPORARIES_H
