// A person's card in a started game of the sample chapter when the person worships a deity the
// chapter does not describe: the card leaves the deity out (the fault is logged) instead of
// failing, and a described deity is still named.
#include "GameTestSupport.h"

#include "game/Game.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"

namespace {

class PersonCardDeityTest : public SampleGameTest {};

TEST_F(PersonCardDeityTest, AnUndescribedDeityIsLeftOffTheCard)
{
    Game& game = start(4821);
    Person* person = PlayerClan::playerClan()->leaders().first();
    ASSERT_NE(person, nullptr);
    const int undescribed = 9999;
    ASSERT_EQ(game.chapter().infoForDeity(undescribed), nullptr);
    person->setDeity(undescribed);
    StyledText card;
    EXPECT_NO_THROW(card = person->attributedTextFor(Person::card_Name | Person::card_Deity));
    EXPECT_EQ(card.plainText(), person->name());
    EXPECT_NO_THROW(person->attributedTextFor(0x7F));

    person->setDeity(1);
    EXPECT_EQ(person->attributedTextFor(Person::card_Deity).plainText(), QStringLiteral("Worships: ") + game.nameOfDeity(1));
}

}  // namespace
