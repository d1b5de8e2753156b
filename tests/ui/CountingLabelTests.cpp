// Numbers that count on screen, on a clock the test moves: StandardLabel's counts and their
// truncation, an interrupted count, CombatValue's longer count with the suffix in the value
// colour and the colour kept after the count, QuantityLabel's caption and spoken form, and the
// plain number setters and pronunciation fixes of any label.
#include "UiHarness.h"

#include "game/Game.h"
#include "ui/toolkit/CombatValue.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/StandardLabel.h"

namespace {

class CountingLabelTest : public UiTest {
protected:
    FakeClock clock;
};

TEST_F(CountingLabelTest, StandardLabelCountsTowardsTheNewValue)
{
    StandardLabel label;
    label.setToInt32(10, QString(), false);
    EXPECT_EQ(label.text(), QStringLiteral("10"));
    EXPECT_FALSE(label.counting().isCounting());

    label.setToInt32(20, QStringLiteral("%"), true);
    EXPECT_TRUE(label.counting().isCounting());
    EXPECT_EQ(label.text(), QStringLiteral("10"));  // the text changes on the first tick
    clock.advance(0.1);
    EXPECT_EQ(label.text(), QStringLiteral("15%"));
    clock.advance(0.1);
    EXPECT_EQ(label.text(), QStringLiteral("20%"));
    EXPECT_FALSE(label.counting().isCounting());
    EXPECT_EQ(clock.liveLinks(), 0);
    EXPECT_EQ(label.counting().startingValue, 20);

    // Downwards, to the end.
    label.setToInt32(0, QString(), true);
    clock.advance(0.15);
    EXPECT_EQ(label.text(), QStringLiteral("5"));
    clock.advance(0.06);
    EXPECT_EQ(label.text(), QStringLiteral("0"));
    EXPECT_FALSE(label.counting().isCounting());
}

TEST_F(CountingLabelTest, CountsTruncateTowardsZeroAndRestartFromTheirStart)
{
    StandardLabel label;
    label.setToInt32(10, QString(), false);
    label.setToInt32(0, QString(), true);
    clock.advance(0.15);
    EXPECT_EQ(label.text(), QStringLiteral("2"));  // 10 - 7.5 = 2.5, truncated

    // Interrupted: the new count starts again from 10, not from the 2 on screen.
    label.setToInt32(30, QString(), true);
    EXPECT_EQ(clock.liveLinks(), 1);
    clock.advance(0.1);
    EXPECT_EQ(label.text(), QStringLiteral("20"));

    // Set to its starting value with animation: at once, no timer.
    StandardLabel still;
    still.setToInt32(7, QString(), false);
    still.setToInt32(7, QStringLiteral(" goods"), true);
    EXPECT_FALSE(still.counting().isCounting());
    EXPECT_EQ(still.text(), QStringLiteral("7 goods"));
}

TEST_F(CountingLabelTest, TheCountFollowsTheDurationSetting)
{
    setDurationDivisor(5);  // twice as long
    StandardLabel label;
    label.setToInt32(0, QString(), false);
    label.setToInt32(100, QString(), true);
    clock.advance(0.2);
    EXPECT_EQ(label.text(), QStringLiteral("50"));
    clock.advance(0.2);
    EXPECT_EQ(label.text(), QStringLiteral("100"));
}

TEST_F(CountingLabelTest, CombatValueColoursTheNumberAndNotTheSuffix)
{
    CombatValue value;
    value.setFighterType(QStringLiteral("warriors"));
    value.setToInt32(100, QStringLiteral(" + R"), false);
    EXPECT_EQ(value.text(), QStringLiteral("100 + R"));
    ASSERT_TRUE(value.attributedText().has_value());
    EXPECT_EQ(value.attributedText()->attributesAt(0).color, GameUI::valueColor());
    EXPECT_EQ(value.accessibleName(), QStringLiteral("100 + R warriors"));

    value.setToInt32(160, QStringLiteral(" + R"), true);
    // Three standard durations: 0.6 s. Redrawn at once, in the gain colour.
    EXPECT_EQ(value.text(), QStringLiteral("100 + R"));
    EXPECT_EQ(value.attributedText()->attributesAt(0).color, GameUI::deltaPlusColor());
    clock.advance(0.301);
    EXPECT_EQ(value.text(), QStringLiteral("130 + R"));
    const AttributedString shown = *value.attributedText();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown.attributesAt(i).color, GameUI::deltaPlusColor()) << i;
    // From the blank before "+" on: the value colour alone, in the label's own font.
    for (int i = 3; i < shown.length(); ++i) {
        EXPECT_EQ(shown.attributesAt(i).color, GameUI::valueColor()) << i;
        EXPECT_FALSE(shown.attributesAt(i).font.has_value()) << i;
    }
    clock.advance(0.3);
    EXPECT_EQ(value.text(), QStringLiteral("160 + R"));
    EXPECT_FALSE(value.counting().isCounting());
    // The gain colour stays one standard duration after the count, then the value colour.
    EXPECT_EQ(value.attributedText()->attributesAt(0).color, GameUI::deltaPlusColor());
    EXPECT_EQ(clock.pendingBlocks(), 1);
    clock.advance(0.2);
    EXPECT_EQ(value.attributedText()->attributesAt(0).color, GameUI::valueColor());
    EXPECT_EQ(value.accessibleName(), QStringLiteral("160 + R warriors"));

