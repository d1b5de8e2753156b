// Pictures made in memory the process has touched before.
#include "ui/toolkit/ReusedImageMemory.h"

#include <cstdlib>
#include <vector>

namespace {

struct Piece {
    uchar* data = nullptr;
    qsizetype bytes = 0;
};

// The pieces kept: at most this many, of at most this many bytes together.
constexpr size_t kKeptPieces = 8;
constexpr qsizetype kKeptBytes = 64 * 1024 * 1024;

// Never destroyed: a picture may go after the program's statics have.
std::vector<Piece>& kept()
{
    static auto* pieces = new std::vector<Piece>();
    return *pieces;
}

qsizetype keptTotal()
{
    qsizetype total = 0;
    for (const Piece& piece : kept()) total += piece.bytes;
    return total;
}

// A picture's memory, let go with its last copy: kept for the next picture, the oldest kept
// pieces freed to make room for it.
void keep(void* info)
{
    auto* piece = static_cast<Piece*>(info);
    std::vector<Piece>& pieces = kept();
    if (piece->bytes > kKeptBytes) {
        std::free(piece->data);
        delete piece;
        return;
    }
    while (!pieces.empty() && (pieces.size() >= kKeptPieces || keptTotal() + piece->bytes > kKeptBytes)) {
        std::free(pieces.front().data);
        pieces.erase(pieces.begin());
    }
    pieces.push_back(*piece);
    delete piece;
}

}  // namespace

namespace ReusedImageMemory {

QImage image(const QSize& size)
{
    const QSize at = size.expandedTo(QSize(1, 1));
    const qsizetype bytesPerLine = qsizetype(at.width()) * 4;
    const qsizetype bytes = bytesPerLine * at.height();
    // The smallest kept piece that holds it, and not more than twice its size: a larger one is
    // kept for a larger picture.
    std::vector<Piece>& pieces = kept();
    auto best = pieces.end();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        if (it->bytes >= bytes && it->bytes <= 2 * bytes && (best == pieces.end() || it->bytes < best->bytes)) best = it;
    auto* piece = new Piece;
    if (best != pieces.end()) {
        *piece = *best;
        pieces.erase(best);
    } else {
        piece->data = static_cast<uchar*>(std::malloc(size_t(bytes)));
        piece->bytes = bytes;
        if (!piece->data) {
            delete piece;
            return QImage(at, QImage::Format_ARGB32_Premultiplied);
        }
    }
    return QImage(piece->data, at.width(), at.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied, keep, piece);
}

qsizetype keptBytes() { return keptTotal(); }
qsizetype keptPieces() { return qsizetype(kept().size()); }

void freeKept()
{
    for (const Piece& piece : kept()) std::free(piece.data);
    kept().clear();
}

}  // namespace ReusedImageMemory
