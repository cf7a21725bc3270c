/*
 * Makes the ten level screens reachable: one global accessor per class returns its open window or
 * builds a new one, and a table of LevelRecords gives each level its class name, badge, answer
 * global, its own accessor and the next screen's. The records chain the levels in order, with
 * level 10 leading back to the start screen. Only level 10 replaces the shared answer judgement.
 */
#include "level_screens.h"

#include "game/module1.h"
#include "screens/w_start.h"

// Defines a function named after its class, so calling W_3_Kez_Amateur() outside namespace kez
// gives the open level 3 window, built and opened if none was.
#define KEZ_LEVEL_ACCESSOR(ClassName) \
    kez::ClassName* ClassName() { return ImplicitInstance<kez::ClassName>(); }
KEZ_LEVEL_ACCESSOR(W_1_Kez_Starter)
KEZ_LEVEL_ACCESSOR(W_2_Kez_Novice)
KEZ_LEVEL_ACCESSOR(W_3_Kez_Amateur)
KEZ_LEVEL_ACCESSOR(W_4_Kez_Intermediate)
KEZ_LEVEL_ACCESSOR(W_5_Kez_Enthusiast)
KEZ_LEVEL_ACCESSOR(W_6_Kez_Advanced)
KEZ_LEVEL_ACCESSOR(W_7_Kez_Expert)
KEZ_LEVEL_ACCESSOR(W_8_Kez_Master)
KEZ_LEVEL_ACCESSOR(W_9_Kez_GrandMaster)
KEZ_LEVEL_ACCESSOR(W_10_Kez_Zelnir)
#undef KEZ_LEVEL_ACCESSOR

namespace {

// Turns a typed accessor into a function returning plain Window*, the pointer type that
// LevelRecord's self and nextScreen fields require.
template <auto Accessor>
Window* Screen()
{
    return Accessor();
}

using P = PlayerPlacement;
using namespace Module1;

// level, class, badge, answer global, self, next, player, field top,
// field names window, QUIT width, answer row top, answer area height
const LevelRecord kRecords[] = {
    {1, kez::W_1_Kez_Starter::kClassName, &kez_starter, &Level1Answer, &Screen<W_1_Kez_Starter>,
     &Screen<W_2_Kez_Novice>, P::LastInsideFrame, -52, true, 120, 348, 93},
    {2, kez::W_2_Kez_Novice::kClassName, &kez_novice, &Level2Answer, &Screen<W_2_Kez_Novice>, &Screen<W_3_Kez_Amateur>,
     P::FirstOnWindow, -49, false, 120, 348, 93},
    {3, kez::W_3_Kez_Amateur::kClassName, &kez_amateur, &Level3Answer, &Screen<W_3_Kez_Amateur>,
     &Screen<W_4_Kez_Intermediate>, P::FirstOnWindow, -49, false, 120, 348, 93},
    {4, kez::W_4_Kez_Intermediate::kClassName, &kez_intermediate, &Level4Answer, &Screen<W_4_Kez_Intermediate>,
     &Screen<W_5_Kez_Enthusiast>, P::FirstOnWindow, -52, false, 120, 348, 93},
    {5, kez::W_5_Kez_Enthusiast::kClassName, &kez_enthusiast, &Level5Answer, &Screen<W_5_Kez_Enthusiast>,
     &Screen<W_6_Kez_Advanced>, P::FirstOnWindow, -48, false, 120, 348, 93},
    {6, kez::W_6_Kez_Advanced::kClassName, &kez_advanced, &Level6Answer, &Screen<W_6_Kez_Advanced>,
     &Screen<W_7_Kez_Expert>, P::FirstOnWindow, -48, false, 120, 348, 93},
    {7, kez::W_7_Kez_Expert::kClassName, &kez_expert, &Level7Answer, &Screen<W_7_Kez_Expert>, &Screen<W_8_Kez_Master>,
     P::FirstOnWindow, -48, false, 120, 348, 93},
    {8, kez::W_8_Kez_Master::kClassName, &kez_master, &Level8Answer, &Screen<W_8_Kez_Master>,
     &Screen<W_9_Kez_GrandMaster>, P::FirstOnWindow, -48, false, 120, 348, 93},
    {9, kez::W_9_Kez_GrandMaster::kClassName, &kez_grandmaster, &Level9Answer, &Screen<W_9_Kez_GrandMaster>,
     &Screen<W_10_Kez_Zelnir>, P::FirstOnWindow, -48, false, 86, 348, 93},
    {10, kez::W_10_Kez_Zelnir::kClassName, &kez_zelnir, &Level10Answer, &Screen<W_10_Kez_Zelnir>, &Screen<W_Start>,
     P::FirstOnWindow, -48, false, 120, 394, 130},
};

} // namespace

// level runs from 1 to 10: level 1 reads kRecords[0], since the table is in level order.
const LevelRecord& LevelRecordOf(int level) { return kRecords[level - 1]; }

namespace kez {

bool W_10_Kez_Zelnir::AnswerArea_MouseDown(int k)
{
    // Only the wrong-answer clip is drawn: a right answer plays the finish.
    Module1::Random_Incorrect_Video();
    // answerGlobal holds the key of the question that Event_Open drew, and k is the number of the
    // clicked answer area.
    if (*Record().answerGlobal == k)
        PlayAnswerClip(finish(), true);
    else
        PlayAnswerClip((*Require(Module1::WrongVideo, "WrongVideo"))[Module1::num1a], false);
    return false;
}

} // namespace kez
