/*
 * Generates the built-in shapes in code and hands out one shared instance per shape and set of
 * arguments. A public call goes to cached(), which runs the generator on the first request. Round
 * shapes and the prism come from lathe(), the leaf and petal from blade(), and the boxes, plane
 * and quad from builders of their own. Because the meshes are shared, an edit to one shows
 * wherever it is used.
 */
#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <functional>
#include <map>
#include <mutex>

namespace bramble {

namespace {

// Turns a profile (radius, height) from top to bottom around the Y axis into a closed solid.
MeshRef lathe(const char* name, const std::vector<glm::vec2>& profile, int segments) {
    // Each band between two profile points becomes one quad per segment. Where a radius is exactly
    // 0 two corners coincide, and addQuad keeps just the triangle that has an area.
    auto m = std::make_shared<Mesh>();
    m->name = name;
    auto at = [&](size_t p, int s) {
        // The modulo sends s == segments back to angle 0, so the last side meets the first at
        // identical coordinates.
        float a = glm::two_pi<float>() * float(s % segments) / float(segments);
        return glm::vec3(std::cos(a) * profile[p].x, profile[p].y, std::sin(a) * profile[p].x);
    };
    for (size_t p = 0; p + 1 < profile.size(); ++p)
        for (int s = 0; s < segments; ++s) {
            glm::vec3 a = at(p, s), b = at(p, s + 1), c = at(p + 1, s + 1), d = at(p + 1, s);
            glm::vec3 mid = (a + b + c + d) * 0.25f;
            // Sides face away from the axis; flat caps face up or down.
            bool flat = std::fabs(profile[p].y - profile[p + 1].y) < 1e-6f;
            // A flat cap takes its direction from the sign of its height, so a profile needs its
            // top cap above y = 0 and its bottom cap below.
            glm::vec3 out = flat ? glm::vec3(0, mid.y, 0) : glm::vec3(mid.x, 0, mid.z);
            m->addQuad(a, b, c, d, out);
        }
    m->recalculateBounds();
    return m;
}

std::vector<glm::vec2> roundProfile(float radius, float halfStraight, int rings) {
    std::vector<glm::vec2> p;
    // Each cap has `rings` bands, so `rings` must be at least 1 for the division. Radius 0.5,
    // halfStraight 0 and 2 rings give about (0, 0.5), (0.35, 0.35), (0.5, 0), (0.35, -0.35), (0,
    // -0.5).
    for (int i = 0; i <= rings; ++i) { // top cap, pole to equator
        float a = glm::half_pi<float>() * float(i) / float(rings);
        p.push_back({std::sin(a) * radius, halfStraight + std::cos(a) * radius});
    }
    for (int i = 0; i <= rings; ++i) { // bottom cap, equator to pole
        float a = glm::half_pi<float>() * float(i) / float(rings);
        glm::vec2 q{std::cos(a) * radius, -halfStraight - std::sin(a) * radius};
        if (i == 0 && halfStraight <= 0) continue; // a sphere has one equator
        p.push_back(q);
    }
    return p;
}

// A blade along +Z from the origin: `halfWidth` at each station, edges lifted by `lift`, the whole
// blade bent up by `bend` at its tip. Both faces are built so that it reads from either side.
MeshRef blade(const char* name, const std::vector<float>& halfWidth, float lift, float bend) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    size_t n = halfWidth.size();
    auto station = [&](size_t i, float side) {
        // Needs at least two stations; they are spread evenly from z = 0 to 1.
        float z = float(i) / float(n - 1);
        float y = bend * z * z;
        // Side 0 is the midrib. At the leaf's third station z is 0.4 and the half-width 0.24: the
        // midrib lies at 0.12 * 0.16 = 0.019, and the edge 0.12 * 0.24 * 4 = 0.115 above it.
        return glm::vec3(side * halfWidth[i], y + (side != 0 ? lift * halfWidth[i] * 4 : 0), z);
    };
    for (int face = 0; face < 2; ++face) {
        glm::vec3 up = face == 0 ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
        for (size_t i = 0; i + 1 < n; ++i)
            for (float side : {-1.0f, 1.0f}) {
                glm::vec3 a = station(i, 0), b = station(i + 1, 0), c = station(i + 1, side),
                          d = station(i, side);
                // Where the width is 0 the edge falls on the midrib and leaves a triangle: a and d
                // meet at the stem, b and c at the tip.
                if (halfWidth[i] <= 0)
                    m->addTriangle(a, b, c, up);
                else if (halfWidth[i + 1] <= 0)
                    m->addTriangle(a, b, d, up);
                else
                    m->addQuad(a, b, c, d, up);
            }
    }
    m->recalculateBounds();
    return m;
}

MeshRef buildBox() {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0), u(0), v(0);
            n[axis] = s;
            // u and v are the two axes after n in cyclic order, so the four corners run around the
            // face for each axis; addQuad then turns it to face along n.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            glm::vec3 c = n * 0.5f;
            m->addQuad(c - (u + v) * 0.5f, c + (u - v) * 0.5f, c + (u + v) * 0.5f, c + (v - u) * 0.5f, n);
        }
    m->recalculateBounds();
    return m;
}

MeshRef buildPlane(int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    float step = 10.0f / float(cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            float x = -5 + float(i) * step, z = -5 + float(j) * step;
            glm::vec3 a(x, 0, z), b(x + step, 0, z), c(x + step, 0, z + step), d(x, 0, z + step);
            // The texture spans the whole plane, not each cell as addQuad would have it: x = -5
            // gives u = 0 and x = 5 gives u = 1.
            m->addTriangle(a, b, c, {0, 1, 0}, {a.x / 10 + 0.5f, a.z / 10 + 0.5f},
                           {b.x / 10 + 0.5f, b.z / 10 + 0.5f}, {c.x / 10 + 0.5f, c.z / 10 + 0.5f});
            m->addTriangle(a, c, d, {0, 1, 0}, {a.x / 10 + 0.5f, a.z / 10 + 0.5f},
                           {c.x / 10 + 0.5f, c.z / 10 + 0.5f}, {d.x / 10 + 0.5f, d.z / 10 + 0.5f});
        }
    m->recalculateBounds();
    return m;
}

