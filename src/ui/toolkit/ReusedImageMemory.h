// Pictures made in memory the process has touched before. Writing to memory the process has not
// touched yet (a new picture of a whole screen, say) costs many times more than the writing
// itself; the pictures a window makes and lets go again and again (a layer's snapshot for each
// slide, a list's mask for each size) are made in the memory of those that went before.
#pragma once

#include <QImage>
#include <QSize>

namespace ReusedImageMemory {

// A picture of `size` in premultiplied ARGB, its pixels whatever they were (main thread only).
// Its memory is that of a picture let go before, when one of about its size was (not more than
// twice as large), else new; once the picture and every copy sharing its pixels are gone, the
// memory is kept for the next, up to a few pictures of a whole screen.
QImage image(const QSize& size);

// How many bytes are kept for the next pictures, and in how many pieces.
qsizetype keptBytes();
qsizetype keptPieces();
// Frees what is kept (the pictures still held keep their memory, and lend it once they go).
void freeKept();

}  // namespace ReusedImageMemory
