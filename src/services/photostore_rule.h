// The rules of the photo store's kinds (what a name already taken means for
// each), shared by its sources; no other code sees them.

#ifndef PHOTOSTORE_RULE_H
#define PHOTOSTORE_RULE_H

#include "photostore.h"

namespace PhotoStoreRule {

// What a rule makes of a name that holds `what`: the first name is the one
// wanted, the others are its numbered names.
enum class Take {
    Free,         // nothing there: the file takes the name
    SameAgain,    // the same file again: left as it is, and counts as the file's
    ReplaceOther, // a different file that goes
    Next,         // a different file that stays: the next numbered name
    Refused       // a different file that stays: the file is not stored
};

} // namespace PhotoStoreRule

// What each kind does, as data. A file already under a name is met by one
// rule wherever it lies, the kind's folder or the backup: it holds the same
// bytes as the file that would be written there (the same file again) or
// other bytes (a different file).
struct PhotoStore::Rule
{
    using Take = PhotoStoreRule::Take;

    enum Existing {
        Number,   // a different file stays and the new one takes "name(n).ext"
        Replace,  // a file stored before goes
        Refuse    // a different file stays and the new one is not stored
    };
    // (The same file again is left as it is under every rule.)
    bool photo;      // turned upright, with thumbnails
    bool backup;     // an unchanged copy in the backup "照片/"
    Existing existing;        // in the kind's folder
    Existing backupExisting;  // in the backup "照片/"

    static Take meet(Existing rule, bool firstName, Held what)
    {
        switch (what) {
        case Held::Nothing:
        case Held::Empty:  // what a placement cut short left: taken
            return Take::Free;
        case Held::Same:
            return Take::SameAgain;
        case Held::Other:
            if (firstName && rule == Replace)
                return Take::ReplaceOther;
            if (firstName && rule == Refuse)
                return Take::Refused;
            return Take::Next;
        }
        return Take::Next;
    }
};

#endif // PHOTOSTORE_RULE_H
