/*
 * Walks the art and sound catalogues and checks that each entry can be reached from either side: a
 * picture by its id or its name, a sound recipe at the same index as its catalogue entry.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/art.h"
#include "content/art_catalogue.h"
#include "content/sound_catalogue.h"

using razuzo::content::Art;
using razuzo::content::ArtEntry;
using razuzo::content::kArtCatalogue;

TEST(ArtCatalogue, everyPictureIsFoundByItsOwnNameAndNoNameIsTwice) {
  std::set<std::string> seen;
  for (const ArtEntry& entry : kArtCatalogue) {
    for (int i = 0; i < entry.count; ++i) {
      const std::string name = razuzo::content::sprite(entry.id, i).name;
      EXPECT_TRUE(seen.insert(name).second) << name << " names two pictures";
      const razuzo::content::ArtRef* found = razuzo::content::findArt(name);
      ASSERT_NE(found, nullptr) << name;
      EXPECT_EQ(found->art, entry.id) << name;
      EXPECT_EQ(found->index, i) << name;
    }
  }
  // Only the counts are compared, so a list with one name more or fewer than the set gathered
  // above fails.
  EXPECT_EQ(razuzo::content::allSpriteNames().size(), seen.size());
}

TEST(ArtCatalogue, aPictureByItsIdIsThePictureByItsNameAndAnIndexPastTheKindIsNothing) {
  const auto byId = razuzo::content::drawArt({Art::Chip, 7}, 64, 64);
  const auto byName = razuzo::content::drawArt(razuzo::content::sprite(Art::Chip, 7).name, 64, 64);
  // Both must hold a picture here, because the next line dereferences the two optionals.
  ASSERT_TRUE(byId && byName);
  EXPECT_EQ(byId->pixels, byName->pixels);
  // Valid indices run from 0 to kChipKinds - 1, so the count itself is the first one past the end.
  EXPECT_FALSE(razuzo::content::drawArt({Art::Chip, razuzo::content::kChipKinds}, 64, 64).has_value());
  EXPECT_FALSE(razuzo::content::drawArt({Art::Chip, -1}, 64, 64).has_value());
}

TEST(SoundCatalogue, theRecipesMakeEverySoundOfTheCatalogueInItsOrder) {
  const auto recipes = razuzo::content::soundRecipes();
  ASSERT_EQ(recipes.size(), razuzo::content::kSoundCatalogue.size());
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    EXPECT_EQ(recipes[i].name, razuzo::content::kSoundCatalogue[i].name);
    EXPECT_GT(razuzo::content::kSoundCatalogue[i].seconds, 0.0f);
  }
}
