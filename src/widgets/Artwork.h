#pragma once

#include <QString>

// Resource paths of the program's pictures (resources/pictures, compiled in through ui.qrc).
// Every picture has an alpha channel; its transparent pixels are white, the transparent colour
// of the picture buttons.
//
// 40 x 40 with a hover picture: preview, export, batchexport, print, batchprint.
// 24 x 24: refresh, template-add, template-edit, template-delete.
// 20 x 20: add, edit, delete, save, close, open-picture.
// 32 x 20: indicator. 336 x 448: about. 64 x 64: mojian (the program).
namespace Artwork {
// ":/ui/pictures/<name>.png"; registers the pictures on first use (they live in a static
// library, whose resources are not registered by themselves).
QString picture(const char* name);
// The hover picture "<name>-hot.png".
QString hot(const char* name);
} // namespace Artwork
