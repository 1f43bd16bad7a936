/*
 * Checks that tags made from equal text are equal, that case matters and that a default tag reads
 * as "Untagged", then that a game object takes and compares tags given either as text or as a Tag.
 */
#include "platform/core/tag.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

TEST(TagTest, OneNameIsOneTagAndKeepsItsText) {
  // The second text is put together at run time, so equality cannot come from both sides sharing
  // one literal.
  EXPECT_EQ(Tag("Hot"), Tag(std::string("Ho") + "t"));
  EXPECT_FALSE(Tag("Hot") == Tag("hot"));
  EXPECT_FALSE(Tag("Hot") == Tag());
  EXPECT_EQ(Tag("Untagged"), Tag());
  EXPECT_EQ(Tag("Hot").name(), "Hot");
  EXPECT_EQ(Tag().name(), "Untagged");
}

class TaggedObjectTest : public testing::EngineTest {};

TEST_F(TaggedObjectTest, TextAndInternedTagsAgree) {
  GameObject* go = GameObject::Create("Drop");
  EXPECT_EQ(go->tag(), "Untagged");
  go->SetTag("DynamicParticle");
  EXPECT_TRUE(go->CompareTag(Tag("DynamicParticle")));
  EXPECT_TRUE(go->CompareTag("DynamicParticle"));
  go->SetTag(Tag("InGlassWater"));
  EXPECT_EQ(go->tag(), "InGlassWater");
  EXPECT_FALSE(go->CompareTag(Tag("DynamicParticle")));
  EXPECT_EQ(GameObject::FindWithTag("InGlassWater"), go);
  EXPECT_EQ(GameObject::FindWithTag("DynamicParticle"), nullptr);
}

}  // namespace
}  // namespace pourly
