#ifndef PHOTOQUESTIONS_H
#define PHOTOQUESTIONS_H

#include <QString>
#include <QStringList>

class QWidget;

// The questions a window asks before photos stored in an order folder go or
// are replaced: finished photos and design images have no copy anywhere
// else. Each names the photos (as many as a box can show) and has "否" as its
// default, so that a stray Return changes nothing. One wording for every
// window that deletes or replaces stored photos.
namespace PhotoQuestions {

// How many names a question shows before it counts the rest.
constexpr int kShownNames = 10;

// The first kShownNames names, one a line, then "等N张" (N: all of them)
// when there are more.
QString nameList(const QStringList &names);

// "删除选中照片": whether the named photos may go from the order folder,
// each with its thumbnails. True on "是".
bool confirmDeletion(QWidget *parent, const QStringList &names);

// Before an import whose photos would take the place of different photos
// of the same names in the order: whether those (named) may be replaced.
// True on "是"; on "否" they stay and the new photos of their names are not
// imported.
bool confirmReplacing(QWidget *parent, const QStringList &names);

} // namespace PhotoQuestions

#endif // PHOTOQUESTIONS_H
