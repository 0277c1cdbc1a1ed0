/*
 * Checks the reading of a text mesh into a plain list of triangles. Parsing drops bad lines,
 * splits polygons into triangles, centres and scales the positions, and gives each corner a
 * normal. The helpers turn the flat vertex array back into positions, normals and file numbers, so
 * that expected results can be written as in the mesh text. The last test loads the mesh the
 * program carries as a resource.
 */
#include "graphics/LogoMesh.h"

#include <QVector3D>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QVector3D position(const LogoMesh& mesh, int vertex) {
    // A vertex takes six floats, the position and then the normal. Vertices are not shared:
    // triangle t owns vertices 3t to 3t + 2.
    const float* v = &mesh.vertices[std::size_t(vertex) * 6];
    return {v[0], v[1], v[2]};
}

QVector3D normal(const LogoMesh& mesh, int vertex) {
    const float* v = &mesh.vertices[std::size_t(vertex) * 6];
    return {v[3], v[4], v[5]};
}

// Four corners of a 2 × 2 square, centred, so positions scale by 14 and keep their place.
const char* square = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n";

// The file's vertex numbers (1-based) of each drawn triangle of a square mesh.
std::vector<std::array<int, 3>> triangles(const LogoMesh& mesh) {
    const QVector3D corners[4] = {{-14, -14, 0}, {14, -14, 0}, {14, 14, 0}, {-14, 14, 0}};
    std::vector<std::array<int, 3>> out;
    for (int t = 0; t < mesh.vertexCount() / 3; ++t) {
        // A corner that matches no expected position keeps the number 0, which no vertex in the
        // file has, so a misplaced vertex fails the comparison.
        std::array<int, 3> ids{};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 4; ++i)
                if ((position(mesh, t * 3 + c) - corners[i]).length() < 1e-4)
                    ids[std::size_t(c)] = i + 1;
        out.push_back(ids);
    }
    return out;
}

} // namespace

TEST(LogoMesh, ReadsTheAcceptedSubset) {
    using T = std::vector<std::array<int, 3>>;
    // A polygon of four corners becomes a fan from its first, and of "1/4/7" the first number
    // alone counts. Too few corners, or a number that is zero, negative or past the last vertex,
    // drops the whole polygon, whereas a word such as "x" is passed over and the other corners
    // still form a triangle.
    const struct {
        const char* polygons;
        T triangles;
    } table[] = {
        {"f 1 2 3 4\n", T{{1, 2, 3}, {1, 3, 4}}},
        {"f 1/4/7 2//8 3/5\n", T{{1, 2, 3}}},
        {"f 1 2\n", T{}},
        {"f 0 1 2\n", T{}},
        {"f 1 -2 3\n", T{}},
        {"f 1 2 5\n", T{}},
        {"f 1 x 2 3\n", T{{1, 2, 3}}},
        {"f  1   2  3\n# a comment\nvn 0 0 1\nvt 0 0\ng group\nf\t1\t2\t3\n", T{{1, 2, 3}}},
    };
    for (const auto& c : table) {
        const auto mesh = LogoMesh::parse(QByteArray(square) + c.polygons);
        ASSERT_TRUE(mesh) << c.polygons;
        EXPECT_EQ(triangles(*mesh), c.triangles) << c.polygons;
    }

    // A bad vertex line takes no number: "2" is the next good line.
    const auto skipped = LogoMesh::parse("v -1 -1 0\nv 1 1\nv 1 word 0\nv 1 inf 0\nv 1 -1 0\r\nv 1 "
                                         "1 0\rv -1 1 0 extra\nf 1 2 3 4\n");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(triangles(*skipped), (T{{1, 2, 3}, {1, 3, 4}}));
    EXPECT_FLOAT_EQ(skipped->halfHeight, 14);
    // The sweep is measured from the vertical axis, √(x² + z²) = 14 here; from the centre a corner
    // would be 19.8 away.
    EXPECT_FLOAT_EQ(skipped->sweepRadius, 14);

    EXPECT_FALSE(LogoMesh::parse("f 1 2 3\n# nothing else\n")) << "no positions";
    const auto unused = LogoMesh::parse(square);
    ASSERT_TRUE(unused);
    EXPECT_EQ(unused->vertexCount(), 0) << "positions but no polygon: nothing to draw";
    EXPECT_FALSE(LogoMesh::load("/nonexistent/logo.obj"));
}

// Two triangles on a shared edge along x, their other corners folded up by `fold` degrees.
TEST(LogoMesh, SmoothsAcrossGentleEdgesOnly) {
    // The fold is also the angle between the two flat normals. At 30° the averaged normal leans
    // 15° from each, and cos 15° = 0.966 is below 0.99; at 100° each side keeps its own.
    for (const double fold : {30.0, 100.0}) {
        const double a = fold * M_PI / 180;
        const QByteArray text = QString("v 0 0 0\nv 1 0 0\nv 0.5 -1 0\nv 0.5 %1 %2\n"
                                        "f 1 2 3\nf 2 1 4\n")
                                    .arg(std::cos(a))
                                    .arg(std::sin(a))
                                    .toUtf8();
        const auto mesh = LogoMesh::parse(text);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->vertexCount(), 6);
        // The first triangle's corner on the shared edge, and its lone corner.
        const QVector3D shared = normal(*mesh, 0), lone = normal(*mesh, 2);
        EXPECT_NEAR(lone.length(), 1, 1e-5);
        if (fold < 70) {
            EXPECT_LT(QVector3D::dotProduct(shared, lone), 0.99) << "averaged along the edge";
            // The second triangle lists file vertices 2, 1, 4, so mesh vertex 4 is file vertex 1,
            // the same point as mesh vertex 0.
            EXPECT_NEAR(QVector3D::dotProduct(shared, normal(*mesh, 4)), 1, 1e-5)
                << "both sides agree";
        } else {
            EXPECT_NEAR(QVector3D::dotProduct(shared, lone), 1, 1e-5) << "a crease stays sharp";
        }
    }
}

TEST(LogoMesh, TheShippedMeshLoads) {
    const auto mesh = LogoMesh::load(QStringLiteral(":/logo/logo.obj"));
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->vertexCount(), 300);
    EXPECT_EQ(mesh->vertexCount() % 3, 0);
    float longest = 0;
    for (int i = 0; i < mesh->vertexCount(); ++i)
        for (int c = 0; c < 3; ++c)
            longest = std::max(longest, std::abs(position(*mesh, i)[c]));
    // Centred on its longest side of 28, the mesh reaches 14 from the origin along that axis and
    // no further along the others.
    EXPECT_NEAR(longest, 14, 0.01) << "centred, its longest side 28";
}
