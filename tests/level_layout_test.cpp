// The level screens as they are built: which controls, in which order,
// inside what, where, and with which settings.

#include "game/main_menu_bar.h"
#include "media/catalogue.h"
#include "screens/level_screens.h"
#include "support/level_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// Returns nullopt when the setting was not applied, and "<not a text>" when it was but holds
// another type, so a failed check tells a wrong type from a missing setting.
std::optional<std::string> TextSetting(const Configurable& c, const char* name)
{
    const auto value = c.Applied(QString::fromLatin1(name));
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<QString>(&*value))
        return text->toStdString();
    return "<not a text>";
}

// Unlike TextSetting, a value of another type also gives nullopt, the same as a missing one.
std::optional<std::int64_t> IntSetting(const Configurable& c, const char* name)
{
    const auto value = c.Applied(QString::fromLatin1(name));
    if (!value)
        return std::nullopt;
    if (const auto* number = std::get_if<std::int64_t>(&*value))
        return *number;
    return std::nullopt;
}

// As IntSetting: nullopt both when missing and when not a bool.
std::optional<bool> BoolSetting(const Configurable& c, const char* name)
{
    const auto value = c.Applied(QString::fromLatin1(name));
    if (!value)
        return std::nullopt;
    if (const auto* flag = std::get_if<bool>(&*value))
        return *flag;
    return std::nullopt;
}