MeshRef buildQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    glm::vec3 a(-0.5f, -0.5f, 0), b(0.5f, -0.5f, 0), c(0.5f, 0.5f, 0), d(-0.5f, 0.5f, 0);
    m->addTriangle(a, b, c, {0, 0, -1}, {0, 0}, {1, 0}, {1, 1});
    m->addTriangle(a, c, d, {0, 0, -1}, {0, 0}, {1, 1}, {0, 1});
    m->recalculateBounds();
    return m;
}

MeshRef buildGrowBox() {
    // Starts from a box of its own: changing Meshes::box() would alter the shared mesh, and
    // calling it from inside cached() would lock the same mutex twice.
    MeshRef m = buildBox();
    m->name = "GrowBox";
    for (auto& v : m->vertices)
        v.uv = {(v.position.z + 0.5f) * 0.5f, 0.5f};
    return m;
}

MeshRef buildPrism(int sides) {
    // A unit segment along Z: the lathe builds along Y, so turn it over.
    MeshRef m = lathe("Prism", {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}}, sides);
    for (auto& v : m->vertices) {
        // A quarter turn about X, applied to the normals too. Merely swapping y and z would mirror
        // the mesh and reverse its winding.
        v.position = {v.position.x, -v.position.z, v.position.y};
        v.normal = {v.normal.x, -v.normal.z, v.normal.y};
    }
    m->recalculateBounds();
    return m;
}

struct Entry {
    const char* name;
    std::function<MeshRef()> build;
};

const std::vector<Entry>& builders() {
    // The lambdas supply the default arguments, so "Sphere" means sphere(12, 8).
    static const std::vector<Entry> list = {
        {"Box", [] { return Meshes::box(); }},         {"Sphere", [] { return Meshes::sphere(); }},
        {"Capsule", [] { return Meshes::capsule(); }}, {"Cylinder", [] { return Meshes::cylinder(); }},
        {"Cone", [] { return Meshes::cone(); }},       {"Plane", [] { return Meshes::plane(); }},
        {"Quad", [] { return Meshes::quad(); }},       {"Leaf", [] { return Meshes::leaf(); }},
        {"Petal", [] { return Meshes::petal(); }},     {"Prism", [] { return Meshes::prism(); }},
        {"GrowBox", [] { return Meshes::growBox(); }},
    };
    return list;
}

// Each built-in shape is made once per process and shared.
MeshRef cached(const std::string& key, const std::function<MeshRef()>& build) {
    static std::mutex lock;
    static std::map<std::string, MeshRef> cache;
    // The lock is held while building, so a builder must not call cached() again. Keys hold the
    // arguments as given: prism(2) and prism(3) have the same shape but are two meshes.
    std::lock_guard g(lock);
    auto& slot = cache[key];
    if (!slot) slot = build();
    return slot;
}

} // namespace

MeshRef Meshes::byName(std::string_view name) {
    for (auto& e : builders())
        if (name == e.name) return e.build();
    return nullptr;
}

std::vector<std::string> Meshes::names() {
    std::vector<std::string> out;
    for (auto& e : builders())
        out.push_back(e.name);
    return out;
}

MeshRef Meshes::box() {
    return cached("Box", buildBox);
}
MeshRef Meshes::sphere(int segments, int rings) {
    return cached("Sphere/" + std::to_string(segments) + "/" + std::to_string(rings), [=] {
        // `rings` counts bands from pole to pole, while roundProfile takes them per cap: 8 become
        // 4, 7 become 3, and at least 1 remains.
        return lathe("Sphere", roundProfile(0.5f, 0, rings / 2 < 1 ? 1 : rings / 2), segments);
    });
}
MeshRef Meshes::capsule(int segments, int rings) {
    return cached("Capsule/" + std::to_string(segments) + "/" + std::to_string(rings), [=] {
        return lathe("Capsule", roundProfile(0.5f, 0.5f, rings < 1 ? 1 : rings), segments);
    });
}
MeshRef Meshes::cylinder(int segments) {
    return cached("Cylinder/" + std::to_string(segments), [=] {
        return lathe("Cylinder", {{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, segments);
    });
}
MeshRef Meshes::cone(int segments) {
    return cached("Cone/" + std::to_string(segments), [=] {
        return lathe("Cone", {{0, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}}, segments);
    });
}
MeshRef Meshes::plane(int cells) {
    return cached("Plane/" + std::to_string(cells), [=] { return buildPlane(cells < 1 ? 1 : cells); });
}
MeshRef Meshes::quad() {
    return cached("Quad", buildQuad);
}
MeshRef Meshes::leaf() {
    return cached("Leaf", [] { return blade("Leaf", {0, 0.16f, 0.24f, 0.22f, 0.14f, 0}, 0.12f, 0.12f); });
}
MeshRef Meshes::petal() {
    return cached("Petal", [] { return blade("Petal", {0, 0.14f, 0.24f, 0.28f, 0.22f, 0}, 0.2f, 0.35f); });
}
MeshRef Meshes::prism(int sides) {
    return cached("Prism/" + std::to_string(sides), [=] { return buildPrism(sides < 3 ? 3 : sides); });
}
MeshRef Meshes::growBox() {
    return cached("GrowBox", buildGrowBox);
}

} // namespace bramble
