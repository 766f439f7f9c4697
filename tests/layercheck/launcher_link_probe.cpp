// A program that names the launcher, linked with every member of studiocore:
// it links only when no member repeats a definition of another, whatever the
// order the linker meets them in.
#include "selecttool.h"

int main()
{
    return SelectTool::staticMetaObject.className() ? 0 : 1;
}
