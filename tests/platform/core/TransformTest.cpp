#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace bramble::testing {
namespace {

// The matrices as the full 4×4 products make them.
glm::mat4 fullProduct(const SceneObject& o) {
    glm::mat4 local = glm::translate(glm::mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
                      glm::scale(glm::mat4(1), o.localScale());
    return o.parent() ? fullProduct(*o.parent()) * local : local;
}

// The world matrix is built column by column for speed; runs must repeat exactly, so it has to
// give the very floats the full products give, over deep chains, zeros, mirrored and flat scales.
TEST(Transform, WorldMatricesEqualTheFullProductsExactly) {
    HeadlessWorld w;
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> any(-40, 40), factor(-1.5f, 1.5f);
    std::uniform_int_distribution<int> pick(0, 5);
    auto value = [&] {
        const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f};
        int k = pick(rng);
        return k < 5 ? special[k] : any(rng);
    };
    auto vec = [&] { return glm::vec3(value(), value(), value()); };
    // Scales stay small: deep chains of large ones would overflow, and inf × 0 is no number.
    auto scale = [&] {
        return pick(rng) < 2 ? glm::vec3(value() < 0 ? -1.0f : 1.0f, 0, 1)
                             : glm::vec3(factor(rng), factor(rng), factor(rng));
    };
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 400; ++i) {
        // A chain now and then, else a child of any earlier object or a root.
        SceneObject* parent = objects.empty() || i % 7 == 0 ? nullptr
                              : i % 3 == 0                  ? objects.back()
                                                            : objects[size_t(rng() % objects.size())];
        SceneObject* o = w.object("O", parent);
        o->setLocalPosition(vec());
        glm::vec3 axis = vec();
        if (glm::dot(axis, axis) > 0) o->setLocalRotation(glm::angleAxis(any(rng), glm::normalize(axis)));
        o->setLocalScale(scale());
        objects.push_back(o);
    }
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (SceneObject* o : objects) {
            glm::mat4 want = fullProduct(*o);
            const glm::mat4& got = o->localToWorld();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ASSERT_EQ(got[c][r], want[c][r]) << "column " << c << " row " << r;
        }
    };
    check("first read");
    // Moving objects part way down the chains leaves some children cached and some not.
    for (size_t i = 0; i < objects.size(); i += 5)
        objects[i]->setLocalPosition(vec());
    for (size_t i = 0; i < objects.size(); i += 10)
        (void)objects[i]->localToWorld();
    for (size_t i = 2; i < objects.size(); i += 9)
        objects[i]->setLocalScale(scale());
    check("after moves");
}

} // namespace
} // namespace bramble::testing
