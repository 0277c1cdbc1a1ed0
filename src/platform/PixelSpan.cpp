#include "platform/PixelSpan.h"

#include <optional>

namespace PixelSpan {

Span flushRight(int right, int width, qreal scale, int deviceRight) {
    std::optional<Span> inside;
    int insideEnd = 0;
    for (int w = width; w <= width + 2; ++w) {
        for (int left : {right - w, right - w + 1, right - w - 1}) {
            const int end = device(left, scale) + device(w, scale);
            if (end == deviceRight)
                return {left, w};
            if (end < deviceRight && (!inside || end > insideEnd)) {
                inside = Span{left, w};
                insideEnd = end;
            }
        }
    }
    return inside.value_or(Span{right - width, width});
}

} // namespace PixelSpan
