#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The spinning logo's mesh, read from a Wavefront OBJ text: vertex positions ("v x y z") and
// polygons ("f a b c ..."; texture and normal indices after a slash are ignored), everything else
// skipped. The mesh is centred on the origin with its longest side 28 units, polygons are
// fanned into triangles, and normals are smoothed across edges whose faces meet at less than
// 70 degrees, so creases stay sharp.
struct LogoMesh {
    // Six floats a vertex (position, normal), three vertices a triangle.
    std::vector<float> vertices;
    float halfHeight = 1;  // half the mesh's height after scaling
    float sweepRadius = 1; // radius of the circle its bounding box sweeps as it turns

    int vertexCount() const { return int(vertices.size() / 6); }

    // None when the text has no vertex positions. A coordinate that is not a finite number
    // makes its line no vertex.
    static std::optional<LogoMesh> parse(const QByteArray& text);
    // The mesh of a file or resource; none when it cannot be read.
    static std::optional<LogoMesh> load(const QString& path);
};