// Formats a rectangle as "left,top WxH", e.g. "632,78 613x466", so failed checks print readable
// values.
std::string Describe(const QRect& r)
{
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

// One control as the screen must have it. The parent is the containing
// control's name; empty: the window itself.
struct Row {
    const char* name;
    const char* parent;
    // The timer's rectangle is left empty, which skips its geometry checks.
    QRect bounds; // empty for the timer, which has no place
};

// Compares the screen's controls, in creation order, with the rows: names,
// containers, rectangles in window coordinates, and where the widget really
// sits in the window (a child must not be shifted by its container).
void ExpectControls(const LevelScreen* screen, const std::vector<Row>& rows)
{
    // Controls come back in creation order; the size assert stops the loop before it indexes past
    // either list.
    const std::vector<Control*> controls = screen->Controls();
    ASSERT_EQ(controls.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Control* control = controls[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(control->Name().toStdString(), row.name) << "creation position " << i;
        // A control without a parent is written as "", matching rows that sit on the window.
        const std::string parent = control->Parent() ? control->Parent()->Name().toStdString() : "";
        EXPECT_EQ(parent, row.parent);
        if (row.bounds.isEmpty())
            continue;
        EXPECT_EQ(Describe(control->Bounds()), Describe(row.bounds));
        ASSERT_TRUE(control->Widget());
        // The widget's top-left is mapped into the window content; a child placed relative to its
        // container would show up here, e.g. Canvas1 at 1275,426 instead of 643,348 inside
        // ImageWell1 at 632,78.
        const QRect placed(control->Widget()->mapTo(screen->Content(), QPoint(0, 0)), control->Widget()->size());
        EXPECT_EQ(Describe(placed), Describe(row.bounds)) << "where the widget really is";
    }
}

const QRect kImageWell(632, 78, 613, 466);
const QRect kPlayer(52, 130, 418, 338);

// The controls between the question picture and the player, the same on
// levels 1-3 but for the key-swallowing field's height.
std::vector<Row> PictureToTelevision(int fieldTop)
{
    // The answer areas lie inside ImageWell1 and both buttons inside Canvas5; the field's negative
    // top puts it above the window's visible area.
    return {
        {"ImageWell1", "", kImageWell},
        {"Canvas1", "ImageWell1", {643, 348, 295, 93}},
        {"Canvas2", "ImageWell1", {940, 348, 295, 93}},
        {"Canvas3", "ImageWell1", {643, 447, 295, 93}},
        {"Canvas4", "ImageWell1", {940, 447, 295, 93}},
        {"Canvas5", "", {20, 8, 1225, 66}},
        {"PlayAgainButton", "Canvas5", {500, 24, 120, 47}},
        {"QuitButton", "Canvas5", {632, 24, 120, 47}},
        {"TextField1", "", {0, fieldTop, 80, 22}},
        {"Timer1", "", {}},
        {"Canvas6", "", {20, 83, 600, 464}},
    };
}

class LevelLayoutTest : public LevelTest {};

TEST_F(LevelLayoutTest, LevelOneHasItsPlayerLastInsideTheTelevision)
{
    const LevelScreen* screen = OpenLevel(1);
    ASSERT_TRUE(screen);
    // Level 1's field sits at -52, three pixels higher than on levels 2 and 3.
    std::vector<Row> rows = PictureToTelevision(-52);
    // Only on level 1 is the player created last, inside the television canvas.
    rows.push_back({"MoviePlayer1", "Canvas6", kPlayer});
    ExpectControls(screen, rows);
    // Only level 1 names the window as the field's container.
    EXPECT_EQ(TextSetting(*screen->TextField1(), "InitialParent"), "");
    EXPECT_EQ(TextSetting(*screen->MoviePlayer1(), "InitialParent"), "Canvas6");
}

TEST_F(LevelLayoutTest, LevelsTwoAndThreeMakeThePlayerFirstOnTheWindow)
{
    for (int level : {2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelScreen* screen = OpenLevel(level);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->Canvas5()->Backdrop(), level == 2 ? kez_novice() : kez_amateur());
        std::vector<Row> rows = PictureToTelevision(-49);
        // On levels 2 and 3 the player is created first, directly on the window.
        rows.insert(rows.begin(), {"MoviePlayer1", "", kPlayer});
        ExpectControls(screen, rows);
        // No InitialParent is applied to the field on these levels.
        EXPECT_EQ(TextSetting(*screen->TextField1(), "InitialParent"), std::nullopt);
        EXPECT_EQ(TextSetting(*screen->MoviePlayer1(), "InitialParent"), "");
    }
}

// What sets the levels apart, written out here rather than read from the
// level records, so a slip in a record shows.
struct LevelLook {
    int level;
    PictureAccessor badge;
    int fieldTop;
    // 86 only on level 9; every other level's QUIT button is 120 wide.
    int quitWidth;
    // False only for level 1, whose player is created last inside Canvas6.
    bool playerFirst;
    // 2 only on level 10, which also has taller areas further down.
    int areaCount;
    int areaTop;
    int areaHeight;
};

const LevelLook kLooks[] = {
    {1, &kez_starter, -52, 120, false, 4, 348, 93},   {2, &kez_novice, -49, 120, true, 4, 348, 93},
    {3, &kez_amateur, -49, 120, true, 4, 348, 93},    {4, &kez_intermediate, -52, 120, true, 4, 348, 93},
    {5, &kez_enthusiast, -48, 120, true, 4, 348, 93}, {6, &kez_advanced, -48, 120, true, 4, 348, 93},
    {7, &kez_expert, -48, 120, true, 4, 348, 93},     {8, &kez_master, -48, 120, true, 4, 348, 93},
    {9, &kez_grandmaster, -48, 86, true, 4, 348, 93}, {10, &kez_zelnir, -48, 120, true, 2, 394, 130},
};

TEST_F(LevelLayoutTest, EveryLevelHasItsOwnBadgeFieldQuitButtonPlayerAndAreas)
{
    for (const LevelLook& look : kLooks) {
        SCOPED_TRACE("level " + std::to_string(look.level));
        LevelScreen* screen = OpenLevel(look.level);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->ClassName(), LevelClassName(look.level));
        // The level record's self accessor must return this very screen.
        EXPECT_EQ(screen->Record().self(), screen) << "the record's accessor finds this very screen";

        const std::vector<Control*> controls = screen->Controls();
        // Twelve controls with four areas, ten with two: the areas are the only controls that
        // differ in number.
        EXPECT_EQ(controls.size(), look.areaCount == 4 ? 12u : 10u);
        EXPECT_EQ(screen->Canvas5()->Backdrop(), look.badge());
        // Checked after the comparison so a missing fixture badge is not mistaken for a match of
        // two nulls.
        EXPECT_TRUE(look.badge()) << "badge picture missing from the fixture";
        EXPECT_EQ(screen->Canvas6()->Backdrop(), TV600466());
        EXPECT_EQ(Describe(screen->TextField1()->Bounds()), Describe({0, look.fieldTop, 80, 22}));
        EXPECT_EQ(Describe(screen->QuitButton()->Bounds()), Describe({632, 24, look.quitWidth, 47}));

        MoviePlayer* player = screen->MoviePlayer1();
        ASSERT_TRUE(player);
        EXPECT_EQ(Describe(player->Bounds()), Describe(kPlayer));
        // A player created first sits on the window; one created last sits inside Canvas6.
        if (look.playerFirst) {
            EXPECT_EQ(controls.front(), player);
            EXPECT_EQ(player->Parent(), nullptr);
        } else {
            EXPECT_EQ(controls.back(), player);
            EXPECT_EQ(player->Parent(), screen->Canvas6());
        }

        EXPECT_EQ(screen->AnswerAreaCount(), look.areaCount);
        // Runs to 4 on every level so areas 3 and 4 of level 10 must be null.
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE("area " + std::to_string(k));
            const Canvas* area = screen->AnswerArea(k);
            if (k > look.areaCount) {
                EXPECT_EQ(area, nullptr);
                continue;
            }
            ASSERT_TRUE(area);
            // Odd areas sit in the left column at 643, even ones at 940, and areas 3-4 are 99
            // lower; e.g. level 10 area 2 gives 940,394 295x130.
            const QRect expected(k % 2 ? 643 : 940, look.areaTop + (k > 2 ? 99 : 0), 295, look.areaHeight);
            EXPECT_EQ(Describe(area->Bounds()), Describe(expected));
            EXPECT_EQ(area->Parent(), screen->ImageWell1());
            // No area is highlighted until the pointer comes over it.
            EXPECT_EQ(area->Backdrop(), nullptr) << "no highlight before the pointer comes";
        }
        CloseScreen(screen);
    }
}

