#ifndef IMPORTTYPE_H
#define IMPORTTYPE_H

// The kinds of files a batch import brings into an order; their values are
// the ids of the window's kind buttons and the back end's "typeid".
// The batch import dialog names them importOrdersPhotoDlg::ImportTypeEnum
// (an alias of this enum), the import thread and the order model key their
// per-type members by them.
enum ImportTypeEnum : int {
    ImportPhoto = 0,        // photos as shot, folder "照片/"
    ImportFine = 1,         // finished photos, folder "成品/"
    ImportDesign = 2,       // design images, folder "设计/"
    ImportTrialVideo = 3,   // trial videos, folder "试拍视频/"
    ImportFineVideo = 4,    // retouched videos, folder "精修视频/"
    ImportN8Dir = 5         // an N8 directory copied to the N8 share
};

// Trial and retouched videos are plain copies, counted as clips.
inline bool isVideoImport(ImportTypeEnum type)
{
    return type == ImportTrialVideo || type == ImportFineVideo;
}

#endif // IMPORTTYPE_H
