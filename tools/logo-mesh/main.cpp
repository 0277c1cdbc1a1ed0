// logo-mesh: writes the spinning logo's mesh (src/resources/logo/logo.obj) from the maker's mark:
// the mark's two outlines extruded into a slab, caps cut into triangles, sides as quads.
//   build/tools/logo-mesh/logo-mesh src/resources/logo/logo.obj
#include "graphics/PelmMark.h"

#include <QFile>
#include <QPolygonF>
#include <QTextStream>
#include <QTransform>
#include <cstdio>
#include <vector>

namespace {

// Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise with y up:
// (0,0), (1,0), (0,1) gives 1.
double cross(QPointF a, QPointF b, QPointF c) {
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a corner touching a
// candidate ear blocks it.
bool inside(QPointF p, QPointF a, QPointF b, QPointF c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon: triangles as index triples.
std::vector<std::array<int, 3>> triangulate(const QPolygonF& polygon) {
    // Holds indices, not points, so the triples still fit the vertex order of the output after
    // corners are removed.
    std::vector<int> left(std::size_t(polygon.size()));
    for (int i = 0; i < polygon.size(); ++i)
        left[std::size_t(i)] = i;
    std::vector<std::array<int, 3>> triangles;
    // Each round cuts off one corner, so n points give n - 2 triangles: 5 points take two rounds
    // and the last three make the third.
    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero at i = 0.
            const int a = left[(i + left.size() - 1) % left.size()], b = left[i],
                      c = left[(i + 1) % left.size()];
            // Skips corners that bend inwards or lie on a straight line; they are no ears.
            if (cross(polygon[a], polygon[b], polygon[c]) <= 0)
                continue;
            bool empty = true;
            for (const int p : left)
                if (p != a && p != b && p != c &&
                    inside(polygon[p], polygon[a], polygon[b], polygon[c]))
                    empty = false;
            if (!empty)
                continue;
            triangles.push_back({a, b, c});
            // Erasing shifts the indices, so the scan stops here and starts over.
            left.erase(left.begin() + std::ptrdiff_t(i));
            clipped = true;
            break;
        }
        // Without an ear, as can happen with an outline that crosses itself, the loop would never
        // end. The triangles found so far are returned.
        if (!clipped)
            break;
    }
    if (left.size() == 3)
        triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: logo-mesh <out.obj>\n");
        return 64;
    }
    constexpr double width = 1.16, height = 1.0, depth = 0.26;
    // y up, the mark's top at 1; curves are flattened at a large size so they stay smooth.
    constexpr double fine = 400;
    // Maps y to 400 - 400y: the mark's top, 0, becomes 400 and is written as 1 after the division
    // by `fine`. The flip also reverses the direction of the outlines.
    const QTransform place(width * fine, 0, 0, -height * fine, 0, height * fine);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "logo-mesh: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "# The maker's mark as a slab, made by tools/logo-mesh.\n";
    // OBJ counts vertices from 1 and across the whole file, not per object.
    int base = 1;
    for (QPolygonF outline : PelmMark::path(QRectF(0, 0, 1, 1)).toSubpathPolygons(place)) {
        // A closed subpath repeats its first point at the end, which would give a side of no
        // length.
        if (outline.size() > 1 && outline.first() == outline.last())
            outline.removeLast();
        // The sum is twice the signed area. A negative one means clockwise, and triangulate()
        // needs the opposite.
        double area = 0;
        for (int i = 0; i < outline.size(); ++i)
            area += cross({0, 0}, outline[i], outline[(i + 1) % outline.size()]);
        if (area < 0)
            std::reverse(outline.begin(), outline.end());
        const int n = int(outline.size());
        out << "o outline" << base << "\n";
        // Writes the front ring, then the back one, so point i is base + i in front and base + n +
        // i behind.
        for (const double z : {depth / 2, -depth / 2})
            for (const QPointF& p : outline)
                out << "v " << p.x() / fine << ' ' << p.y() / fine << ' ' << z << "\n";
        for (const auto& t : triangulate(outline)) {
            out << "f " << base + t[0] << ' ' << base + t[1] << ' ' << base + t[2] << "\n";
            // The last two corners are swapped so that the back cap faces away from the front.
            out << "f " << base + n + t[0] << ' ' << base + n + t[2] << ' ' << base + n + t[1]
                << "\n";
        }
        for (int i = 0; i < n; ++i) {
            // The last side wraps round to point 0. Front, back, next back, next front makes the
            // quad face outwards.
            const int j = (i + 1) % n;
            out << "f " << base + i << ' ' << base + n + i << ' ' << base + n + j << ' ' << base + j
                << "\n";
        }
        base += 2 * n;
    }
    return 0;
}
