/*
 * Reads positions and polygons from the text in one pass, then centres and scales them, cuts the
 * polygons into triangles and gives each corner a smoothed normal. Corners are matched by rounded
 * position rather than by index, so faces that meet at a point are smoothed together even if the
 * text lists that point twice. The result is a flat, unindexed vertex list.
 */
#include "graphics/LogoMesh.h"

#include <QFile>
#include <QRegularExpression>
#include <QVector3D>
#include <array>
#include <cmath>
#include <map>

namespace {

struct Triangle {
    std::array<QVector3D, 3> p;
    QVector3D n;
};

using Key = std::array<int, 3>;

// Rounds to thousandths of a unit after scaling, so 0.9996 and 1.0004 both give 1000 and count as
// one point.
Key keyOf(const QVector3D& p) {
    return {int(std::lround(p.x() * 1000.0f)), int(std::lround(p.y() * 1000.0f)),
            int(std::lround(p.z() * 1000.0f))};
}

std::optional<float> coordinate(const QString& token) {
    bool ok = false;
    const float value = token.toFloat(&ok);
    // toFloat can succeed on text such as "nan", which would spoil the bounds and with them every
    // vertex.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<LogoMesh> LogoMesh::parse(const QByteArray& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    std::vector<QVector3D> positions;
    std::vector<std::vector<int>> polygons;
    for (const QString& line : QString::fromUtf8(text).split(breaks, Qt::SkipEmptyParts)) {
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.size() < 4)
            continue;
        if (tokens[0] == QLatin1String("v")) {
            const auto x = coordinate(tokens[1]), y = coordinate(tokens[2]),
                       z = coordinate(tokens[3]);
            if (x && y && z)
                positions.emplace_back(*x, *y, *z);
        } else if (tokens[0] == QLatin1String("f")) {
            std::vector<int> refs;
            // Takes the number before the first slash and makes it zero-based: "7/2/5" gives 6. A
            // token without a number there is left out of the polygon. Range checks wait until the
            // whole text is read, so a face may come before its vertices.
            for (qsizetype i = 1; i < tokens.size(); ++i) {
                const QStringList parts = tokens[i].split(QLatin1Char('/'), Qt::SkipEmptyParts);
                bool ok = false;
                const int index = parts.isEmpty() ? 0 : parts[0].toInt(&ok, 10);
                if (ok)
                    refs.push_back(index - 1);
            }
            polygons.push_back(std::move(refs));
        }
    }
    if (positions.empty())
        return std::nullopt;

    QVector3D low = positions[0], high = positions[0];
    for (const QVector3D& p : positions)
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    const QVector3D extent = high - low, centre = (low + high) / 2;
    // The 0.001 floor avoids dividing by zero when all positions coincide. An extent of 2 × 4 × 1
    // gives a scale of 7.
    const float scale = 28.0f / std::max({extent.x(), extent.y(), extent.z(), 0.001f});

    std::vector<Triangle> triangles;
    const int count = int(positions.size());
    for (const auto& refs : polygons) {
        // One index out of range drops the whole polygon; an index of 0 in the text arrives here
        // as -1.
        if (refs.size() < 3 ||
            std::any_of(refs.begin(), refs.end(), [count](int r) { return r < 0 || r >= count; }))
            continue;
        // Fans out from the first corner: a quad 0 1 2 3 becomes 0 1 2 and 0 2 3, which keeps the
        // winding.
        for (std::size_t i = 1; i + 1 < refs.size(); ++i) {
            Triangle t;
            const int corners[3] = {refs[0], refs[i], refs[i + 1]};
            for (int c = 0; c < 3; ++c)
                t.p[std::size_t(c)] = (positions[std::size_t(corners[c])] - centre) * scale;
            const QVector3D cross = QVector3D::crossProduct(t.p[1] - t.p[0], t.p[2] - t.p[0]);
            t.n = cross.length() > 0 ? cross.normalized() : QVector3D(0, 0, 1);
            triangles.push_back(t);
        }
    }

    std::map<Key, std::vector<std::size_t>> sharing;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        for (const QVector3D& p : triangles[i].p)
            sharing[keyOf(p)].push_back(i);

    LogoMesh mesh;
    mesh.vertices.reserve(triangles.size() * 18);
    constexpr float crease = 0.34202015f; // cos 70°
    for (const Triangle& t : triangles)
        for (const QVector3D& p : t.p) {
            // Sums the normals of the faces at this point that lie within the crease angle of this
            // triangle's own. At a cube's corner the other faces give a dot product of 0, so each
            // face stays flat; faces 45° apart give 0.71 and blend.
            QVector3D sum;
            for (const std::size_t j : sharing[keyOf(p)])
                if (QVector3D::dotProduct(triangles[j].n, t.n) >= crease)
                    sum += triangles[j].n;
            const QVector3D n = sum.length() > 0 ? sum.normalized() : t.n;
            mesh.vertices.insert(mesh.vertices.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z()});
        }
    // The extent was measured before scaling, so it is scaled here; 4 high at scale 7 gives 14.
    mesh.halfHeight = extent.y() * scale / 2;
    mesh.sweepRadius = std::hypot(extent.x() * scale / 2, extent.z() * scale / 2);
    return mesh;
}

std::optional<LogoMesh> LogoMesh::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}