// The accessors of the controls every level has, by the name each must find.
struct NamedAccessor {
    const char* name;
    // Each accessor takes the screen and returns its control as a plain Control pointer.
    const Control* (*of)(const LevelScreen&);
};

const NamedAccessor kNamedAccessors[] = {
    {"MoviePlayer1", [](const LevelScreen& s) -> const Control* { return s.MoviePlayer1(); }},
    {"ImageWell1", [](const LevelScreen& s) -> const Control* { return s.ImageWell1(); }},
    {"Canvas5", [](const LevelScreen& s) -> const Control* { return s.Canvas5(); }},
    {"PlayAgainButton", [](const LevelScreen& s) -> const Control* { return s.PlayAgainButton(); }},
    {"QuitButton", [](const LevelScreen& s) -> const Control* { return s.QuitButton(); }},
    {"TextField1", [](const LevelScreen& s) -> const Control* { return s.TextField1(); }},
    {"Timer1", [](const LevelScreen& s) -> const Control* { return s.Timer1(); }},
    {"Canvas6", [](const LevelScreen& s) -> const Control* { return s.Canvas6(); }},
};

// The answer areas a screen's own accessors hand out, in area order.
std::vector<const Canvas*> NamedAreas(const LevelScreen& screen)
{
    // The class decides which area accessors exist; a screen of neither class returns none, which
    // the size check in the accessor test then reports.
    if (const auto* four = dynamic_cast<const FourAnswerLevel*>(&screen))
        return {four->Canvas1(), four->Canvas2(), four->Canvas3(), four->Canvas4()};
    if (const auto* two = dynamic_cast<const TwoAnswerLevel*>(&screen))
        return {two->Canvas1(), two->Canvas2()};
    return {};
}