    // Without a "+" the whole label takes the colour; a fall shows in the loss colour.
    value.setToInt32(120, QString(), true);
    EXPECT_EQ(value.textColor(), GameUI::deltaMinusColor());
    EXPECT_FALSE(value.attributedText().has_value());
}

TEST_F(CountingLabelTest, ARedrawAfterTheLabelIsGoneIsDropped)
{
    auto value = std::make_unique<CombatValue>();
    value->setToInt32(0, QString(), false);
    value->setToInt32(3, QString(), true);
    clock.advance(0.61);
    EXPECT_EQ(clock.pendingBlocks(), 1);
    value.reset();
    clock.advance(0.2);  // must not touch the deleted label
    EXPECT_EQ(clock.pendingBlocks(), 0);
}

TEST_F(CountingLabelTest, QuantityLabelKeepsItsCaption)
{
    QuantityLabel goods;
    goods.setText(QStringLiteral("Goods 5"));
    goods.setToInt32(5);
    EXPECT_EQ(goods.text(), QStringLiteral("Goods 5"));
    goods.setToInt32(9, true);
    EXPECT_EQ(goods.text(), QStringLiteral("Goods 5"));
    const AttributedString& first = goods.attributedText();
    EXPECT_EQ(first.attributesAt(0).color, GameUI::labelColor());
    EXPECT_NEAR(FontBook::pointsOf(*first.attributesAt(0).font), 17, 1e-6);
    EXPECT_EQ(first.attributesAt(6).color, GameUI::deltaPlusColor());
    EXPECT_NEAR(FontBook::pointsOf(*first.attributesAt(6).font), 19, 1e-6);
    clock.advance(0.4);  // twice the standard duration
    EXPECT_EQ(goods.text(), QStringLiteral("Goods 9"));
    EXPECT_EQ(goods.attributedText().attributesAt(6).color, GameUI::deltaPlusColor());
    clock.advance(0.2);
    EXPECT_EQ(goods.attributedText().attributesAt(6).color, GameUI::valueColor());

    // To its destination, or without animation: at once, no colour.
    goods.setToInt32(9, true);
    EXPECT_FALSE(goods.counting().isCounting());
    goods.setToInt32(2, false);
    EXPECT_EQ(goods.text(), QStringLiteral("Goods 2"));
    EXPECT_EQ(goods.attributedText().attributesAt(6).color, GameUI::valueColor());
    // The sizes are fixed, whatever the layout.
    useLayout(DeviceLayout::Phone);
    goods.setToInt32(3);
    EXPECT_NEAR(FontBook::pointsOf(*goods.attributedText().attributesAt(6).font), 19, 1e-6);
}

// On a dark ground the label takes its own colours: the resting one, then the gain or the loss
// one while it counts, and the resting one again after.
TEST_F(CountingLabelTest, QuantityLabelDrawsInTheColoursItIsGiven)
{
    const QColor resting(0xF3, 0xE6, 0xC4), gain(0xB8, 0xF0, 0xA0), loss(0xFF, 0xB0, 0x9A);
    QuantityLabel herds;
    herds.setNoCaption(true);
    herds.setValueColors(resting, gain, loss);
    herds.setToInt32(5);
    EXPECT_EQ(herds.attributedText().attributesAt(0).color, resting);
    const struct {
        int to;
        QColor counting;
    } steps[] = {{9, gain}, {2, loss}};
    for (const auto& step : steps) {
        herds.setToInt32(step.to, true);
        clock.advance(0.2);
        EXPECT_EQ(herds.attributedText().attributesAt(0).color, step.counting) << step.to;
        for (int frame = 0; frame < 10; ++frame) clock.advance(0.1);
        EXPECT_EQ(herds.currentValue(), step.to);
        EXPECT_EQ(herds.attributedText().attributesAt(0).color, resting) << step.to;
    }
}

