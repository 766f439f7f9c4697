#ifndef IMPORTFILES_H
#define IMPORTFILES_H

#include "platform.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Small file rules of the import steps, so that importing a file again is
// harmless and a different file never takes the place of one already there.
namespace ImportFiles {

// What a file was when it was read: its size (-1 when it could not be
// opened) and the time it was last changed.
struct FileVersion
{
    qint64 size = -1;
    QDateTime modified;
};

// True when both files exist and hold the same bytes (sizes first, then a
// streamed comparison). With `keepGoing`, asked before the files are opened
// and before each piece of the comparison: when it says no, the answer is
// false at once. `versionOfB`: what `b` was when opened, read through the
// open file before its bytes.
bool sameContent(const QString &a, const QString &b, const std::function<bool()> &keepGoing = {},
                 FileVersion *versionOfB = nullptr);

// Copies src to dst without replacing anything. When dst already holds the
// same bytes the copy counts as done (a copy cut short earlier is taken up
// again without failing on what it left); when it holds other bytes the copy
// fails and dst stays. Missing folders of dst are created. The data goes
// under a temporary name that dst takes only when complete, so a copy that
// is stopped (`steps` say no, Platform::copyFile) or dies leaves no part of
// a file as dst. `steps` are told of the side the copy waits on, a
// comparison as both sides.
bool copyKeepingExisting(const QString &src, const QString &dst, const Platform::CopySteps &steps = {});

} // namespace ImportFiles

#endif // IMPORTFILES_H
