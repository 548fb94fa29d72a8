/*
 * Checks when a material counts as translucent and which render queue follows from that, then how
 * a renderer swaps a shared material for a private copy. The copy is made on the first request and
 * kept until a shared material is set again, so edits through one renderer do not reach another
 * that uses the same material.
 */
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

TEST(MaterialTest, TranslucencyAndDefaultQueues) {
    struct Case {
        ShadingKind shading;
        float alpha;
        bool translucent;
    };
    const Case cases[] = {
        {ShadingKind::Lit, 1.0f, false},        {ShadingKind::Unlit, 1.0f, false},
        {ShadingKind::Lit, 0.5f, true},         {ShadingKind::Unlit, 0.99f, true},
        {ShadingKind::Translucent, 1.0f, true}, {ShadingKind::Water, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shading) * 10 + static_cast<int>(c.alpha * 100));
        Material material("m", {1, 1, 1, c.alpha}, c.shading);
        // Either an alpha below 1 or the Translucent or Water shading is enough, so the last two
        // cases are translucent with alpha 1.
        EXPECT_EQ(material.IsTranslucent(), c.translucent);
        EXPECT_EQ(material.RenderQueue(),
                  c.translucent ? Material::TRANSLUCENT_QUEUE : Material::OPAQUE_QUEUE);
        // A queue set by hand overrides the one derived from translucency.
        material.renderQueue = 2450;
        EXPECT_EQ(material.RenderQueue(), 2450);
    }
}

class MaterialInstanceTest : public Testing::RuntimeTest {};

TEST_F(MaterialInstanceTest, InstanceIsClonedOnceAndLeavesTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>("Glass", glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    auto mesh = MeshFactory::Box({1, 1, 1});
    auto* a = Make("A")->AddComponent<MeshRenderer>(mesh, shared);
    auto* b = Make("B")->AddComponent<MeshRenderer>(mesh, shared);

    // Refers to the renderer's own copy, and is not used again after SetMaterial below drops that
    // copy.
    Material& tint = a->MaterialInstance();
    tint.color = {1, 0, 0, 1};
    EXPECT_EQ(&a->MaterialInstance(), &tint);  // the same copy every time
    EXPECT_TRUE(a->HasMaterialInstance());
    EXPECT_EQ(a->GetMaterial().get(), &tint);
    EXPECT_EQ(tint.name, "Glass");
    EXPECT_EQ(shared->color, glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    EXPECT_EQ(b->GetMaterial(), shared);
    EXPECT_FALSE(b->HasMaterialInstance());

    // Putting a shared material back drops the private copy; the next instance copies anew.
    a->SetMaterial(shared);
    EXPECT_FALSE(a->HasMaterialInstance());
    EXPECT_EQ(a->GetMaterial(), shared);
    // The new copy is taken from the shared material, so the red set through tint is gone.
    EXPECT_EQ(a->MaterialInstance().color, shared->color);
    EXPECT_NE(a->GetMaterial(), shared);

    auto* bare = Make("C")->AddComponent<MeshRenderer>();
    bare->MaterialInstance().color.a = 0.5f;  // no material yet: a default one is made
    EXPECT_TRUE(bare->GetMaterial()->IsTranslucent());
}