TEST_F(LevelLayoutTest, EveryAccessorHandsOutTheControlOfItsName)
{
    for (const LevelLook& look : kLooks) {
        SCOPED_TRACE("level " + std::to_string(look.level));
        LevelScreen* screen = OpenLevel(look.level);
        ASSERT_TRUE(screen);
        for (const NamedAccessor& accessor : kNamedAccessors) {
            SCOPED_TRACE(accessor.name);
            const Control* control = accessor.of(*screen);
            ASSERT_TRUE(control);
            // The accessor and a lookup by name must give the same pointer.
            EXPECT_EQ(control, screen->FindControl(QString::fromLatin1(accessor.name)));
        }

        const std::vector<const Canvas*> named = NamedAreas(*screen);
        ASSERT_EQ(named.size(), static_cast<size_t>(look.areaCount)) << "the screen's class has other areas";
        for (int k = 1; k <= look.areaCount; ++k) {
            // Areas are named Canvas1 to Canvas4 by their area number.
            const Control* byName = screen->FindControl(QStringLiteral("Canvas%1").arg(k));
            ASSERT_TRUE(byName) << "area " << k;
            EXPECT_EQ(screen->AnswerArea(k), byName) << "area " << k;
            EXPECT_EQ(named[static_cast<size_t>(k - 1)], byName) << "area " << k;
        }
        // Numbers outside 1 to the area count give null; on level 10, count+1 is 3.
        for (int k : {0, look.areaCount + 1, -1})
            EXPECT_EQ(screen->AnswerArea(k), nullptr) << "no area " << k;
        CloseScreen(screen);
    }
}

// Screens constructed but never opened have no controls, so every accessor must return null rather
// than fail.
TEST_F(LevelLayoutTest, AScreenNotYetBuiltHandsOutNoControl)
{
    const kez::W_1_Kez_Starter four;
    const kez::W_10_Kez_Zelnir two;
    for (const LevelScreen* screen : {static_cast<const LevelScreen*>(&four), static_cast<const LevelScreen*>(&two)}) {
        SCOPED_TRACE(screen->ClassName().toStdString());
        for (const NamedAccessor& accessor : kNamedAccessors)
            EXPECT_EQ(accessor.of(*screen), nullptr) << accessor.name;
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(screen->AnswerArea(k), nullptr) << "area " << k;
        // NamedAreas returns four or two null pointers here, one per area accessor.
        for (const Canvas* area : NamedAreas(*screen))
            EXPECT_EQ(area, nullptr);
    }
}

TEST_F(LevelLayoutTest, EveryLevelStartsWithBothButtonsHiddenAndDefault)
{
    for (const LevelLook& look : kLooks) {
        SCOPED_TRACE("level " + std::to_string(look.level));
        LevelScreen* screen = OpenLevel(look.level);
        ASSERT_TRUE(screen);
        struct Button {
            PushButton* button;
            const char* caption;
            std::int64_t tabIndex;
        };
        for (const Button& b :
             {Button{screen->PlayAgainButton(), "PLAY AGAIN", 0}, Button{screen->QuitButton(), "QUIT", 1}}) {
            SCOPED_TRACE(b.caption);
            ASSERT_TRUE(b.button);
            EXPECT_FALSE(b.button->Visible());
            EXPECT_TRUE(b.button->IsDefault());
            EXPECT_EQ(b.button->Caption().toStdString(), b.caption);
            // Both the live state above and the applied settings are checked, so neither can drift
            // from the other.
            EXPECT_EQ(BoolSetting(*b.button, "Visible"), false);
            EXPECT_EQ(BoolSetting(*b.button, "Default"), true);
            EXPECT_EQ(IntSetting(*b.button, "TabIndex"), b.tabIndex);
            EXPECT_EQ(TextSetting(*b.button, "InitialParent"), "Canvas5");
        }

        const Timer* timer = screen->Timer1();
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->Period(), 1);
        EXPECT_EQ(timer->Mode(), 1);
        EXPECT_EQ(IntSetting(*timer, "Period"), 1);
        EXPECT_EQ(IntSetting(*timer, "Mode"), 1);
        // The timer is built disabled with period 1 and mode 1; it is only switched on later.
        EXPECT_FALSE(timer->Enabled());

        EXPECT_EQ(TextSetting(*screen, "Title"), "KEZ ZELNIR");
        EXPECT_EQ(IntSetting(*screen, "Width"), 1265);
        EXPECT_EQ(IntSetting(*screen, "Height"), 564);
        // All levels share one menu bar object, compared by identity.
        EXPECT_EQ(screen->MenuBar(), MainMenuBar()) << "every screen shows the one shared menu bar";
        EXPECT_TRUE(screen->Visible());
        CloseScreen(screen);
    }
}

} // namespace
