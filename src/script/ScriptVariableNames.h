// The names of the script variables that the code and the compiled scenes share: one constant
// per name (var_otherClan holds "otherClan"), in the order of the table below. The scenes use the
// same names, so these spellings are an interface with the scene content; the store compares
// them without regard to case.
#pragma once

#include <QString>
#include <QStringList>

// The table, case-insensitively alphabetical as the scene content lists it.
#define VH_SHARED_SCRIPT_VARIABLES(X) \
    X(absentAdvisor) X(advisor) X(allowZeroWarriors) X(allTestBonus) X(areaWeWereJustExploring) \
    X(argument) X(argument2) X(arrows) X(auxiliariesCaptured) X(auxiliariesHelped) \
    X(auxiliariesSaved) X(badAdvice) X(banditThreat) X(bargainingBonusClans) X(battleBonus) \
    X(battleQ) X(battleResults) X(battleRounds) X(battleWinner) X(believerPact) X(believerUnion) \
    X(bonusNextTests) X(brokenCombatant) X(bumpNextCombatRound) X(caravanResults) X(caravanSize) \
    X(cataclysmIsRecent) X(quelmir) X(quelmirBelieverClans) X(quelmirRejecterClans) X(ch1Victory) \
    X(chaosThreat) X(chosenFood) X(chosenElite) X(chosenGoods) X(chosenHerds) X(chosenHorses) \
    X(chosenRegular) X(chosenTreasure) X(clanWeWereJustExploring) X(commonersCaptured) \
    X(continuedFrom) X(currentScene) X(debugCombatChance) X(deceased) X(defaultSacrificeLocation) \
    X(defeat) X(departedSpirits) X(detail) X(difficultyLevel) X(directionWeWereJustExploring) \
    X(directToBattle) X(dontBreakSaga) X(dontEraseText) X(eliteHelped) X(eliteKilled) X(eliteSaved) X(eliteWeKilled) \
    X(eliteWeWounded) X(eliteWounded) X(endGamePicture) X(enemyElite) X(enemyRegular) \
    X(excludeFromTest) X(expeditionAdvice) X(expeditionLeader) X(explorationExclusion) \
    X(explorationTickets) X(extraSpirits) X(extraVentures) X(failTest) X(fallowThreshold) \
    X(fallowWarning) X(family1) X(family2) X(family3) X(federationClans) X(feudThreshold) \
    X(firstEver) X(foodTradeValue) X(forceBanditAttack) X(forceBonus) X(forceHeroic) X(fortHelped) \
    X(fortificationDestroyed) X(fortValue) X(futureWarThreat) X(gifts) X(goal) X(god) \
    X(godsWarRages) X(goodsNeeded) X(harvestPercent) X(healingBonus) X(helperClan) X(helperElite) \
    X(helperRegular) X(herdsNeeded) X(highPopulationThreshold) X(horseTradeValue) \
    X(immuneFromOldAge) X(isRaid) X(lastRaidType) X(lastSpiritGained) X(maxWealth) \
    X(medianWarriorsPerClan) X(milkBonus) X(minimumViablePopulation) X(minimumWealth) \
    X(missionExclusion) X(mounts) X(nextManagementScreen) X(nextRandomRaid) X(noDelta) \
    X(noRepChange) X(noSickness) X(noSummer) X(notCurable) X(objective) X(oldChief) X(oldHerds) \
    X(omens) X(otherClan) X(ourBattleMagic) X(ourClan) X(ourHero) X(ourOption) X(ourTribe) X(peaceBond) \
    X(penaltyNextTests) X(person1) X(person2) X(punchingBagClans) X(qaAncestralEnemy) X(qaDivision) \
    X(qaFamousEvent) X(qaFirstGod) X(qaPreserved) X(qaStormfall) X(qaVirtue) X(raidDetected) \
    X(raidLeader) X(ramDebut) X(imbrelaWar) X(regularKilled) X(regularWeKilled) X(regularWeWounded) \
    X(regularWounded) X(rejecterPact) X(rejecterUnion) X(reorganizePromise) X(reorganizeScript) \
    X(result) X(restoreMax) X(ringChanges) X(royalWheelClan) X(sceneBonus) X(screenSize) \
    X(showCrater) X(showFamily) X(slaveComplicit) X(slowToFeudClans) X(spendthriftRevoked) \
    X(starvationChildren) X(starvationDead) X(starvationSick) X(steadsBurned) X(steadsBurnedBefore) \
    X(testedSkill) X(testee) X(theirBattleMagic) X(theirCombatRitual) X(thrallsFreed) X(tradeBonus) \
    X(travelTime) X(triggerClan) X(triggerValue) X(tulaName) X(turnaround) X(uncurableCharacters) \
    X(unhealableCharacters) X(victory) X(warPromise) X(warThreat) X(weDontRaid) X(wontAdvise)

// Turns one table entry into one constant: X(otherClan) becomes inline const QString var_otherClan
// = QStringLiteral("otherClan"). The constant's name and its text both come from the same token,
// so they cannot drift apart, and changing an entry changes both at once. Because # and ## take
// the token unexpanded, another macro that happens to share an entry's name does not alter the
// spelling. The inline keyword gives the whole program one object per name, although many source
// files may include this header; a plain const would give each of them its own copy.
#define VH_DECLARE_SCRIPT_VARIABLE(name) inline const QString var_##name = QStringLiteral(#name);
// The macro ends each declaration with its own semicolon, so none follows here, and the table
// separates its entries with spaces alone. To add a name, add one X(...) to the table: this line
// then declares its constant and SharedScriptVariableNames lists it, with nothing else to keep in
// step. An entry repeated with the same spelling fails to compile as a redefinition. Two entries
// that differ only in case do compile, yet they name one variable in the store, so check for that
// by eye.
VH_SHARED_SCRIPT_VARIABLES(VH_DECLARE_SCRIPT_VARIABLE)
#undef VH_DECLARE_SCRIPT_VARIABLE

// Every name of the table, in its order.
QStringList SharedScriptVariableNames();
