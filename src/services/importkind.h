#ifndef IMPORTKIND_H
#define IMPORTKIND_H

#include <QHashFunctions>
#include <QMetaType>

#include <optional>

// The kinds of files an import brings into an order, one type for the batch
// and the single-order imports, the order folder's layout (OrderFolderTree)
// and the photo store. Their numbers are the back end's "typeid" and the ids
// of the batch import window's kind buttons: they leave the program only
// through typeId(), and come in only through ofTypeId().
enum class ImportKind {
    Photos = 0,       // photos as shot, folder "照片/"
    Finished = 1,     // finished photos, folder "成品/"
    Design = 2,       // design images, folder "设计/"
    TrialVideos = 3,  // trial videos, folder "试拍视频/"
    FineVideos = 4,   // retouched videos, folder "精修视频/"
    N8Dir = 5         // an N8 directory copied to the N8 share
};

namespace ImportKinds {

// Every kind, in the order of their numbers.
inline constexpr ImportKind all[] = {ImportKind::Photos,      ImportKind::Finished,   ImportKind::Design,
                                     ImportKind::TrialVideos, ImportKind::FineVideos, ImportKind::N8Dir};

// The back end's "typeid" of the kind, and the id of its button.
constexpr int typeId(ImportKind kind)
{
    return static_cast<int>(kind);
}

// The kind of a "typeid" or button id; none for any other number.
inline std::optional<ImportKind> ofTypeId(int id)
{
    if (id < typeId(ImportKind::Photos) || id > typeId(ImportKind::N8Dir))
        return std::nullopt;
    return static_cast<ImportKind>(id);
}

// Trial and retouched videos are plain copies, counted as clips.
constexpr bool isVideo(ImportKind kind)
{
    return kind == ImportKind::TrialVideos || kind == ImportKind::FineVideos;
}

// Photos, finished photos and design images: turned upright, with thumbnails.
constexpr bool isPicture(ImportKind kind)
{
    return kind == ImportKind::Photos || kind == ImportKind::Finished || kind == ImportKind::Design;
}

} // namespace ImportKinds

Q_DECLARE_METATYPE(ImportKind)

inline uint qHash(ImportKind kind, uint seed = 0)
{
    return ::qHash(static_cast<int>(kind), seed);
}

#endif // IMPORTKIND_H
