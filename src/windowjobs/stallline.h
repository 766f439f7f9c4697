#ifndef STALLLINE_H
#define STALLLINE_H

#include <QString>

class QLabel;
class QWidget;

// The line that names a call on a share or a request to the back end that
// does not answer (Job::stall), as every window that shows a run's progress
// shows it: red, apart from the line of what the run does, which stays;
// wrapped, since it names a folder's whole path; the text as it is (a
// folder's name is no markup); and there only while a call does not answer.
namespace StallLine {

// Makes `line` (a form's label) such a line, hidden.
void setUp(QLabel *line);
// A new such line ("stallLabel") right below `above`, in the box layout of
// its parent that holds it.
QLabel *below(QWidget *above);
// Shows `stall` on the line, or hides the line when it is empty.
void show(QLabel *line, const QString &stall);

} // namespace StallLine

#endif // STALLLINE_H