TEST_F(CountingLabelTest, QuantityLabelWithoutCaptionIsReadWithItsPrefix)
{
    QuantityLabel herds;
    herds.setNoCaption(true);
    herds.setAccessibilityPrefix(QStringLiteral("Herds"));
    herds.setText(QStringLiteral("Herds 3"));
    herds.setToInt32(12);
    EXPECT_EQ(herds.text(), QStringLiteral("12"));
    EXPECT_EQ(herds.accessibleName(), QStringLiteral("Herds 12"));
    herds.setToInt32(20, true);
    EXPECT_EQ(herds.accessibleName(), QStringLiteral("Herds 20"));

    QuantityLabel empty;  // no caption given: the number alone
    empty.setToInt32(4);
    EXPECT_EQ(empty.text(), QStringLiteral("4"));
}

TEST_F(CountingLabelTest, PlainNumberSettersAndSpokenForms)
{
    QLabel label;
    ClanAccessibility::setToInt32IgnoringZero(&label, 0);
    EXPECT_EQ(label.text(), QString());
    ClanAccessibility::setToInt32IgnoringZero(&label, -3);
    EXPECT_EQ(label.text(), QStringLiteral("-3"));
    ClanAccessibility::setToInt32WithAccessibilityPrefix(&label, 40, QStringLiteral("Warriors"));
    EXPECT_EQ(label.text(), QStringLiteral("40"));
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Warriors: 40"));
    ClanAccessibility::setToInt32WithAccessibilitySuffix(&label, 7, QStringLiteral("horses"));
    EXPECT_EQ(label.accessibleName(), QStringLiteral("7 horses"));
    ClanAccessibility::setToInt32(&label, 8);
    EXPECT_EQ(label.text(), QStringLiteral("8"));
    EXPECT_EQ(label.accessibleName(), QStringLiteral("7 horses"));
}

TEST_F(CountingLabelTest, LabelsShowTheGamesVariablesAndTexts)
{
    Game::startUnitTest();
    Game::setVariableToInteger(QStringLiteral("herdsLost"), -12);
    Game::setVariableToString(QStringLiteral("hero"), QStringLiteral("Ulfa"));
    QLabel label;
    ClanAccessibility::setToIntegerVariable(&label, QStringLiteral("herdsLost"));
    EXPECT_EQ(label.text(), QStringLiteral("-12"));
    ClanAccessibility::setToPlaceholderString(&label, QStringLiteral("<hero> leads the raid"));
    EXPECT_EQ(label.text(), QStringLiteral("Ulfa leads the raid"));
    Game::reset();
}

TEST_F(CountingLabelTest, PronunciationFixes)
{
    struct Case {
        const char* text;
        const char* before;  // the accessible name beforehand
        const char* after;
    };
    const Case cases[] = {
        {"Weaponthane", "", "Weapon thane"},
        {"Wpnthane", "", "Weapon thane"},
        {"Spiritquest", "", "Spirit quest"},
        {"Spiritquest\nnow", "", "Spirit quest\n\nnow"},
        {"one\ntwo", "", "one\n\ntwo"},
        {"Ulfa", "Ulfa", "Ulfa"},        // nothing replaced and as long: left alone
        {"Ulfa", "XXXX", "XXXX"},        // as long, even when different
        {"Ulfa", "Ulfa the Weaver", "Ulfa"},  // another length: replaced by the text
    };
    for (const Case& c : cases) {
        QLabel label(QString::fromLatin1(c.text));
        label.setAccessibleName(QString::fromLatin1(c.before));
        ClanAccessibility::fixVoiceOverPronunciation(&label);
        EXPECT_EQ(label.accessibleName(), QString::fromLatin1(c.after)) << c.text;
        EXPECT_EQ(label.text(), QString::fromLatin1(c.text));
    }
}

}  // namespace
