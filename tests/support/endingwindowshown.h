#ifndef ENDINGWINDOWSHOWN_H
#define ENDINGWINDOWSHOWN_H

class EndingWindow;

// The program's ending window once it shows (the last window closed while
// jobs still run), else null: for a test's program to end.
EndingWindow *endingWindowShown();

#endif // ENDINGWINDOWSHOWN_H
