/*
 * Strips unwanted characters from product names by a fixed removal list and leaves the other name
 * rules to SafePath.
 */
#include "sortingnames.h"

#include "safepath.h"

namespace SortingNames {

QString removeSpecialChars(QString text)
{
    text = text.trimmed();
    static const char16_t *const removed[] = {
        u"\\", u"/", u":", u"*", u"？", u"?", u"\"", u"'", u"“", u"”", u"‘", u"’",
        u"<", u"《", u">", u"》", u"|", u"  "};
    // The blank pair comes last, so blanks that another removal brings together go too: "a / b"
    // becomes "ab".
    for (const char16_t *r : removed)
        text.remove(QString::fromUtf16(r));
    return text;
}

QString safeText(const QString &value)
{
    return SafePath::withoutSeparators(value);
}

QString safeComponent(const QString &name)
{
    return SafePath::folderName(name);
}

bool isSafePhotoName(const QString &name)
{
    return SafePath::isPlainName(name);
}

} // namespace SortingNames
